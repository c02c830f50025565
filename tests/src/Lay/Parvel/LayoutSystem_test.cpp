#include "src/Lay/Parvel/LayoutSystem.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Library/Kinds/LayoutBaseObjectCreators.h"
#include "src/Lay/Library/NullDisplayManager.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutService.h"
#include "src/Lay/Parvel/LayoutWorld.h"
#include "tests/src/Lay/Parvel/LayoutFixture.h"

namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;

namespace LayResource = YORB::Ulka::Engine::Lay::Parvel::Resource;

namespace Lay = YORB::Ulka::Engine::Lay::Parvel;

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {

using namespace LayoutTesting;
namespace Kind = Lay::ObjectKind;

bool gInitAnswer = true;
int gInitCalls = 0;
bool Init(void*) {
  ++gInitCalls;
  return gInitAnswer && LayApi::InitializeLayoutCoreDefaults(nullptr);
}
bool FinalFalse(std::intptr_t) {
  LayApi::FinalizeLayoutCoreDefaults(0);
  return false;
}

TEST(LayoutSystemApiTest, CreationAndDestructionReportTheirRoutines) {
  LayoutMemoryScope memory;
  gInitAnswer = false;
  EXPECT_EQ(LayApi::CreateLayoutSystem(&Init, nullptr), -1);
  EXPECT_EQ(LayApi::GetLayoutSystem(), nullptr);
  gInitAnswer = true;
  EXPECT_EQ(LayApi::CreateLayoutSystem(&Init, nullptr), 0);
  L::ILayoutWorld* world = LayApi::GetLayoutWorld();
  ASSERT_NE(world, nullptr);
  ASSERT_NE(LayApi::GetLayoutSystem(), nullptr);
  EXPECT_EQ(LayApi::GetLayoutSystem()->GetWorld(), world);
  // The external managers answer null: the layout system's getters too.
  EXPECT_EQ(LayApi::GetLayoutSystem()->GetSchedulerManager(), nullptr);
  EXPECT_EQ(LayApi::GetLayoutSystem()->GetSoundManager(), nullptr);
  EXPECT_EQ(LayApi::GetLayoutSystem()->GetDisplayManager(), nullptr);
  LayApi::GetLayoutSystem()->Initialize(nullptr, 77);
  EXPECT_EQ(world->GetStartValue(), 77);
  LayApi::GetLayoutSystem()->Draw();  // no display manager: the draw passes still run
  LayApi::ShutdownLayouts();
  EXPECT_EQ(world->GetStartValue(), 0);
  // A tear-down that answers false still destroys the layout system.
  EXPECT_EQ(LayApi::DestroyLayoutSystem(&FinalFalse), -1);
  EXPECT_EQ(LayApi::GetLayoutSystem(), nullptr);
  EXPECT_EQ(LayApi::GetLayoutWorld(), nullptr);
  EXPECT_EQ(LayApi::GetLayoutObjectFactory(), nullptr);
}

TEST(LayoutSystemApiTest, DynamicArrayCountersFollowTheByteDeltas) {
  const std::int32_t bytes = LayApi::GetDynamicArrayBytes();
  const std::int32_t blocks = LayApi::GetDynamicArrayBlockCount();
  const std::int32_t allocations = LayApi::GetDynamicArrayAllocationCount();
  const std::int32_t releases = LayApi::GetDynamicArrayReleaseCount();
  LayApi::AddDynamicArrayBytes(64);
  LayApi::AddDynamicArrayBytes(0);  // nothing
  LayApi::AddDynamicArrayBytes(32);
  LayApi::AddDynamicArrayBytes(-64);
  EXPECT_EQ(LayApi::GetDynamicArrayBytes() - bytes, 32);
  EXPECT_EQ(LayApi::GetDynamicArrayBlockCount() - blocks, 1);
  EXPECT_EQ(LayApi::GetDynamicArrayAllocationCount() - allocations, 2);
  EXPECT_EQ(LayApi::GetDynamicArrayReleaseCount() - releases, 1);
  LayApi::AddDynamicArrayBytes(-32);
}

TEST_F(LayoutFixture, FactoryCountsPartsAndFindsCreatorsByClassCode) {
  L::LayoutObjectFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  L::FactoryStatistics statistics{-1, -1, -1, -1};
  ASSERT_TRUE(factory->GetStatistics("Block", &statistics));
  EXPECT_EQ(statistics.current, 0);
  EXPECT_EQ(statistics.increments, 0);
  L::ILayoutBlock* block = factory->CreateBlock();
  factory->DestroyBlock(block);
  factory->DestroyBlock(nullptr);
  ASSERT_TRUE(factory->GetStatistics("Block", &statistics));
  EXPECT_EQ(statistics.current, 0);
  EXPECT_EQ(statistics.maximum, 1);
  EXPECT_EQ(statistics.increments, 1);
  EXPECT_EQ(statistics.decrements, 1);
  EXPECT_FALSE(factory->GetStatistics("block", &statistics));
  EXPECT_FALSE(factory->GetStatistics("", &statistics));
  EXPECT_FALSE(factory->GetStatistics(nullptr, &statistics));
  // The engine's eighteen creators: no camera.
  std::int32_t kind = 0;
  EXPECT_TRUE(factory->GetKindByClassName("BaseObjects/Light/LightBaseObject", &kind));
  EXPECT_EQ(kind, Kind::kLight);
  EXPECT_FALSE(factory->GetKindByClassName("BaseObjects/Camera/CameraBaseObject", &kind));
  EXPECT_EQ(factory->FindCreatorByClassName("Root/RootObject"), nullptr);
  EXPECT_EQ(factory->CreateBaseObject(Kind::kCamera), nullptr);
  // A second creator for a kind is refused; unregistering does not destroy.
  L::LightBaseObjectCreator extra;
  EXPECT_FALSE(factory->RegisterCreator(&extra));
  L::ILayoutBaseObjectCreator* light = factory->FindCreatorByKind(Kind::kLight);
  EXPECT_TRUE(factory->UnregisterCreator(Kind::kLight));
  EXPECT_FALSE(factory->UnregisterCreator(Kind::kLight));
  EXPECT_EQ(factory->FindCreatorByKind(Kind::kLight), nullptr);
  EXPECT_TRUE(factory->RegisterCreator(light));
}

// Creators are found by the class path's byte sum alone: two registered
// paths with the same sum would resolve to the first creator. The paths
// the layout system knows must therefore all have different sums.
TEST(LayoutClassPathTest, EveryKindsClassPathHasItsOwnByteSum) {
  std::set<std::int32_t> sums;
  int paths = 0;
  for (std::int32_t kind = 0; kind <= 21; ++kind) {
    const char* path = Lay::BaseObjectClassPath(kind);
    if (path == nullptr) continue;
    ++paths;
    EXPECT_TRUE(sums.insert(Lay::LayoutClassCode(path)).second) << path;
    EXPECT_EQ(std::string(path), LayoutFiles::BaseObjectClassPath(kind)) << "the writer names the same class";
  }
  EXPECT_EQ(paths, 19);
  // The creators' own table is the one the core names.
  for (const L::BaseObjectKindInfo& info : L::kBaseObjectKinds)
    EXPECT_STREQ(Lay::BaseObjectClassPath(static_cast<std::int32_t>(info.type)), info.classPath);
  // Nor may a kind's path share its sum with a record class the core reads.
  for (const char* core : {Lay::ClassPath::kRoot, Lay::ClassPath::kBaseObject, Lay::ClassPath::kInstance,
                           Lay::ClassPath::kSharedFolder, Lay::ClassPath::kDivideMap,
                           Lay::ClassPath::kSettings, Lay::ClassPath::kDrawEnv, Lay::ClassPath::kPrt})
    EXPECT_EQ(sums.count(Lay::LayoutClassCode(core)), 0u) << core;
  EXPECT_EQ(Lay::LayoutClassCode("BaseObjects/Null/NullBaseObject"), 2987);
  EXPECT_EQ(Lay::LayoutClassCode("BaseObjects/Camera/CameraBaseObject"), 3335);
}

struct WorldLog : L::ILayoutWorldListener {
  std::vector<std::string> log;
  L::ILayoutWorld* destroyDuring = nullptr;
  L::ILayoutManager* other = nullptr;
  bool destroyResult = true;
  void OnPreUpdate(YORB::Ulka::Engine::Common::FrameTicks) override { log.push_back("pre"); }
  void OnPostUpdate(YORB::Ulka::Engine::Common::FrameTicks) override { log.push_back("post"); }
  void OnDestroyLayoutManager(L::ILayoutWorld* world, L::ILayoutManager*) override {
    log.push_back("destroy");
    if (destroyDuring != nullptr && other != nullptr) destroyResult = world->DestroyLayoutManager(other);
  }
};

TEST_F(LayoutFixture, TheWorldKeepsItsManagersAndListeners) {
  L::ILayoutWorld* world = LayApi::GetLayoutWorld();
  L::ILayoutManager* a = Load(LayoutFiles::LayoutWriter().Write());
  L::ILayoutManager* b = Load(LayoutFiles::LayoutWriter().Write());
  L::ILayoutManager* c = Load(LayoutFiles::LayoutWriter().Write());
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  EXPECT_EQ(world->GetLayoutManagerCount(), 3);
  EXPECT_EQ(world->FindLayoutManagerById(b->GetLayoutId()), b);
  std::uint32_t ids[3] = {0, 0, 0xABCDu};
  world->GetLayoutIds(ids, 2);
  EXPECT_EQ(ids[0], a->GetLayoutId());
  EXPECT_EQ(ids[1], b->GetLayoutId());
  EXPECT_EQ(ids[2], 0xABCDu);  // past the capacity: untouched
  // Destroying one moves the last into its place.
  EXPECT_TRUE(world->DestroyLayoutManager(a));
  EXPECT_EQ(world->GetLayoutManager(0), c);
  EXPECT_EQ(world->IndexOfLayoutManager(a), -1);
  EXPECT_FALSE(world->DestroyLayoutManager(a));
  // Listeners: no duplicates, no null; the last takes a removed one's place.
  WorldLog one;
  WorldLog two;
  EXPECT_FALSE(world->AddWorldListener(nullptr));
  EXPECT_TRUE(world->AddWorldListener(&one));
  EXPECT_TRUE(world->AddWorldListener(&one));
  EXPECT_TRUE(world->AddWorldListener(&two));
  world->Update(YORB::Ulka::Engine::Common::FrameTicks(1));
  EXPECT_EQ(one.log, (std::vector<std::string>{"pre", "post"}));
  // A listener that destroys a manager while all are destroyed gets false.
  one.destroyDuring = world;
  one.other = b;
  world->DestroyAllLayoutManagers();
  EXPECT_FALSE(one.destroyResult);
  EXPECT_EQ(world->GetLayoutManagerCount(), 0);
  EXPECT_EQ(world->CreateLayoutManager() != nullptr, true);
  EXPECT_TRUE(world->RemoveWorldListener(&one));
  EXPECT_FALSE(world->RemoveWorldListener(&one));
  world->ClearWorldListeners();
}

TEST_F(LayoutFixture, ATimeSourceNotOwnedOutlivesTheWorld) {
  struct Source : L::ILayoutWorldGlobalTime {
    std::int64_t time = 40;
    YORB::Ulka::Engine::Common::FrameTicks GetTime() const override {
      return YORB::Ulka::Engine::Common::FrameTicks(time);
    }
    void Advance(YORB::Ulka::Engine::Common::FrameTicks step) override { time += step.GetTicks(); }
  } source;
  LayApi::GetLayoutWorld()->SetGlobalTimeSource(&source, false);
  LayApi::GetLayoutWorld()->Update(YORB::Ulka::Engine::Common::FrameTicks(2));
  EXPECT_EQ(LayApi::GetLayoutWorld()->GetGlobalTime().GetTicks(), 42);
  LayApi::SetLayoutWorld(new (L::LayoutWorld::kCategory) L::LayoutWorld());
  EXPECT_EQ(source.time, 42);  // still alive
}

TEST_F(LayoutFixture, WindSourcesAreFoundOverEveryLayoutOfTheWorld) {
  LayoutFiles::LayoutWriter first;
  Place(first, Kind::kWind, "gust");
  LayoutFiles::LayoutWriter second;
  Place(second, Kind::kWind, "breeze");
  Place(second, Kind::kNull, "calm");
  ASSERT_NE(Load(first.Write()), nullptr);
  L::LayoutManager* other = Load(second.Write());
  ASSERT_NE(other, nullptr);
  ASSERT_NE(Lay::FindWindSource("breeze"), nullptr);
  EXPECT_EQ(Lay::FindWindSource("breeze")->GetLayoutManager(), other);
  EXPECT_NE(Lay::FindWindSource("gust"), nullptr);
  EXPECT_EQ(Lay::FindWindSource("calm"), nullptr);  // not a wind
  EXPECT_EQ(Lay::FindWindSource(nullptr), nullptr);
  // The layout under set-up is forgotten when that layout goes.
  LayApi::SetSetupLayoutManager(other);
  EXPECT_EQ(Lay::LayoutSystem::GetSetupLayoutManager(), other);
  LayApi::GetLayoutSystem()->DestroyLayoutManager(other);
  EXPECT_EQ(LayApi::GetSetupLayoutManager(), nullptr);
  EXPECT_EQ(Lay::FindWindSource("breeze"), nullptr);
}

TEST_F(LayoutFixture, DrawEnvironmentRecordsBecomeTheLayoutsDrawEnvironments) {
  LayoutFiles::LayoutWriter writer;
  const LayoutFiles::RecordRef field = writer.AddDrawEnv("field");
  const LayoutFiles::RecordRef cave = writer.AddDrawEnv("cave");
  LayoutFiles::Settings settings;
  settings.drawEnvs = {{7, field}, {9, cave}};
  writer.AddSettings(settings);
  writer.AddPrt();
  L::LayoutManager* manager = Load(writer.Write());
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->HasPrtData());
  ASSERT_EQ(manager->GetDrawEnvIdCount(), 2u);
  EXPECT_EQ(manager->GetDrawEnvId(1), 9u);
  EXPECT_EQ(manager->FindDrawEnvValue(9), manager->GetDrawEnvValue(1));
  EXPECT_EQ(manager->FindDrawEnvValue(8), nullptr);
  EXPECT_EQ(manager->GetDrawEnvValue(2), nullptr);
  const Lay::LayoutDrawEnvContainer* container = manager->GetDrawEnvContainer();
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->GetCount(), 2u);
  EXPECT_NE(container->FindByName("cave"), nullptr);
}

}  // namespace

