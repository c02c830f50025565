// The world's effect resources with the real effects engine: once the engine
// has made its context the world's five effect node factories are
// registered, written files become nodes through them, and an effect made
// from a leaf-instance table is one of the engine's wrappers that plays,
// loops, ends and is released.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereEffectNodeFactories.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Fw/Services/VekManager.h"
#include "src/UlkaVfx/Model/VfxTexture.h"
#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"
#include "src/UlkaVfx/Vek/EffectCreator.h"
#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"
#include "src/UlkaVfx/Vek/Resource/EffectObjectMaker.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"
#include "tools/Image/ImageFiles.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
namespace UV = Engine::UlkaVfx::Vek;
namespace VV = Engine::Vfx::Vek;
namespace VC = Engine::Vfx::VekControl;
namespace ISO = Engine::Common::ISceneObject;
namespace Res = Engine::Dw::SceneGraph::Resource;
namespace Type = Application::Scene::ResourceType;
namespace W = Corvane::Tools::EffectData;
using Application::Scene::Actor::TalmereWorld;
using Engine::Common::FrameTicks;
using Engine::Common::TaskManager;

constexpr std::int64_t kFrame = 5000;

// A control whose countdown is the effect's life (4 frames with the "Life"
// path, for ever with "Probe"): it answers "alive" while frames are left.
struct LifeData {
  std::int32_t framesLeft = 0;
};
const LifeData kLifeDefault{};

VC::ControlModuleDescriptor LifeModule(const char* path, bool ends) {
  VC::ControlModuleDescriptor d;
  d.classPath = path;
  d.dataSize = sizeof(LifeData);
  d.dataAlignment = alignof(LifeData);
  d.instanceSize = sizeof(LifeData);
  d.defaultOutput = &kLifeDefault;
  d.functions.initialize =
      ends ? +[](void* data, void*) { static_cast<LifeData*>(data)->framesLeft = 4; }
           : +[](void* data, void*) { static_cast<LifeData*>(data)->framesLeft = 1 << 30; };
  d.functions.update = [](void* data, void*, float frames) {
    if (frames > 0.0f) --static_cast<LifeData*>(data)->framesLeft;
  };
  d.functions.command = [](void* data, VC::ControlCommand& c) -> std::intptr_t {
    if (data != nullptr && c.code == 0)
      c.words[0].SetByte(static_cast<LifeData*>(data)->framesLeft > 0 ? 1 : 0);
    return 0;
  };
  return d;
}

const VC::ControlModuleDescriptor kModules[] = {LifeModule("Test/Life", true),
                                                LifeModule("Test/Probe", false)};
const VC::ControlModuleTable kTable{kModules, 2, nullptr, 0};

W::ControlDescription Control(const char* path, std::int16_t id = 0) {
  W::ControlDescription c;
  c.classPath = path;
  c.id = id;
  return c;
}

// Root with a life of four frames and a child that loops twice over one
// frame and reports the end of its loop.
W::EffectDescription LoopingEffect() {
  W::EffectDescription d;
  d.controls = {Control("Test/Life", -3), Control("Test/Probe")};
  W::UnitDescription root;
  root.controls = {0};
  root.length = 1000000;
  root.children = {{0, 1}};
  W::UnitDescription looping;
  looping.controls = {1};
  looping.length = 100000;
  looping.loopCount = 2;
  looping.loopLength = kFrame;
  d.units = {root, looping};
  for (std::uint16_t i = 0; i < d.units.size(); ++i) d.attributes.push_back(W::AttributeFor(i));
  d.attributes[1].flags = 0x2;
  d.attributes[1].loopEndReport = 1;
  return d;
}

struct Recorder : ISO::IEffectListener {
  void OnEffectStarted(ISO::IEffect*) override { events.push_back("started"); }
  void OnEffectLoopEnd(ISO::IEffect*) override { events.push_back("loop end"); }
  void OnEffectEnded(ISO::IEffect* e) override {
    events.push_back("ended");
    e->Kill(false);  // the engine lets go of an effect that has ended
  }
  void OnEffectReleased(ISO::IEffect*) override { events.push_back("released"); }
  std::vector<std::string> events;
};

struct Creator : UV::EffectCreator {};

const std::uint32_t kEffectTags[] = {Type::kEffectTexture, Type::kEffectModel, Type::kEffect,
                                     Type::kEffectLeaf, Type::kEffectLeafInstance};

