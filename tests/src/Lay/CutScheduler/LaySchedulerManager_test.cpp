#include "src/Lay/CutScheduler/LaySchedulerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"
#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "src/Cut/Scheduler/BuiltInClips.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Lay/CutClips/LayoutClipRegistry.h"
#include "src/Lay/CutScheduler/LayClips.h"
#include "src/Lay/CutScheduler/LayCutCharacterListener.h"
#include "src/Lay/CutScheduler/LayObjectClips.h"
#include "src/Lay/CutScheduler/LayScheduler.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"
#include "src/Lay/Default/External/Dw/ILayoutAnimationDrawable.h"
#include "src/Lay/Library/Kinds/EffectKind.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/LayoutBaseObjectKinds.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Library/LayoutUnitInfo.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LayoutSystem.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tests/src/Lay/CutScheduler/LayObjectDoubles.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/CutData/CharacterClipRecords.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/CutData/LayoutObjectClipRecords.h"
#include "tools/CutData/LibraryClipRecords.h"

namespace LK = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LaySchedulerManagerTests {

namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace P = YORB::Ulka::Engine::Cut::Plugins;

namespace Fw = ::YORB::Ulka::Engine::Fw;

namespace Lay = ::YORB::Ulka::Engine::Lay::Parvel;

using namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LayObjectDoubles;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace LC = ::YORB::Ulka::Engine::Lay::CutClips;
namespace Files = CutDataFiles;
namespace Records = CutDataFiles::LibraryClips;
namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;
namespace LayClip = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip;
namespace LayListener = YORB::Ulka::Engine::Lay::Default::External::Cut::Listener;
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode;

// The registry name of each variant and a test of the class a created clip has.
struct Variant {
  const char* name;
  bool (*isKind)(Sch::ClipBase*);
};
template <class T>
bool IsA(Sch::ClipBase* clip) {
  return dynamic_cast<T*>(clip) != nullptr;
}
const Variant kVariants[] = {
    {"GetNumberClip", &IsA<LayClip::LayGetNumberClip>},
    {"RandomClip", &IsA<LayClip::LayRandomClip>},
    {"ShowHideClip", &IsA<LayClip::LayShowHideClip>},
    {"LayMovePosClip", &IsA<LayClip::LayMovePosClip>},
    {"LaySetPosClip", &IsA<LayClip::LaySetPosClip>},
    {"LayTransformClip", &IsA<LayClip::LayTransformClip>},
    {"LayAmbientLightClip", &IsA<LayClip::LayAmbientLightClip>},
    {"LayDirectionalLightClip", &IsA<LayClip::LayDirectionalLightClip>},
    {"LayPointLightClip", &IsA<LayClip::LayPointLightClip>},
    {"LaySpotLightClip", &IsA<LayClip::LaySpotLightClip>},
    {"LayEnvMapClip", &IsA<LayClip::LayEnvMapClip>},
    {"LayFogParamClip", &IsA<LayClip::LayFogParamClip>},
    {"LayWindParamClip", &IsA<LayClip::LayWindParamClip>},
    {"LayAnimationClip", &IsA<LayClip::LayAnimationClip>},
    {"LaySEClip", &IsA<LayClip::LaySEClip>},
    {"LayVFXClip", &IsA<LayClip::LayVFXClip>},
    {"LayCollisionOnOffClip", &IsA<LayClip::LayCollisionOnOffClip>},
};

// The engine world the layout world is initialised with: only its identity counts.
class EngineWorld : public Fw::SceneObject::IWorld {
 public:
  Fw::SceneObject::IActorContainer* GetActorContainer() override { return nullptr; }
  Fw::SceneObject::IResourceSceneGraph* GetResourceSceneGraph() override { return nullptr; }
  Fw::SceneObject::ICameraContainer* GetCameraContainer() override { return nullptr; }
  Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override { return nullptr; }
  Fw::SceneObject::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  Fw::SceneObject::IDrawManager* GetDrawManager() override { return nullptr; }
  Fw::SceneObject::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return nullptr; }
  Fw::SceneObject::IBGLayoutController* GetBGLayoutController() override { return nullptr; }
};

// Gives the layout world an engine world with its second object and start value.
void InitializeLayoutWorld(Fw::SceneObject::IWorld* world, void* second, std::intptr_t value) {
  Lay::Layout::LayoutWorldConfig config;
  config.engineWorld = world;
  config.engineWorldObject = second;
  config.startValue = value;
  ASSERT_NE(Lay::API::GetLayoutWorld(), nullptr);
  ASSERT_TRUE(Lay::API::GetLayoutWorld()->Initialize(&config));
}

// Plays one-block cuts built from the layout scheduler manager's registries
// (actors, clips, listener holders) with a small layout under set-up.
class LayoutScheduler : public ::testing::Test {
 protected:
  void SetUp() override {
    listeners.Reset();
    player_ = std::make_unique<CutPlayer::CutScenePlayer>();
    ASSERT_TRUE(player_->Initialize(nullptr, 0));
    frameRate_.SetFrameRate(kRate);
    player_->SetFrameRateSource(&frameRate_);
    standIn_ = std::make_unique<YORB::Ulka::Engine::Fw::SceneObject::Actor>("stand-in", 1, nullptr);
    SceneObjectStandIn() = standIn_.get();
    manager_ = std::make_unique<LayCut::LaySchedulerManager>();
    manager_->RegistDefaultClips();
    manager_->RegistDefaultActors();
    manager_->GetActorFactory()->Regist("SceneActor", &Sch::CreateActor<SceneActor>);
    auto* holders = new Sch::ClipListenerHolderContainer();
    holders->SetDefault(new RecordingHolder(listeners));
    manager_->SetClipListenerHolderContainer(holders);
    ASSERT_EQ(Lay::API::CreateLayoutSystem(nullptr, nullptr), 0);
    InitializeLayoutWorld(&engineWorld_, &second_, 0);
    Load(LayoutFiles::LayoutWriter().Write());
  }
  void TearDown() override {
    for (int i = 0; i < player_->GetCutSceneObjectCount(); ++i)
      if (CutPlayer::CutSceneObject* cut = player_->GetCutSceneObject(i)) cut->ClearListeners();
    player_->Finalize();
    player_.reset();
    manager_.reset();
    SceneObjectStandIn() = nullptr;
    standIn_.reset();
    written_.reset();
    layout = nullptr;
    Lay::API::DestroyLayoutSystem(nullptr);
    for (DefaultResourceNode* node : nodes_) node->Release();
    nodes_.clear();
  }