namespace {

struct CountingDisplay : YORB::Ulka::Engine::Lay::Parvel::Display::NullDisplayManager {
  int* draws;
  explicit CountingDisplay(int* d) : draws(d) {}
  void Draw(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorld*) override { ++*draws; }
  void PostDraw(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorld*) override { ++*draws; }
};

TEST(LayoutServiceTest, RunsTheLayoutSystemInTheFrameworksStartAndShutdownOrder) {
  using namespace LayoutTesting;
  LayoutMemoryScope memory;
  int draws = 0;
  std::vector<std::string> log;
  Lay::API::LayoutService::Routines routines;
  routines.makeDisplayManager = [&]() -> Lay::Display::ILayoutDisplayManager* {
    log.push_back(LayApi::GetLayoutSystem() != nullptr ? "display after system" : "display first");
    return new CountingDisplay(&draws);
  };
  routines.registerDrawableFactory = [&](auto*) {
    log.push_back(LayApi::GetLayoutDisplayManager() != nullptr ? "factory after display" : "factory first");
  };
  Lay::API::LayoutService service(routines);
  service.CreateSystem(nullptr, 5);
  service.CreateDisplayManager();
  service.RegisterDrawableFactory(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"display after system", "factory after display"}));
  ASSERT_NE(LayApi::GetLayoutSystem(), nullptr);
  EXPECT_EQ(LayApi::GetLayoutWorld()->GetStartValue(), 5);
  // The "byl" factory is registered: a written layout loads from its bytes.
  auto* factory = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceManager::GetInstance()->GetFactory(
      LayResource::GetLayoutTypeCode());
  ASSERT_NE(factory, nullptr);
  const LayoutFiles::Bytes file = LayoutFiles::LayoutWriter().Write();
  ResourceNode* made = nullptr;
  ASSERT_TRUE(factory->Create(&made, LayResource::GetLayoutTypeCode(), "l", file.data(),
                              static_cast<std::uint32_t>(file.size()), nullptr));
  Held<ResourceNode> node(made);
  ASSERT_NE(LayApi::GetLayoutSystem()->CreateLayoutFromResource(node.Get(), nullptr), nullptr);
  // Steps: the frame's ticks, clamped to 32 bits, advance the world's time.
  YORB::Ulka::Engine::Common::FrameTicks ticks(std::int64_t{1} << 40);
  service.Update(ticks);
  EXPECT_EQ(LayApi::GetLayoutWorld()->GetGlobalTime().GetTicks(), std::numeric_limits<std::int32_t>::max());
  service.DrawDebug();
  EXPECT_EQ(draws, 2);
  service.Finalize();
  EXPECT_EQ(LayApi::GetLayoutWorld()->GetLayoutManagerCount(), 0);
  EXPECT_EQ(LayApi::GetLayoutWorld()->GetStartValue(), 0);
  service.DestroySystem();
  EXPECT_EQ(service.GetDestroyResult(), 0);
  EXPECT_EQ(LayApi::GetLayoutSystem(), nullptr);
  EXPECT_EQ(LayApi::GetLayoutDisplayManager(), nullptr);
  node = nullptr;
}

}  // namespace

