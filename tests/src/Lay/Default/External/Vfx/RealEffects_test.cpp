// The manipulator over the effects engine's own effects, run frame by frame
// by the framework's effect manager: the notices arrive from the effects'
// passes, and a deferred start replays the effect from inside its end notice.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/Services/VekManager.h"
#include "src/Lay/Default/External/Vfx/LayEffectManipulator.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/MemorySpace.h"
#include "src/UlkaVfx/Vek/ILeafTableNode.h"
#include "src/UlkaVfx/Vek/Manager/EngineEffectFactory.h"
#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
namespace LX = Engine::Lay::Default::External::Vfx;
namespace LL = Engine::Lay::Parvel::Layout;
namespace LP = Engine::Lay::Parvel;
namespace UV = Engine::UlkaVfx::Vek;
namespace VV = Engine::Vfx::Vek;
namespace VC = Engine::Vfx::VekControl;
namespace VI = Engine::Vfx::IVfxObject;
namespace ISO = Engine::Common::ISceneObject;
namespace FwVek = Engine::Fw::Framework::Vek;
namespace SGR = Engine::Dw::SceneGraph;
namespace Mem = Engine::Memory;
namespace Tool = Corvane::Tools::EffectData;
using Engine::Common::FrameTicks;
using Engine::Common::TaskManager;

constexpr std::int64_t kFrame = 5000;

// The effect's life: four frames, counted down by its root's control.
struct LifeData {
  std::int32_t framesLeft = 0;
};
const LifeData kLifeDefault{};