  // Builds the cut through the layout scheduler's factory while `setup` is
  // the layout under set-up.
  CutPlayer::CutSceneObject* Start(const Files::CutFileWriter& writer, Lay::LayoutManager* setup) {
    bytes_.push_back(writer.Build());
    Sch::CutSceneResourceNodeFactory factory;
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    EXPECT_TRUE(factory.Create(&node, Sch::kTypeCutScene, "cut", bytes_.back().data(),
                               static_cast<std::uint32_t>(bytes_.back().size()), nullptr));
    cutNodes_.emplace_back(dynamic_cast<Sch::CutDataResourceNode*>(node));
    Lay::LayoutSetupScope scope(setup);
    Sch::SchedulerFactory* schedulerFactory = manager_->CreateSchedulerFactory(cutNodes_.back().Get());
    EXPECT_NE(schedulerFactory, nullptr);
    cut_ = player_->CreateCutSceneObjectFromFactory(schedulerFactory);
    EXPECT_NE(cut_, nullptr);
    if (cut_ != nullptr) cut_->Play();
    return cut_;
  }
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++listeners.frame;
      std::int64_t ticks = kFrameTicks;
      player_->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    }
  }
  Sch::ClipBase* GetClip() const {
    return cut_ != nullptr && cut_->GetScheduler() != nullptr ? cut_->GetScheduler()->GetClip(0) : nullptr;
  }
  std::int32_t FrameOf() const {
    return static_cast<std::int32_t>(
        std::lround(static_cast<float>(GetClip()->GetLocalTime()) / kFrameTicks));
  }
  LayCut::LaySchedulerManager& Manager() { return *manager_; }
  CutPlayer::CutScenePlayer& Player() { return *player_; }
  DefaultResourceNode* NewResource() {
    nodes_.push_back(new DefaultResourceNode("res", 0x786274u, static_cast<const void*>(nullptr), 0u));
    nodes_.back()->AddRef();
    return nodes_.back();
  }

  LayoutTesting::LayoutMemoryScope memory;
  RecordingListeners listeners;
  // Replaces the layout by one set up from a written file.
  void Load(const LayoutFiles::Bytes& file) {
    written_.reset();
    written_ = std::make_unique<LayoutTesting::WrittenLayout>(file);
    layout = written_->Manager();
    ASSERT_NE(layout, nullptr);
  }
  // The instances of the named objects of `kind`, in their base object's order.
  std::vector<Lay::LayoutInstanceObject*> InstancesOf(std::int32_t kind, const char* name) const {
    auto* base = dynamic_cast<Lay::LayoutBaseObject*>(layout->FindBaseObjectOfKindByName(kind, name));
    std::vector<Lay::LayoutInstanceObject*> out;
    for (std::uint32_t i = 0; base != nullptr && i < base->GetInstanceCount(); ++i)
      out.push_back(dynamic_cast<Lay::LayoutInstanceObject*>(base->GetInstance(i)));
    return out;
  }
  Lay::LayoutManager* layout = nullptr;
  std::unique_ptr<LayoutTesting::WrittenLayout> written_;

 private:
  Sch::FixedFrameRate frameRate_;
  EngineWorld engineWorld_;
  int second_ = 0;
  std::unique_ptr<YORB::Ulka::Engine::Fw::SceneObject::Actor> standIn_;
  std::unique_ptr<CutPlayer::CutScenePlayer> player_;
  std::unique_ptr<LayCut::LaySchedulerManager> manager_;
  std::vector<Bytes> bytes_;
  std::vector<Held<Sch::CutDataResourceNode>> cutNodes_;
  std::vector<DefaultResourceNode*> nodes_;
  CutPlayer::CutSceneObject* cut_ = nullptr;
};

TEST(LaySchedulerRegistry, TheLayoutRegistersEachVariantAndTheEngineRegistryHoldsNone) {
  LayoutTesting::LayoutMemoryScope memory;
  LayCut::LaySchedulerManager manager;
  manager.RegistDefaultClips();
  Sch::ClipFactory* registry = manager.GetClipFactory();
  ASSERT_NE(registry, nullptr);
  EXPECT_NE(registry->Find("IfClip"), nullptr);
  for (const Variant& v : kVariants) EXPECT_NE(registry->Find(v.name), nullptr) << v.name;
  EXPECT_EQ(registry->GetCount(), 1u + std::size(kVariants));
  // The engine light and wind-parameter kinds are not layout names.
  for (const char* name : {"WindParamClip", "SpotLightClip", "PointLightClip", "DirectionalLightClip",
                           "AmbientLightClip", "WindClip", "SetPosClip"})
    EXPECT_EQ(registry->Find(name), nullptr) << name;

  Sch::ClipFactory engine;
  Sch::RegisterBuiltInClips(engine);
  P::RegisterSceneClips(engine);
  P::RegisterLibraryClips(engine);
  LC::RegisterLayoutDrivenClips(engine);
  EXPECT_NE(engine.Find("WindClip"), nullptr);
  for (const char* name : {"WindParamClip", "SpotLightClip", "PointLightClip", "DirectionalLightClip",
                           "AmbientLightClip", "LayWindParamClip", "LaySpotLightClip", "LayPointLightClip",
                           "LayDirectionalLightClip", "LayAmbientLightClip", "LaySetPosClip",
                           "LayMovePosClip", "LayEnvMapClip", "LayFogParamClip", "LayTransformClip"})
    EXPECT_EQ(engine.Find(name), nullptr) << name;
}

TEST(LaySchedulerRegistry, ANameAlreadyRegisteredKeepsItsFirstCreatorAndReplacedObjectsGo) {
  LayoutTesting::LayoutMemoryScope memory;
  LayCut::LaySchedulerManager manager;
  Sch::ClipCreator first = &Sch::CreateClip<P::RandomClip>;
  manager.GetClipFactory()->Regist("RandomClip", first);
  manager.RegistClips();
  EXPECT_EQ(manager.GetClipFactory()->Find("RandomClip"), first);
  // Installing the held registry again keeps it; a new one replaces it.
  Sch::ClipFactory* held = manager.GetClipFactory();
  manager.SetClipFactory(held);
  EXPECT_EQ(manager.GetClipFactory(), held);
  manager.SetClipFactory(nullptr);
  manager.RegistClips();  // without a registry: nothing
  EXPECT_EQ(manager.GetClipFactory(), nullptr);
}

TEST_F(LayoutScheduler, EachVariantIsBuiltUnderItsNameWithItsOwnClass) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    TearDown();
    SetUp();
    Bytes record;
    const std::string name = v.name;
    if (name == "LayEnvMapClip")
      record = Records::EnvMapRecord(5 * kFrameTicks, "base", {{0, "base"}});
    else if (name == "LayWindParamClip")
      record = Records::WindParamRecord(5 * kFrameTicks, "grass", {{0, "A"}});
    else if (name == "LayFogParamClip")
      record = Files::FogParamRecord(Files::FogParamClipSpec{});
    else if (name.find("Light") != std::string::npos || name == "LayTransformClip")
      record = Files::TransformRecord(Files::TransformClipSpec{});
    Start(OneClipCut(v.name, 0, record, 10 * kFrameTicks, 0, kBoundActor), layout);
    ASSERT_NE(GetClip(), nullptr);
    EXPECT_TRUE(v.isKind(GetClip()));
  }
}