namespace {

using LayoutTesting::LayoutFixture;

TEST_F(LayoutFixture, OutsideCodeFindsTheLayoutAtAPositionAndObjectsByRecord) {
  using namespace LayoutTesting;
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.blockCount = {2, 1, 2};
  writer.AddSettings(settings);
  const LayoutFiles::RecordRef marker = Place(writer, Lay::ObjectKind::kPositionMarker, "marker");
  L::LayoutManager* manager = Load(writer.Write());
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(LayApi::IsLayoutSystemAvailable());
  EXPECT_EQ(LayApi::FindLayoutManagerAt({50, 0, 150, 1}), manager);
  EXPECT_EQ(LayApi::FindLayoutManagerAt({-50, 0, 150, 1}), nullptr);
  const std::uint8_t* record = manager->GetImage().Base() + writer.RecordOffset(marker);
  EXPECT_EQ(LayApi::FindLayoutObject(Lay::ObjectKind::kPositionMarker, record),
            nullptr);  // no layout under set-up
  LayApi::LayoutSetupScope scope(manager);
  L::ILayoutInstanceObject* found = LayApi::FindLayoutObject(Lay::ObjectKind::kPositionMarker, record);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->GetName(), "marker");
  EXPECT_EQ(LayApi::FindLayoutObject(Lay::ObjectKind::kCharacter, record), nullptr);
}

}  // namespace