// A world and the framework's effect manager running the real engine on a
// task manager of the test's own; the engine's after-world set-up done over
// the world.
struct WorldEffects : ::testing::Test {
  WorldEffects() {
    world = std::make_unique<TalmereWorld>();
    VV::ManagerStartOptions options = UV::UlkaManager::OptionsFrom({});
    options.effectThreads = false;
    options.processorMask = 0xF;
    engine = new UV::UlkaManager(&options);
    framework = std::make_unique<Engine::Fw::Framework::Vek::VekManager>(engine);
    engine->InitializeAfterWorld(world.get());
    EXPECT_TRUE(engine->GetContext()->AddApplicationControlModules(kTable));
  }
  ~WorldEffects() override {
    engine->Finalize();  // the framework's order: effects, then the world, then the engine
    world.reset();
    framework.reset();
  }
  void Frame() {
    FrameTicks elapsed(kFrame);
    tasks.RunRange(0, 549, elapsed);
  }
  Res::ResourceNode* Load(std::uint32_t tag, const char* name, const std::vector<std::uint8_t>& bytes) {
    Res::IResourceNodeFactory* factory = Res::ResourceManager::GetInstance()->GetFactory(tag);
    EXPECT_NE(factory, nullptr);
    Res::ResourceNode* node = nullptr;
    if (factory != nullptr) {
      EXPECT_TRUE(
          factory->Create(&node, tag, name, bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr));
    }
    return node;
  }
  std::uint32_t EffectCount() const {
    VV::BaseUpdatableEffect* all[16];
    return engine->GetContext()->GetEffects(all, 16, 0);
  }

  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  std::unique_ptr<TalmereWorld> world;
  UV::UlkaManager* engine = nullptr;
  std::unique_ptr<Engine::Fw::Framework::Vek::VekManager> framework;
};

TEST_F(WorldEffects, AWrittenLeafInstanceTableMakesEngineEffectsThatPlayLoopEndAndAreReleased) {
  ASSERT_NE(world->GetEffectReference(), nullptr);
  // Referrers arrive before what they name; the frames' budgeted builds
  // resolve them.
  Res::ResourceNode* ins =
      Load(Type::kEffectLeafInstance, "ins",
           W::WriteLeafinsFile(
               {"ins", 7, {{W::LeafinsItemId(1), "tbl", W::LeafItemId(1), {{"Test/Life", -3, 0}}}}}));
  Res::ResourceNode* leaf =
      Load(Type::kEffectLeaf, "tbl",
           W::WriteLeafFile({"tbl", 8, {{W::LeafItemId(1), "fx", {{"Test/Life", -3, 0}}}}}));
  Res::ResourceNode* effect =
      Load(Type::kEffect, "fx", W::WriteEffectFile({"fx", W::WriteInstanceRecord(LoopingEffect()), {}, 0}));
  ASSERT_NE(ins, nullptr);
  ASSERT_NE(leaf, nullptr);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(world->GetEffectReference()->GetResourceCount(), 3);
  auto* insNode = static_cast<UV::Resource::LeafinsResourceSgnode*>(ins);
  EXPECT_FALSE(insNode->GetExResource()->IsBuilt());  // nothing is built outside the frame
  // A referrer built before what it names fails as missing and is built
  // again once that is: within a few frames all three are built.
  for (int i = 0; i < 4 && !insNode->GetExResource()->IsBuilt(); ++i) Frame();
  for (Res::ResourceNode* node : {ins, leaf, effect}) {
    auto* n = static_cast<UV::Resource::BaseResourceSgnode*>(node);
    EXPECT_TRUE(n->GetExResource()->IsBuilt()) << n->FormatResult(n->GetResult());
  }

  Creator creator;
  creator.Initialize(static_cast<UV::ILeafTableNode*>(insNode));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ISO::IEffect* made = creator.CreateEffect(static_cast<std::int32_t>(W::LeafinsItemId(1)));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<UV::UlkaEffect*>(made), nullptr);
    EXPECT_EQ(made->GetEffectType(), ISO::kSingleEffect);
    EXPECT_EQ(UV::ToEngineEffect(UV::FromEngineEffect(made)), made);
    Recorder recorder;
    made->AddListener(&recorder);
    struct Forget {
      ISO::IEffect* effect;
      Recorder* recorder;
      bool released() const {
        return std::find(recorder->events.begin(), recorder->events.end(), "released") !=
               recorder->events.end();
      }
      ~Forget() {
        if (!released()) effect->RemoveListener(recorder);
      }
    } forget{made, &recorder};
    made->Play();
    for (int i = 0; i < 12 && std::find(recorder.events.begin(), recorder.events.end(), "released") ==
                                  recorder.events.end();
         ++i)
      Frame();
    std::vector<std::string> main;
    std::copy_if(recorder.events.begin(), recorder.events.end(), std::back_inserter(main),
                 [](const std::string& e) { return e != "loop end"; });
    EXPECT_EQ(main, (std::vector<std::string>{"started", "ended", "released"}));
    EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "loop end"), recorder.events.end());
    EXPECT_EQ(EffectCount(), 0u);
  }
  // An unknown item makes nothing (and kills nothing of the context's).
  EXPECT_EQ(creator.CreateEffect(77), nullptr);
}