VC::ControlModuleDescriptor LifeModule(const char* path, bool counted) {
  VC::ControlModuleDescriptor d;
  d.classPath = path;
  d.dataSize = sizeof(LifeData);
  d.dataAlignment = alignof(LifeData);
  d.instanceSize = sizeof(LifeData);
  d.defaultOutput = &kLifeDefault;
  d.functions.initialize =
      counted ? +[](void* data, void*) { static_cast<LifeData*>(data)->framesLeft = 4; }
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

const VC::ControlModuleDescriptor kModules[] = {LifeModule("Lay/Life", true), LifeModule("Lay/Probe", false)};
const VC::ControlModuleTable kTable{kModules, 2, nullptr, 0};

Tool::ControlDescription Control(const char* path, std::int16_t id = 0) {
  Tool::ControlDescription c;
  c.classPath = path;
  c.id = id;
  return c;
}

// A root living four frames and a child that loops twice over one frame and
// reports its loop's end.
Tool::EffectDescription LoopingEffect() {
  Tool::EffectDescription d;
  d.controls = {Control("Lay/Life", -3), Control("Lay/Probe")};
  Tool::UnitDescription root;
  root.controls = {0};
  root.length = 1000000;
  root.children = {{0, 1}};
  Tool::UnitDescription looping;
  looping.controls = {1};
  looping.length = 100000;
  looping.loopCount = 2;
  looping.loopLength = kFrame;
  d.units = {root, looping};
  for (std::uint16_t i = 0; i < d.units.size(); ++i) d.attributes.push_back(Tool::AttributeFor(i));
  d.attributes[1].flags = 0x2;
  d.attributes[1].loopEndReport = 1;
  return d;
}

// The effect resource: item 1 is the looping effect of the engine's factory.
class EngineTable : public SGR::Resource::ResourceNode, public UV::ILeafTableNode {
 public:
  EngineTable(UV::UlkaManager* engine, const VV::Data::BaseLeaf* leaf)
      : ResourceNode("fx_engine"), engine_(engine), leaf_(leaf) {}
  bool IsLeafInstanceTable() const override { return false; }
  ISO::IEffect* CreateEffect(std::int32_t itemId, VI::IEffectResolver* resolver) override {
    return itemId == 1 ? engine_->GetEffectFactory()->Create(ISO::kSingleEffect, leaf_, resolver) : nullptr;
  }
  bool CollectLeafTableIds(std::int32_t, std::uint8_t (*)[16], std::int32_t, std::int32_t*) override {
    return false;
  }

 private:
  UV::UlkaManager* engine_;
  const VV::Data::BaseLeaf* leaf_;
};

class NoticedOwner : public LL::LayoutInstanceObjectPropertyBase, public LX::ILayEffectOwner {
 public:
  std::uint32_t GetType() const override { return 15; }
  Engine::Math::Matrix GetLocalTransform() const override {
    Engine::Math::Matrix m;
    m.SetIdentity();
    return m;
  }
  void SetLocalTransform(const Engine::Math::Matrix&) override {}
  void OnEffectNotified(LX::ILayEffectManipulator*) override { ++notices; }
  int notices = 0;
};

struct RealEffects : ::testing::Test {
  RealEffects() {
    space = Mem::MemorySpace::Create(Mem::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    LP::LayoutMemoryManager::Instance().SetSpace(space, true);
    VV::ManagerStartOptions options = UV::UlkaManager::OptionsFrom(FwVek::CreationRecord{});
    options.effectThreads = false;
    options.processorMask = 0xF;
    engine = new UV::UlkaManager(&options);
    framework = std::make_unique<FwVek::VekManager>(engine);
    engine->InitializeAfterWorld(nullptr);
    context = engine->GetContext();
    EXPECT_TRUE(context->AddApplicationControlModules(kTable));
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(LoopingEffect());
    std::string error;
    data = context->CreateEffectData(image.data(), image.size(), &error);
    EXPECT_NE(data, nullptr) << error;
    VV::Data::LeafDescription description;
    description.controls.push_back({"Lay/Life", -3, 0});
    leaf = VV::Data::Leaf::Create(*context, *data, &description, &error);
    EXPECT_NE(leaf, nullptr) << error;
    table = new EngineTable(engine, leaf.get());
    manipulator = new (LX::LayEffectManipulator::kCategory) LX::LayEffectManipulator();
    LX::LayEffectSetupRecord record;
    record.resource = table.Get();
    EXPECT_TRUE(manipulator->Setup(record));
    manipulator->SetOwner(&owner);
  }
  ~RealEffects() override {
    delete manipulator;  // lets its effect go before the effects engine goes
    framework.reset();
    table = nullptr;
    LP::BindLayoutMemoryManager(nullptr, false);
  }
  void Frame() {
    FrameTicks elapsed(kFrame);
    tasks.RunRange(0, 549, elapsed);
  }
  // Frames until the owner has heard `count` notices (at most 20).
  void RunUntilNotices(int count) {
    for (int i = 0; i < 20 && owner.notices < count; ++i) Frame();
  }

  Mem::MemorySpace* space = nullptr;
  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  UV::UlkaManager* engine = nullptr;
  std::unique_ptr<FwVek::VekManager> framework;
  VV::Context* context = nullptr;
  std::unique_ptr<VV::Data::Effect> data;
  std::unique_ptr<VV::Data::Leaf> leaf;
  SGR::Held<EngineTable> table;
  NoticedOwner owner;
  LX::LayEffectManipulator* manipulator = nullptr;
};

TEST_F(RealEffects, AnEffectThatRunsOutTellsItsOwnerAfterItsLoopEnd) {
  ASSERT_TRUE(manipulator->CreateEffect(true, 1, owner.GetLocalTransform(), -1));
  EXPECT_TRUE(manipulator->IsPlaying());
  RunUntilNotices(1);
  EXPECT_EQ(owner.notices, 1);
  EXPECT_TRUE(manipulator->IsEnded());
  EXPECT_FALSE(manipulator->IsPlaying());
  // A start now (the effect is over) does not bring it back: the engine
  // plays no finished effect by its start operation.
  manipulator->Start();
  Frame();
  EXPECT_FALSE(manipulator->IsPlaying());
}

TEST_F(RealEffects, AStartWhilePlayingReplaysTheEffectAtItsEnd) {
  ASSERT_TRUE(manipulator->CreateEffect(true, 1, owner.GetLocalTransform(), -1));
  Frame();
  manipulator->Start();
  EXPECT_EQ(manipulator->GetPending(), LX::ILayEffectManipulator::kReplayPending);
  ISO::IEffect* effect = manipulator->GetEffect();
  // The first end is taken by the waiting start: the owner is not told, and
  // the same effect runs again to a second end, which is told.
  RunUntilNotices(1);
  EXPECT_EQ(owner.notices, 1);
  EXPECT_EQ(manipulator->GetEffect(), effect);
  EXPECT_EQ(manipulator->GetPending(), 0);
}

TEST_F(RealEffects, AFinishRequestEndsTheEffectWithoutTellingTheOwner) {
  ASSERT_TRUE(manipulator->CreateEffect(true, 1, owner.GetLocalTransform(), -1));
  manipulator->SetFinishFlags(1);
  for (int i = 0; i < 20 && manipulator->GetPending() != 0; ++i) Frame();
  EXPECT_EQ(manipulator->GetPending(), 0);
  EXPECT_EQ(owner.notices, 0);
  EXPECT_FALSE(manipulator->IsPlaying());
}

TEST_F(RealEffects, KillLetsTheContextDestroyTheEffect) {
  ASSERT_TRUE(manipulator->CreateEffect(true, 1, owner.GetLocalTransform(), -1));
  manipulator->Kill();
  EXPECT_EQ(manipulator->GetEffect(), nullptr);
  Frame();
  VV::BaseUpdatableEffect* all[4];
  EXPECT_EQ(context->GetEffects(all, 4, 0), 0u);
  EXPECT_EQ(owner.notices, 0);
}

}  // namespace