// A layout file of whole-life objects: (kind, name, copies).
struct Placed {
  std::int32_t kind;
  const char* name;
  int copies = 1;
};
LayoutFiles::Bytes ObjectsFile(const std::vector<Placed>& objects) {
  LayoutFiles::LayoutWriter writer;
  for (const Placed& placed : objects) {
    const LayoutFiles::RecordRef base = placed.kind == Lay::ObjectKind::kLight
                                            ? writer.AddLight(placed.name, 0)
                                            : writer.AddBaseObject(placed.kind, placed.name);
    for (int copy = 0; copy < placed.copies; ++copy) {
      LayoutFiles::Instance instance;
      instance.name = placed.name;
      instance.base = base;
      instance.wholeLife = true;
      writer.AddInstance(instance);
    }
  }
  return writer.Write();
}

// A light object of kind 4 named like the clip's actor ("mover"): the layout
// light clips bind its node and drive its parameter record.
TEST_F(LayoutScheduler, LayoutLightClipsBindTheLightObjectNamedLikeTheActor) {
  for (const char* kind :
       {"LaySpotLightClip", "LayPointLightClip", "LayDirectionalLightClip", "LayAmbientLightClip"}) {
    SCOPED_TRACE(kind);
    TearDown();
    SetUp();
    Load(ObjectsFile({{Lay::ObjectKind::kLight, "mover"}, {Lay::ObjectKind::kLight, "hero"}}));
    Lay::LayoutInstanceObject* light = InstancesOf(Lay::ObjectKind::kLight, "mover").at(0);
    Files::CutFileWriter writer = OneClipCut(kind, 0, {}, 12 * kFrameTicks, 0, kBoundActor);
    writer.dataResources = {Files::CurveData(
        {{"TransForm", {Files::LinearCurve("tx", {{0, 0}, {10, 10}})}},
         {"MoveRatio", {Files::LinearCurve("tx", {{0, 0}, {10, 1}})}},
         {"Color",
          {Files::ConstantCurve("tx", 0.5f), Files::ConstantCurve("ty", 0.25f), Files::ConstantCurve("tz", 1),
           Files::ConstantCurve("sx", 2), Files::ConstantCurve("sy", 2), Files::ConstantCurve("sz", 1)}},
         {"Extra", {Files::ConstantCurve("sz", 0.0f)}}})};
    Files::TransformClipSpec spec;
    spec.end = 10 * kFrameTicks;
    spec.curveLength = 10;
    spec.resource = static_cast<std::uint16_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::TransformRecord(spec);
    Start(writer, layout);
    Frame(2);
    auto* clip = dynamic_cast<LC::LightClip*>(GetClip());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetLightNode(), light->GetLightProperty()->GetLightNode());
    const LC::LightParameterRecord& record = *light->GetLightProperty()->GetParameterRecord();
    EXPECT_EQ(clip->GetLight(), &record);
    EXPECT_FLOAT_EQ(record.colour.x, 1.0f);
    EXPECT_FLOAT_EQ(record.colour.y, 0.5f);
    EXPECT_FLOAT_EQ(record.colour.z, 1.0f);
    EXPECT_FLOAT_EQ(record.parameters[2], 0.001f);  // sz 0 written as 0.001
    EXPECT_EQ(listeners.Of("SetTranslation").size(), 2u);
  }
}

TEST_F(LayoutScheduler, ALightClipBuiltWithoutALayoutUnderSetUpMovesOnlyTheActor) {
  Load(ObjectsFile({{Lay::ObjectKind::kLight, "mover"}}));
  Lay::LayoutInstanceObject* light = InstancesOf(Lay::ObjectKind::kLight, "mover").at(0);
  Files::CutFileWriter writer = OneClipCut("LaySpotLightClip", 0, {}, 12 * kFrameTicks, 0, kBoundActor);
  writer.dataResources = {Files::CurveData({{"TransForm", {Files::LinearCurve("tx", {{0, 0}, {10, 10}})}},
                                            {"MoveRatio", {Files::LinearCurve("tx", {{0, 0}, {10, 1}})}},
                                            {"Color", {Files::ConstantCurve("tx", 0.5f)}}})};
  Files::TransformClipSpec spec;
  spec.end = 10 * kFrameTicks;
  spec.curveLength = 10;
  spec.resource = static_cast<std::uint16_t>(writer.DataResourceIndex(0));
  writer.blocks[0].clips[0].record = Files::TransformRecord(spec);
  Start(writer, nullptr);
  Frame(2);
  auto* clip = dynamic_cast<LC::LightClip*>(GetClip());
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetLayout(), nullptr);
  EXPECT_EQ(clip->GetLightNode(), nullptr);
  // Untouched: the record keeps the colour of the built light.
  EXPECT_EQ(light->GetLightProperty()->GetParameterRecord()->colour.x,
            light->GetLightProperty()->GetLightNode()->GetColor().x);
  EXPECT_EQ(listeners.Of("SetTranslation").size(), 2u);
}

// Keys 0 "A" and 10 "B" over a 30-frame clip on the cube-map objects of the
// layout: at frame 5 the blend is 0.5 from A's instances to B's.
TEST_F(LayoutScheduler, LayoutEnvMapBlendsOverTheLayoutsCubeMapObjectsAndListensToItsLayout) {
  std::vector<const Lay::LayoutInstanceObject*> made[3];
  const char* names[3] = {"base", "A", "B"};
  Load(ObjectsFile({{Lay::ObjectKind::kCubeMap, "base", 2},
                    {Lay::ObjectKind::kCubeMap, "A", 2},
                    {Lay::ObjectKind::kCubeMap, "B", 2}}));
  for (int i = 0; i < 3; ++i) {
    auto* base = dynamic_cast<Lay::LayoutBaseObject*>(
        layout->FindBaseObjectOfKindByName(Lay::ObjectKind::kCubeMap, names[i]));
    ASSERT_NE(base, nullptr);
    const std::string texture = std::string(names[i]) + "_cube";
    base->SetResource(base->AddResourceSlot(Lay::LayoutBaseObject::MakeKey(texture.c_str())), NewResource());
    for (Lay::LayoutInstanceObject* instance : InstancesOf(Lay::ObjectKind::kCubeMap, names[i])) {
      instance->SetResourceKey(texture.c_str());
      made[i].push_back(instance);
    }
    ASSERT_EQ(made[i].size(), 2u);
  }
  Start(OneClipCut("LayEnvMapClip", 0, Records::EnvMapRecord(30 * kFrameTicks, "base", {{0, "A"}, {10, "B"}}),
                   40 * kFrameTicks, 0, kBoundActor),
        layout);
  auto* clip = dynamic_cast<LayClip::LayEnvMapClip*>(GetClip());
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetListenedLayout(), layout);
  EXPECT_EQ(layout->GetManagerListenerCount(), 1);
  for (int i = 0; i < 40 && (GetClip()->GetLocalTime() == 0 || FrameOf() < 5); ++i) Frame();
  ASSERT_EQ(FrameOf(), 5);
  ASSERT_NE(clip->GetBaseList(), nullptr);
  EXPECT_EQ(*clip->GetBaseList(), made[0]);
  EXPECT_FLOAT_EQ(clip->GetBlend(), 0.5f);
  EXPECT_EQ(*clip->GetFromList(), made[1]);
  EXPECT_EQ(*clip->GetToList(), made[2]);

  // The layout's teardown: the clip drops what it found there and waits.
  Lay::GetLayoutSystem()->DestroyLayoutManager(layout);
  layout = nullptr;
  EXPECT_EQ(clip->GetListenedLayout(), nullptr);
  EXPECT_EQ(clip->GetBaseList(), nullptr);
  EXPECT_EQ(clip->GetLayoutObjectManager(), nullptr);
  Frame(3);
  EXPECT_EQ(clip->GetBaseList(), nullptr);
}