// The registrations belong to the world: another reference's survive it,
// its own go with it.
TEST_F(WorldEffects, TheWorldsFactoriesGoWithTheWorld) {
  Res::ResourceManager* registry = Res::ResourceManager::GetInstance();
  for (std::uint32_t tag : kEffectTags) EXPECT_NE(registry->GetFactory(tag), nullptr) << tag;
  namespace AR = Application::Scene::Vfx::Vek::Resource;
  AR::TalmereBaseReferenceResource other(*engine->GetExResourceManager());
  EXPECT_EQ(AR::UnregisterEffectNodeFactories(&other), 0);
  for (std::uint32_t tag : kEffectTags) EXPECT_NE(registry->GetFactory(tag), nullptr) << tag;
  engine->Finalize();
  world.reset();
  for (std::uint32_t tag : kEffectTags) EXPECT_EQ(registry->GetFactory(tag), nullptr) << tag;
}

// The render layer's device, set before the world and the engine are made
// and taken away after they went.
struct RenderLayerDevice {
  RenderLayerDevice() {
    namespace P = ::Platform::D3D9;
    d3d = P::Direct3DCreate9(P::D3D_SDK_VERSION);
    P::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 8;
    pp.BackBufferHeight = 8;
    pp.BackBufferFormat = P::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.Windowed = P::TRUE;
    if (d3d != nullptr) d3d->CreateDevice(0, P::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device);
    Engine::Dw::RenderInterface::GRC::SetDevice(device, d3d);
  }
  ~RenderLayerDevice() {
    Engine::Dw::RenderInterface::GRC::SetDevice(nullptr, nullptr);
    if (device != nullptr) device->Release();
    if (d3d != nullptr) d3d->Release();
  }
  ::Platform::D3D9::IDirect3D9* d3d = nullptr;
  ::Platform::D3D9::IDirect3DDevice9* device = nullptr;
};
struct WorldEffectsOnADevice : RenderLayerDevice, WorldEffects {};

// With a render-layer device the world's effect nodes make their drawing
// objects on it (a written texture file's node has its texture, made on that
// device); without one no maker is installed and nodes make none. The
// effects' drawables look their textures and models up through the world's
// effect reference.
TEST_F(WorldEffectsOnADevice, TheWorldsEffectNodesMakeTheirObjectsOnTheRenderLayersDevice) {
  ASSERT_NE(device, nullptr);
  ASSERT_NE(world->GetEffectReference(), nullptr);
  EXPECT_EQ(world->GetEffectResourceReference(), world->GetEffectReference());
  ASSERT_NE(world->GetEffectReference()->GetObjectMaker(), nullptr);
  ImageFiles::DdsDescription dds = ImageFiles::DdsBgra32(1, 1, 1);
  dds.payload = {1, 2, 3, 4};
  Res::ResourceNode* node =
      Load(Type::kEffectTexture, "tex", W::WriteTextureFile({"tex", ImageFiles::WriteDds(dds), 1}));
  ASSERT_NE(node, nullptr);
  for (int i = 0; i < 4; ++i) Frame();
  auto* texture = dynamic_cast<UV::Resource::TextureResourceSgnode*>(node);
  ASSERT_NE(texture, nullptr);
  const auto object = texture->GetTextureObject();
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->GetVfxTexture(), nullptr);
  ::Platform::D3D9::IDirect3DDevice9* madeOn = nullptr;
  ASSERT_EQ(object->GetVfxTexture()->GetTexture()->GetDevice(&madeOn), ::Platform::D3D9::S_OK);
  EXPECT_EQ(madeOn, device);
  if (madeOn != nullptr) madeOn->Release();
}

TEST_F(WorldEffects, WithoutARenderLayerDeviceNoObjectMakerIsInstalled) {
  ASSERT_NE(world->GetEffectReference(), nullptr);
  EXPECT_EQ(world->GetEffectResourceReference(), world->GetEffectReference());
  EXPECT_EQ(world->GetEffectReference()->GetObjectMaker(), nullptr);
}

}  // namespace