TEST_F(LayoutScheduler, LayoutEnvMapLeavesItsLayoutsListenersWhenDestroyed) {
  Start(OneClipCut("LayEnvMapClip", 0, Records::EnvMapRecord(30 * kFrameTicks, "base", {}), 40 * kFrameTicks,
                   0, kBoundActor),
        layout);
  EXPECT_EQ(layout->GetManagerListenerCount(), 1);
  TearDown();  // the cut goes first, then the layout
  SetUp();
  EXPECT_EQ(layout->GetManagerListenerCount(), 0);
}

// The wind parameter "grass" of the layout's draw environment "field": its
// two items are fed to wind source A before frame 15 and to B from it.
TEST_F(LayoutScheduler, LayoutWindParamFeedsTheTargetsItemsToTheNamedWindSource) {
  Load(ObjectsFile({{Lay::ObjectKind::kWind, "A"}, {Lay::ObjectKind::kWind, "B"}}));
  Lay::LayoutInstanceObject* a = InstancesOf(Lay::ObjectKind::kWind, "A").at(0);
  auto* bBase =
      dynamic_cast<Lay::LayoutBaseObject*>(layout->FindBaseObjectOfKindByName(Lay::ObjectKind::kWind, "B"));
  const std::int32_t slot = bBase->AddResourceSlot(Lay::LayoutBaseObject::MakeKey("B_anim"));
  Lay::LayoutInstanceObject* b = InstancesOf(Lay::ObjectKind::kWind, "B").at(0);
  Lay::LayoutDrawEnvObject* field = layout->GetDrawEnvContainer()->CreateDrawEnvObject("field", nullptr);
  field->SetWindParameterName("grass");
  field->AddItem({1.0f, 2.0f, 3.0f, 4.0f});
  field->AddItem({5.0f, 6.0f, 7.0f, 8.0f});
  Start(OneClipCut("LayWindParamClip", 0,
                   Records::WindParamRecord(60 * kFrameTicks, "grass", {{0, "A"}, {30, "B"}}),
                   100 * kFrameTicks, 0, kBoundActor),
        layout);
  Frame(3);
  ASSERT_NE(dynamic_cast<LayClip::LayWindParamClip*>(GetClip()), nullptr);
  EXPECT_EQ(GetClip()->GetLocalTime(), 0);  // B's animation is not bound: the clock waits
  EXPECT_TRUE(a->GetFedItems().empty());
  bBase->SetResource(slot, NewResource());
  for (int i = 0; i < 80 && FrameOf() < 14; ++i) Frame();
  ASSERT_EQ(FrameOf(), 14);
  ASSERT_EQ(a->GetFedItems().size(), 2u);
  EXPECT_EQ(std::memcmp(a->GetFedItems()[1].item.data(), field->GetItem(1), 16), 0);
  EXPECT_EQ(a->GetFedItems()[0].owner, field);
  EXPECT_TRUE(b->GetFedItems().empty());
  Frame();
  ASSERT_EQ(b->GetFedItems().size(), 2u);
  EXPECT_EQ(std::memcmp(b->GetFedItems()[0].item.data(), field->GetItem(0), 16), 0);
}

// A cut built by the layout scheduler's factory places the layout actors in
// its block; binding finds the member and unit their records name.
TEST_F(LayoutScheduler, LayoutActorsOfABuiltCutBindToTheUnitsObjects) {
  namespace Actor = LayCut::Actor;
  Files::CutFileWriter writer = OneClipCut("LayMovePosClip", 0, {}, 10 * kFrameTicks, 0, 0);
  writer.actorKinds = {{"LayUnitMemberActor", 0}, {"LayUnitActor", 0}, {"LaySystemActor", 0}};
  Bytes member(8, 0);
  Files::PutU32(member, 4, 5);  // record byte 32: the member's identifier
  Bytes unitId(8, 0);
  Files::PutU32(unitId, 4, 0xFFFFFFFFu);  // a unit info not built from a tree answers to -1
  writer.actors = {{0, 0, "member", 0, 0, 0, 0, member},
                   {1, 0, "unit", 0, 0, 0, 0, unitId},
                   {2, 0, "system", 0, 0, 0, 0, Bytes(8, 0)}};
  CutPlayer::CutSceneObject* cut = Start(writer, nullptr);
  ASSERT_NE(cut, nullptr);
  Sch::Scheduler* scheduler = cut->GetScheduler();
  ASSERT_NE(scheduler, nullptr);
  ASSERT_EQ(scheduler->GetActorCount(), 3u);
  auto* memberActor = dynamic_cast<Actor::LaySchedulerUnitMemberActor*>(scheduler->GetActor(0));
  auto* unitActor = dynamic_cast<Actor::LaySchedulerUnitActor*>(scheduler->GetActor(1));
  ASSERT_NE(memberActor, nullptr);
  ASSERT_NE(unitActor, nullptr);
  ASSERT_NE(dynamic_cast<Actor::LaySchedulerSystemActor*>(scheduler->GetActor(2)), nullptr);
  EXPECT_EQ(memberActor->GetMemberIndex(), 5u);
  auto* layScheduler = dynamic_cast<LayCut::LayScheduler*>(scheduler);
  ASSERT_NE(layScheduler, nullptr);
  EXPECT_EQ(layScheduler->GetName(), nullptr);

  Lay::Layout::LayoutUnitInfo unit;
  unit.CreateMemberTable();
  Lay::Layout::LayoutInstanceObject object;
  unit.RegisterMember(5, &object);
  Actor::BindLayoutActors(scheduler->GetActorContainer(), &unit);
  EXPECT_EQ(memberActor->GetInstanceObject(), &object);
  EXPECT_EQ(unitActor->GetUnitInfo(), &unit);
  EXPECT_EQ(object.GetListenerCount(), 1u);
  EXPECT_EQ(unit.GetListenerCount(), 1u);
  memberActor->Bind(nullptr);
  unitActor->Bind(nullptr);
  unit.DestroyMemberTable();
}

// One layout clip on a unit member actor bound to `object`, run frame by frame.
class ObjectClips : public LayoutScheduler {
 protected:
  void Run(const char* clip, const Bytes& record, Lay::Layout::ILayoutInstanceObject* object,
           std::int32_t length = 10) {
    Files::CutFileWriter writer = OneClipCut(clip, 0, record, length * kFrameTicks, 0, 0);
    writer.actorKinds = {{"LayUnitMemberActor", 0}};
    writer.actors = {{0, 0, "member", 0, 0, 0, 0, Bytes(8, 0)}};
    CutPlayer::CutSceneObject* cut = Start(writer, nullptr);
    ASSERT_NE(cut, nullptr);
    auto* member =
        dynamic_cast<LayCut::Actor::LaySchedulerUnitMemberActor*>(cut->GetScheduler()->GetActor(0));
    ASSERT_NE(member, nullptr);
    member->Bind(object);
    bound_ = member;
  }
  // Before the bound object goes.
  void Unbind() {
    if (bound_ != nullptr) bound_->Bind(nullptr);
    bound_ = nullptr;
  }
  void TearDown() override {
    Unbind();
    LayoutScheduler::TearDown();
  }

 private:
  LayCut::Actor::LaySchedulerUnitMemberActor* bound_ = nullptr;
};

TEST_F(ObjectClips, TheSoundClipStartsTheEmitterWithItsFadeInMillisecondsAndStopsIt) {
  struct Case {
    const char* name;
    std::int16_t frames;
    std::int32_t milliseconds;
  };
  for (const Case& c :
       {Case{"45 frames", 45, 1500}, Case{"-1 frame", -1, -33}, Case{"1 frame", 1, 33}, Case{"none", 0, 0}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MotionBase<6> base;
    auto* sound = new SoundPropertyDouble();
    PlacedObject object;
    object.base = &base;
    object.property = sound;
    object.SetVisible(false);
    Run("LaySEClip", CutDataFiles::LayoutObjectClips::SeRecord(3 * kFrameTicks, c.frames), &object);
    Frame();
    EXPECT_TRUE(object.IsVisible());
    EXPECT_EQ(sound->started, std::vector<std::int32_t>{c.milliseconds});
    EXPECT_TRUE(sound->stopped.empty());
    Frame(5);
    EXPECT_FALSE(object.IsVisible());
    EXPECT_EQ(sound->stopped, std::vector<std::uint32_t>{0u});
    Unbind();
    object.property = nullptr;
    delete sound;
  }
}

TEST_F(ObjectClips, TheEffectClipRestartsOrSpawnsAndKeepsOrKillsAsItsRecordSays) {
  struct Case {
    const char* name;
    std::uint32_t baseKind;
    bool keep, spawn;
    bool entered;          // shown, effect started
    bool visibleAfterEnd;  // the object after the clip's end
    int kills;             // of the instance's own effect
  };
  for (const Case& c : {Case{"restart, then end", 15, false, false, true, false, 1},
                        Case{"restart, keep", 15, true, false, true, true, 0},
                        Case{"spawn, then end", 15, false, true, true, false, 1},
                        Case{"light instance", 4, false, false, false, false, 0}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MotionBase<15> vfxBase;
    MotionBase<4> lightBase;
    EffectDouble own;
    auto* vfx = new VfxPropertyDouble();
    vfx->own = &own;
    PlacedObject object;
    object.base = c.baseKind == 15 ? static_cast<Lay::Layout::ILayoutBaseObject*>(&vfxBase) : &lightBase;
    object.property = vfx;
    object.SetVisible(false);
    Run("LayVFXClip", CutDataFiles::LayoutObjectClips::VfxRecord(3 * kFrameTicks, c.keep, c.spawn), &object);
    Frame();
    auto* clip = dynamic_cast<LayClip::LayVFXClip*>(GetClip());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(object.IsVisible(), c.entered);
    if (!c.entered) {
      EXPECT_EQ(clip->GetEffectManipulator(), nullptr);
      EXPECT_TRUE(own.restarts.empty());
      EXPECT_TRUE(vfx->spawnedWith.empty());
    } else if (c.spawn) {
      EXPECT_EQ(clip->GetEffectManipulator(), &vfx->spawned);
      EXPECT_EQ(vfx->spawnedWith, std::vector<std::int32_t>{-1});
      EXPECT_TRUE(vfx->spawned.visible);
      EXPECT_TRUE(own.restarts.empty());
    } else {
      EXPECT_EQ(clip->GetEffectManipulator(), &own);
      EXPECT_EQ(own.restarts, std::vector<std::int32_t>{-1});
      EXPECT_TRUE(own.visible);
    }
    Frame(5);
    EXPECT_EQ(object.IsVisible(), c.visibleAfterEnd);
    EXPECT_EQ(own.kills, c.kills);
    EXPECT_EQ(vfx->spawned.kills, 0);
    Unbind();
    object.property = nullptr;
    delete vfx;
  }
}

TEST_F(ObjectClips, TheAnimationClipPlaysTheBaseObjectsMotionByTheLast15CharactersOfItsName) {
  struct Case {
    const char* name;
    std::string recordName;  // 16 bytes at most; 16 leaves no terminator
    std::string motionName;  // what the base object holds
    std::string asked;
    std::vector<std::string> log;
  };
  for (const Case& c :
       {Case{"short name", "walk", "walk", "walk", {"add", "play 7 64", "stop 7", "remove 7"}},
        Case{"16 characters",
             "abcdefghijklmnop",
             "bcdefghijklmnop",
             "bcdefghijklmnop",
             {"add", "play 7 64", "stop 7", "remove 7"}},
        Case{"no such motion", "run", "walk", "run", {"play -1 64", "stop -1", "remove -1"}}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MotionBase<1> base;
    base.motionName = c.motionName;
    base.motion = NewResource();
    AnimationDrawable drawable;
    auto* model = new ModelPropertyDouble();
    model->drawable = &drawable;
    PlacedObject object;
    object.base = &base;
    object.property = model;
    Run("LayAnimationClip", CutDataFiles::LayoutObjectClips::AnimationRecord(c.recordName, 3 * kFrameTicks),
        &object);
    Frame(6);
    EXPECT_EQ(base.asked, c.asked);
    EXPECT_EQ(base.askedType, LK::ResourceType::kMotion);
    EXPECT_EQ(drawable.log, c.log);
    EXPECT_EQ(dynamic_cast<LayClip::LayAnimationClip*>(GetClip())->GetHandle(), -1);
    Unbind();
    object.property = nullptr;
    delete model;
  }
}

TEST_F(ObjectClips, TheCollisionClipSwitchesAtItsStartAndItsEffectLasts) {
  for (const bool enable : {true, false}) {
    SCOPED_TRACE(enable);
    TearDown();
    SetUp();
    MotionBase<9> base;
    auto* collision = new CollisionPropertyDouble();
    PlacedObject object;
    object.base = &base;
    object.property = collision;
    Run("LayCollisionOnOffClip", CutDataFiles::LayoutObjectClips::CollisionOnOffRecord(enable), &object);
    Frame();
    EXPECT_EQ(collision->switches, std::vector<bool>{enable});
    Frame(4);
    EXPECT_EQ(collision->switches, std::vector<bool>{enable});
    Unbind();
    object.property = nullptr;
    delete collision;
  }
}

// A record shorter than its kind's size is not read past the header: the
// clip ends at its start frame and touches nothing.
TEST_F(ObjectClips, ShortRecordsDoNothing) {
  MotionBase<6> base;
  auto* sound = new SoundPropertyDouble();
  PlacedObject object;
  object.base = &base;
  object.property = sound;
  Run("LaySEClip", Bytes(4, 0x7F), &object);
  Frame(3);
  EXPECT_TRUE(sound->started.empty());
  EXPECT_TRUE(sound->stopped.empty());
  Unbind();
  object.property = nullptr;
  delete sound;
}

// The engine's set-position and show/hide clips reach the bound layout object
// through the layout character listener.
TEST_F(ObjectClips, EngineClipsMoveAndShowTheBoundObjectThroughTheLayoutListener) {
  struct Case {
    const char* name;
    std::uint8_t showFlags;  // bit 0 show, bit 1 the actor tree
  };
  for (const Case& c : {Case{"hide", 0}, Case{"hide tree", 2}, Case{"show", 1}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    LayListener::LayCutCharacterListener character;
    auto* holders = new Sch::ClipListenerHolderContainer();
    auto* holder = new P::ClipListenerHolder();
    holder->character = &character;
    holders->SetDefault(holder);
    Manager().SetClipListenerHolderContainer(holders);

    Lay::Layout::LayoutInstanceObject object;
    object.SetLayoutManager(layout);  // its transform entries
    object.SetVisible(c.showFlags & 1 ? false : true);
    CutDataFiles::Chara::SetPosClipSpec spec;
    spec.position = {1.0f, 2.0f, 3.0f};
    spec.rotation = {0.5f, 0.0f, 0.25f};
    spec.scale = {2.0f, 2.0f, 2.0f};
    spec.usePosition = {true, true, true};
    spec.useRotation = {true, true, true};
    spec.useScale = {true, true, true};
    Run("LaySetPosClip", CutDataFiles::Chara::SetPosRecord(spec), &object);
    Frame(2);
    YORB::Ulka::Engine::Math::Vector v;
    object.GetLocalTranslation(v);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    object.GetLocalRotation(v);
    EXPECT_EQ(v.x, 0.5f);
    EXPECT_EQ(v.z, 0.25f);
    object.GetLocalScale(v);
    EXPECT_EQ(v.x, 2.0f);
    Unbind();

    Run("ShowHideClip", CutDataFiles::Chara::ShowHideRecord(c.showFlags), &object);
    Frame(2);
    EXPECT_EQ(object.IsVisible(), (c.showFlags & 1) != 0);
    Unbind();
  }
  // Unbound, the listener reads zero and refuses nothing it cannot reach.
  LayListener::LayCutCharacterListener character;
  YORB::Ulka::Engine::Math::Vector out{9.0f, 9.0f, 9.0f, 9.0f};
  character.GetTranslation(&out, nullptr, nullptr);
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_FALSE(character.ShowObject(nullptr, nullptr, true));
  EXPECT_TRUE(character.IsModelShown(nullptr, nullptr));
  EXPECT_EQ(character.GetJointIndex(nullptr, nullptr, "j"), -1);
  EXPECT_EQ(character.GetPhysicsEntryIndex(nullptr, nullptr, "e"), -1);
}

// The scheduler parameter is the manager's own, made from the layout world
// once it has an engine world with its second object, and kept from then on;
// until then the cut player's serves.
TEST_F(LayoutScheduler, TheFactorysParameterComesFromTheLayoutWorldOnce) {
  Files::CutFileWriter writer = OneClipCut("LayMovePosClip", 0, {}, 10 * kFrameTicks, 0, 0);
  const Bytes bytes = writer.Build();
  Sch::CutSceneResourceNodeFactory nodes;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
  ASSERT_TRUE(nodes.Create(&made, Sch::kTypeCutScene, "cut", bytes.data(),
                           static_cast<std::uint32_t>(bytes.size()), nullptr));
  Held<Sch::CutDataResourceNode> node(dynamic_cast<Sch::CutDataResourceNode*>(made));
  LayCut::LaySchedulerManager manager;
  EXPECT_EQ(manager.CreateSchedulerFactory(nullptr), nullptr);
  manager.SetPlayer(&Player());

  EngineWorld world;
  int second = 0;
  struct Case {
    const char* name;
    Fw::SceneObject::IWorld* world;
    void* second;
    bool made;
  };
  for (const Case& c :
       {Case{"no engine world", nullptr, &second, false}, Case{"no second object", &world, nullptr, false},
        Case{"both", &world, &second, true}}) {
    SCOPED_TRACE(c.name);
    InitializeLayoutWorld(c.world, c.second, 7);
    std::unique_ptr<Sch::SchedulerFactory> factory(manager.CreateSchedulerFactory(node.Get()));
    EXPECT_NE(factory, nullptr);
    EXPECT_EQ(manager.GetSchedulerParameter() != nullptr, c.made);
  }
  Sch::SchedulerParameter* parameter = manager.GetSchedulerParameter();
  ASSERT_NE(parameter, nullptr);
  EXPECT_EQ(parameter->GetWorld(), &world);
  EXPECT_EQ(parameter->GetValue(), 7);
  // Made once: a later layout world without an engine world keeps it.
  InitializeLayoutWorld(nullptr, nullptr, 0);
  std::unique_ptr<Sch::SchedulerFactory> factory(manager.CreateSchedulerFactory(node.Get()));
  EXPECT_NE(factory, nullptr);
  EXPECT_EQ(manager.GetSchedulerParameter(), parameter);
}

// A time line of one ten-frame block as the time-line kind hands it to the
// scheduler manager: a named cut resource and a manipulator over it.
class TimeLineManipulator : public LayoutScheduler {
 protected:
  static constexpr std::int32_t kEndTicks = 10 * kFrameTicks;

  void SetUp() override {
    LayoutScheduler::SetUp();
    Manager().SetPlayer(&Player());
    Files::TransformClipSpec spec;
    spec.end = kEndTicks;
    data_ =
        OneClipCut("LayTransformClip", 0, Files::TransformRecord(spec), kEndTicks, 0, kCommonActor).Build();
    node =
        Manager().CreateCutResource("TimeLine_1_Sch", data_.data(), static_cast<std::uint32_t>(data_.size()));
    ASSERT_NE(node, nullptr);
  }
  void TearDown() override {
    for (LayCut::LaySchedulerManipulator* m : made_) delete m;
    made_.clear();
    if (node != nullptr) Manager().UnloadCutResource(node);
    LayoutScheduler::TearDown();
  }
  LayCut::LaySchedulerManipulator* Make() {
    auto* m = dynamic_cast<LayCut::LaySchedulerManipulator*>(Manager().CreateManipulator(node));
    if (m != nullptr) made_.push_back(m);
    return m;
  }
  void Destroy(LayCut::LaySchedulerManipulator* m) {
    made_.erase(std::find(made_.begin(), made_.end(), m));
    delete m;
  }
  // One frame of the player, then the manipulators' own step.
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      Frame();
      for (LayCut::LaySchedulerManipulator* m : made_) m->Update();
    }
  }

  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;

 private:
  Bytes data_;
  std::vector<LayCut::LaySchedulerManipulator*> made_;
};

TEST_F(TimeLineManipulator, CutResourcesAreKnownByNameAndHeldByTheirManipulators) {
  EXPECT_EQ(Manager().FindCutResource("TimeLine_1_Sch"), node);
  EXPECT_EQ(Manager().CreateCutResource("TimeLine_1_Sch", reinterpret_cast<const std::uint8_t*>("x"), 1),
            nullptr);
  EXPECT_EQ(Manager().CreateManipulator(nullptr), nullptr);
  EXPECT_EQ(node->GetReferenceCount(), 1u);
  LayCut::LaySchedulerManipulator* m = Make();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->GetCutSceneObject(), nullptr);
  EXPECT_EQ(m->GetResourceNode(), node);
  // The caller's, the scheduler's and the cut object's.
  EXPECT_EQ(node->GetReferenceCount(), 3u);
  // The clip container: the schedule's one clip, set to a local time.
  ASSERT_EQ(m->GetClipCount(), 1u);
  ASSERT_NE(m->GetClip(0), nullptr);
  EXPECT_STREQ(m->GetClip(0)->GetClipType()->name, "LayTransformClip");
  EXPECT_EQ(m->GetClip(1), nullptr);
  m->SetClipsLocalTime(7 * kFrameTicks);
  EXPECT_EQ(m->GetClip(0)->GetLocalTime(), 7 * kFrameTicks);
  EXPECT_EQ(m->GetEndFrame(), kEndTicks);
  m->Release();
  EXPECT_EQ(m->GetCutSceneObject(), nullptr);
  EXPECT_EQ(node->GetReferenceCount(), 1u);
  // Without a cut object the operations do nothing.
  m->Play(0, 5);
  m->Update();
  EXPECT_EQ(m->GetState(), 0);
}

// A time line's instance property: its play mode byte, over an instance
// whose unit holds one member.
class TimeLinePropertyDouble
    : public LK::KindInstanceProperty<Lay::Layout::ITimeLineInstanceObjectProperty, 7> {
 public:
  explicit TimeLinePropertyDouble(std::uint8_t mode) : mode_(mode) {}
  LK::IKindSchedulerManipulator* GetScheduler() const override { return nullptr; }
  void SetScheduler(LK::IKindSchedulerManipulator*) override {}
  void ReleaseScheduler() override {}
  std::uint8_t GetInstanceByte() const override { return mode_; }

 private:
  std::uint8_t mode_;
};

class UnitOwner : public Lay::Layout::LayoutInstanceObject {
 public:
  Lay::Layout::ILayoutUnitInfo* GetUnitInfo() override { return unit; }
  Lay::Layout::ILayoutUnitInfo* unit = nullptr;
};

// Play mode 0 binds only, 1 plays looping at once, 2 plays once, waiting
// while a member of the unit has no instance property.
TEST_F(TimeLineManipulator, ThePlayModeStartsTheTimeLineWhenTheUnitIsReady) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    bool memberReady;
    std::int32_t state;  // a frame after SetOwner
    bool loop, waiting;
  };
  constexpr auto kReady = static_cast<std::int32_t>(Sch::ScheduleState::kReady);
  constexpr auto kPlaying = static_cast<std::int32_t>(Sch::ScheduleState::kPlaying);
  for (const Case& c :
       {Case{"mode 0", 0, true, kReady, false, false}, Case{"mode 1", 1, true, kPlaying, true, false},
        Case{"mode 2", 2, true, kPlaying, false, false},
        Case{"mode 2, member not ready", 2, false, kReady, false, true}}) {
    SCOPED_TRACE(c.name);
    PlacedObject member;
    Lay::Layout::CoreOnlyInstanceObjectProperty<4> memberProperty;
    member.property = c.memberReady ? &memberProperty : nullptr;
    UnitOwner owner;
    TimeLinePropertyDouble property(c.mode);
    property.SetOwner(&owner);
    {
      Lay::Layout::LayoutUnitInfo unit;
      unit.AddInstanceObject(&member);
      owner.unit = &unit;
      LayCut::LaySchedulerManipulator* m = Make();
      ASSERT_NE(m, nullptr);
      m->SetOwner(&property);
      EXPECT_EQ(m->GetOwner(), &property);
      Step();  // the player takes the play request
      EXPECT_EQ(m->GetState(), c.state);
      EXPECT_EQ(m->IsLoop(), c.loop);
      EXPECT_EQ((m->GetFlags() & LayCut::LaySchedulerManipulator::kWaitingBit) != 0, c.waiting);
      auto* scheduler = dynamic_cast<LayCut::LayScheduler*>(m->GetScheduler());
      ASSERT_NE(scheduler, nullptr);
      EXPECT_EQ(scheduler->GetOwner(), &property);
      if (c.waiting) {
        Step();
        EXPECT_EQ(m->GetState(), kReady);
        // The member becomes ready: the next step asks to play from 0.
        member.property = &memberProperty;
        Step(2);
        EXPECT_EQ(m->GetState(), kPlaying);
        EXPECT_EQ(m->GetFlags() & LayCut::LaySchedulerManipulator::kWaitingBit, 0);
      }
      Destroy(m);
      owner.unit = nullptr;
    }
    member.property = nullptr;
  }
}

// A time line placed as a member of a unit tree owns no unit info: its
// layout actors bind to the members of the tree it belongs to (its unit
// root); a tree instance's own unit info comes first; a time line outside
// any tree binds nothing.
TEST_F(TimeLineManipulator, ATimeLineInAUnitTreeBindsItsMemberActorsToTheTreesMembers) {
  namespace Actor = LayCut::Actor;
  Lay::Layout::LayoutUnitInfo tree;
  tree.CreateMemberTable();
  Lay::Layout::LayoutUnitInfo other;
  PlacedObject sound;
  tree.RegisterMember(2, &sound);
  Lay::Layout::LayoutInstanceObject member;  // the time line, placed by the tree
  member.SetUnitRoot(&tree);
  UnitOwner owner;  // an instance owning a unit info of its own
  owner.unit = &other;
  owner.SetUnitRoot(&tree);
  Lay::Layout::LayoutInstanceObject loose;  // outside any tree
  struct Case {
    const char* name;
    Lay::Layout::ILayoutInstanceObject* instance;
    Lay::Layout::ILayoutUnitInfo* unit;
  };
  for (const Case& c : {Case{"member of a tree", &member, &tree}, Case{"owns a unit info", &owner, &other},
                        Case{"outside any tree", &loose, nullptr}, Case{"no instance", nullptr, nullptr}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LayCut::ActorUnitOf(c.instance), c.unit);
  }

  Files::CutFileWriter writer = OneClipCut("LayMovePosClip", 0, {}, 10 * kFrameTicks, 0, 0);
  writer.actorKinds = {{"LayUnitMemberActor", 0}};
  Bytes record(8, 0);
  Files::PutU32(record, 4, 2);  // record byte 32: the member's identifier
  writer.actors = {{0, 0, "sound", 0, 0, 0, 0, record}};
  for (const Case& c :
       {Case{"member of a tree", &member, &tree}, Case{"outside any tree", &loose, nullptr}}) {
    SCOPED_TRACE(c.name);
    CutPlayer::CutSceneObject* cut = Start(writer, nullptr);
    ASSERT_NE(cut, nullptr);
    auto* actor = dynamic_cast<Actor::LaySchedulerUnitMemberActor*>(cut->GetScheduler()->GetActor(0));
    ASSERT_NE(actor, nullptr);
    TimeLinePropertyDouble property(0);
    property.SetOwner(c.instance);
    LayCut::BindLayoutActors(cut->GetScheduler(), &property);
    EXPECT_EQ(actor->GetInstanceObject(), c.unit != nullptr ? &sound : nullptr);
    actor->Bind(nullptr);
    if (auto* scheduler = dynamic_cast<LayCut::LayScheduler*>(cut->GetScheduler()))
      scheduler->SetOwner(nullptr);
  }
  member.SetUnitRoot(nullptr);
  owner.SetUnitRoot(nullptr);
  owner.unit = nullptr;
  tree.DestroyMemberTable();
}

TEST_F(TimeLineManipulator, PlayEndTimesLoopAndSpeed) {
  LayCut::LaySchedulerManipulator* m = Make();
  ASSERT_NE(m, nullptr);
  // Only an end above 0 is kept.
  struct Case {
    const char* name;
    std::int32_t end;
    std::int32_t kept;
  };
  for (const Case& c : {Case{"zero", 0, -1}, Case{"negative", -5, -1}, Case{"three frames", 30000, 30000}}) {
    m->Play(0, c.end);
    EXPECT_EQ(m->GetEndTime(), c.kept) << c.name;
  }
  // The end time rewinds the time line to ready.
  Step(2);
  EXPECT_EQ(m->GetState(), static_cast<std::int32_t>(Sch::ScheduleState::kPlaying));
  Step(4);
  EXPECT_EQ(m->GetState(), static_cast<std::int32_t>(Sch::ScheduleState::kReady));
  EXPECT_EQ(m->GetCurrentTime(), 0);
  Step(3);
  EXPECT_EQ(m->GetCurrentTime(), 0);

  // Looping: the end of the schedule replays it from 0.
  m->SetLoop(true);
  m->Play(0, -1);
  std::int64_t last = -1;
  bool wrapped = false;
  for (int frame = 0; frame < 30 && !wrapped; ++frame) {
    Step();
    const std::int64_t now = m->GetCurrentTime();
    wrapped = last > 0 && now < last;
    last = now;
  }
  EXPECT_TRUE(wrapped);
  // The replay request is taken at the next frame, and the clock runs on.
  Step(2);
  EXPECT_EQ(m->GetState(), static_cast<std::int32_t>(Sch::ScheduleState::kPlaying));
  EXPECT_GT(m->GetCurrentTime(), 0);

  // Speed 0: the clock stands; the time of day positions the clips.
  m->SetSpeed(0.0f);
  EXPECT_EQ(m->GetPlaySpeed(), 0.0f);
  const std::int64_t held = m->GetCurrentTime();
  Step(5);
  EXPECT_EQ(m->GetCurrentTime(), held);
}

// The player's tear-down destroys the cut objects: their manipulators
// forget them and do nothing from then on.
TEST_F(TimeLineManipulator, ThePlayersTearDownLeavesTheManipulatorWithoutACutObject) {
  LayCut::LaySchedulerManipulator* m = Make();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->GetCutSceneObject(), nullptr);
  m->Play(0, -1);
  Step(2);
  Player().Finalize();
  EXPECT_EQ(m->GetCutSceneObject(), nullptr);
  m->Update();
  m->Play(0, 5);
  EXPECT_EQ(m->GetState(), 0);
  Destroy(m);
}

// The cut scenes' look-up of a unit tree's time-line member: nothing
// without such a member (or a name).
TEST_F(TimeLineManipulator, AMemberLookUpWithoutTheMemberAnswersNull) {
  EXPECT_EQ(LayCut::GetTimeLineMemberManipulator("tree", "member"), nullptr);
  EXPECT_EQ(LayCut::GetTimeLineMemberManipulator(nullptr, "member"), nullptr);
  EXPECT_EQ(LayCut::GetTimeLineMemberManipulator("tree", nullptr), nullptr);
}

TEST_F(TimeLineManipulator, AFollowerIsReseekedOnlyWhenMoreThanAFrameOff) {
  LayCut::LaySchedulerManipulator* master = Make();
  LayCut::LaySchedulerManipulator* follower = Make();
  ASSERT_NE(master, nullptr);
  ASSERT_NE(follower, nullptr);
  follower->SetSyncMaster(master);
  master->SetSyncSlave(follower);
  master->SetSpeed(0.0f);
  follower->SetSpeed(0.0f);
  master->Play(0, -1);
  follower->Play(0, -1);
  Step();
  struct Case {
    std::int64_t masterTime;
    bool reseeked;
  };
  for (const Case& c : {Case{60000, false}, Case{60001, true}, Case{40000, false}, Case{39999, true}}) {
    SCOPED_TRACE(c.masterTime);
    master->SetCurrentTime(c.masterTime);
    follower->SetCurrentTime(50000);
    follower->Update();
    // A re-seek plays from 0 towards the master's time.
    EXPECT_EQ(follower->GetCurrentTime(), c.reseeked ? 0 : 50000);
  }
  // A manipulator that goes unlinks its partner.
  Destroy(master);
  EXPECT_EQ(follower->GetSyncMaster(), nullptr);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LaySchedulerManagerTests
