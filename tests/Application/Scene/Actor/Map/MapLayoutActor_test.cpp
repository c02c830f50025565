#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/MapObjectManager.h"
#include "tests/Application/Scene/Actor/Map/MapActorDoubles.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"
#include "tests/support/FrameUnitSteps.h"

namespace Application::Scene::Actor::Map::Test {

namespace L = Application::Scene::Actor::Map::Layout;
namespace M = Application::Scene::Actor::Map;
namespace R = Application::Scene::Actor::Map::Resource;
namespace {

using M::MapLayoutActor;
using M::MapLoadResult;

constexpr std::uint32_t kRegion = 7;
constexpr std::uint32_t kBrokenRegion = 9;
constexpr std::uint32_t kFieldKey = 0x100;
constexpr std::uint32_t kWeatherKey = 0x200;
constexpr std::uint32_t kLowKey = 0x300;
constexpr std::uint32_t kMissingKey = 0x500;

std::vector<Tools::MapData::RegionRecord> Regions() {
  Tools::MapData::RegionRecord a{kRegion, 1, 2, "region_a", {}};
  a.layouts = {
      {11, 8192, kFieldKey, 0, "a_fld"}, {3, 0, kWeatherKey, 0, "wtr_a3"}, {12, 4096, kLowKey, 0, "a_low"}};
  Tools::MapData::RegionRecord b{kBrokenRegion, 0, 0, "region_b", {}};
  b.layouts = {{21, 8192, kMissingKey, 0, "b_fld"}};
  return {a, b};
}

std::string NameOfKey(std::uint32_t key, void*) {
  switch (key) {
    case kFieldKey:
      return "a_fld";
    case kLowKey:
      return "a_low";
    case kMissingKey:
      return "b_fld";
    default:
      return "layout_" + std::to_string(key);
  }
}

std::vector<std::uint8_t> Word(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

class MapActorTest : public MapFixture {
 protected:
  MapActorTest() {
    services.nameOfKey = &NameOfKey;
    world = std::make_unique<L::TalmereLayoutWorld>(services);
    world->Initialize(files, graph);
    managers.weather = &weather;
    managers.mapObjectScene = &scene;
  }
  ~MapActorTest() override {
    map.reset();
    world.reset();
  }
  void WriteMap() {
    Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable(Regions()));
    const auto layout = Tools::MapData::WriteLayoutFile(
        {{"blk_a", "", 0}}, TestImage({Folder("blk_a", 0, 0, 64), Folder("blk_b", 64, 0, 64)}, true));
    Write(kFieldKey, layout);
    Write(kLowKey, layout);
  }
  void Make() { map = std::make_unique<MapLayoutActor>(*world, host, managers, &log); }
  // One scene frame in the order of the scene thread.
  void Frame() {
    files.Pump();
    map->OnDraw3DEnd();
    map->Update(TestSupport::FrameUnitStep(1.0f));
    map->OnUpdateEnd();
    map->RunFirstQueuePass();
    map->RunSecondQueuePass();
  }
  // Frames until the load result leaves pending; the frame count used.
  int FramesUntilSettled(int limit = 60) {
    for (int i = 0; i < limit; ++i) {
      Frame();
      if (map->GetLoadResult().state != MapLoadResult::State::kPending) return i + 1;
    }
    return limit;
  }
  void Send(std::int32_t code, const std::vector<std::uint8_t>& payload) {
    map->OnReceiveEvent(code, payload.data(), static_cast<std::uint32_t>(payload.size()));
  }
  void LoadRegion() {
    WriteMap();
    Make();
    Send(5, Word(kRegion | (1u << 16)));
    FramesUntilSettled();
  }
  std::vector<std::uint8_t> Query(float x, float z, std::uint32_t tag) {
    std::vector<std::uint8_t> payload(52, 0);
    const float p[4] = {x, 1.0f, z, 1.0f};
    std::memcpy(payload.data(), p, sizeof(p));
    std::memcpy(payload.data() + 48, &tag, 4);
    Send(28, payload);
    const SentEvent* answer = host.Last(28);
    return answer != nullptr ? answer->payload : std::vector<std::uint8_t>{};
  }

  HostDouble host;
  WeatherDouble weather;
  ObjectSceneDouble scene;
  M::MapActorManagers managers;
  std::unique_ptr<L::TalmereLayoutWorld> world;
  std::unique_ptr<MapLayoutActor> map;
};

TEST_F(MapActorTest, CommandsWaitForTheTableThenTheRegionLoadsAndLoadingEnds) {
  WriteMap();
  Make();
  EXPECT_EQ(MapLayoutActor::GetMapLayoutActor(), map.get());
  EXPECT_EQ(weather.calls, (std::vector<std::string>{"SetMode(3,0)", "SetClock(0,0)"}));
  EXPECT_EQ(weather.clock.seconds, 36000u);
  Send(5, Word(kRegion | (2u << 16)));
  // Nothing runs before the region table: the command stays queued.
  map->RunFirstQueuePass();
  map->RunSecondQueuePass();
  EXPECT_EQ(map->GetQueuedCommandCount(), 1u);
  EXPECT_TRUE(host.events.empty());

  int frames = 0;
  while (map->GetRegionManager() == nullptr && frames < 10) {
    Frame();
    ++frames;
  }
  ASSERT_NE(map->GetRegionManager(), nullptr);
  EXPECT_EQ(map->GetCurrentRegion(), kRegion);
  EXPECT_EQ(map->GetQueuedCommandCount(), 0u);
  EXPECT_EQ(map->GetRegionManager()->Layouts().size(), 2u);  // weather layouts go to the weather manager
  EXPECT_NE(std::find(weather.calls.begin(), weather.calls.end(), "ChangeRegion(7,2)"), weather.calls.end());

  FramesUntilSettled();
  EXPECT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady) << map->GetLoadResult().reason;
  Frame();
  const auto codes = host.Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 35), 1);
  EXPECT_EQ(host.LoadingFlags(), (std::vector<int>{1, 0}));
  EXPECT_TRUE(map->IsMapReady());
  EXPECT_EQ(map->GetLayoutManagerCount(false), 2u);
  EXPECT_NE(map->FindLayoutByName("a_fld"), nullptr);
}

// The region table's copy for the element (event 37, one record a layout)
// goes before event 35; a refused event is sent again the next frame.
TEST_F(MapActorTest, TheRegionCopyAndEventThirtyFiveAreRetriedWhenTheQueueRefusesThem) {
  WriteMap();
  Make();
  host.accept = false;
  Frame();
  Frame();
  host.accept = true;
  Frame();
  Frame();
  EXPECT_EQ(host.Codes(), (std::vector<std::int32_t>{37, 37, 37, 37, 35}));
  struct Entry {
    std::uint32_t region;
    std::int32_t id;
    std::int32_t kind;
    std::uint32_t link;
    std::string name;
  };
  std::vector<std::tuple<std::uint32_t, std::int32_t, std::int32_t, std::uint32_t, std::string>> entries;
  for (const auto& event : host.events) {
    if (event.code != 37) continue;
    ASSERT_EQ(event.payload.size(), MapLayoutActor::kRegionEntrySize);
    Entry entry{};
    std::memcpy(&entry.region, event.payload.data(), 4);
    std::memcpy(&entry.id, event.payload.data() + 4, 4);
    std::memcpy(&entry.kind, event.payload.data() + 8, 4);
    std::memcpy(&entry.link, event.payload.data() + 12, 4);
    entry.name = reinterpret_cast<const char*>(event.payload.data() + 16);
    entries.emplace_back(entry.region, entry.id, entry.kind, entry.link, entry.name);
  }
  std::sort(entries.begin(), entries.end());
  using E = decltype(entries)::value_type;
  std::vector<E> expected{E{kRegion, 3, 0, kWeatherKey, "wtr_a3"}, E{kRegion, 11, 8192, kFieldKey, "a_fld"},
                          E{kRegion, 12, 4096, kLowKey, "a_low"},
                          E{kBrokenRegion, 21, 8192, kMissingKey, "b_fld"}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
}

// A queue that takes only some of the copy: the rest follows, none twice.
TEST_F(MapActorTest, ARegionCopyCutByAFullQueueGoesOnWhereItStopped) {
  WriteMap();
  Make();
  host.acceptLimit = 2;
  Frame();
  Frame();
  host.acceptLimit = -1;
  Frame();
  EXPECT_EQ(host.Codes(), (std::vector<std::int32_t>{37, 37, 37, 37, 35}));
}

TEST_F(MapActorTest, SetLoadModeResults) {
  WriteMap();
  Make();
  using Mode = Application::Scene::Interfaces::MapLoadMode;
  using Change = MapLayoutActor::LoadChange;
  constexpr Mode kR = Mode::kRegion, kD = Mode::kDirect, kC = Mode::kCut;
  struct Case {
    const char* what;
    Mode from;
    Mode to;
    std::uint32_t region;
    void (*lists)(M::Instance::DisableObjectManager&);
    Change result;
    Mode modeAfter;
  };
  auto none = [](M::Instance::DisableObjectManager&) {};
  auto model = [](M::Instance::DisableObjectManager& d) { d.DisableModel("a_fld", 2, "rock"); };
  auto object = [](M::Instance::DisableObjectManager& d) { d.DisableBaseObject("a_fld", 2, "rock"); };
  auto kind = [](M::Instance::DisableObjectManager& d) { d.DisableKind(2); };
  auto layout = [](M::Instance::DisableObjectManager& d) { d.AddLayout("a_fld"); };
  const Case cases[] = {
      {"region mode, same region", kR, kR, 0, none, Change::kNone, kR},
      {"region mode, other region", kR, kR, kRegion, none, Change::kOtherRegion, kR},
      {"direct mode, other region", kR, kD, kRegion, none, Change::kOtherRegion, kD},
      {"cut entered, same region, empty lists", kR, kC, 0, none, Change::kHoldBlocks, kC},
      {"cut kept, same region", kC, kC, 0, none, Change::kHoldBlocks, kC},
      {"cut entered, model list", kR, kC, 0, model, Change::kRestartStreaming, kC},
      {"cut entered, object list", kD, kC, 0, object, Change::kRestartStreaming, kC},
      {"cut entered, kind list", kR, kC, 0, kind, Change::kReloadRegion, kC},
      {"cut entered, layout list", kR, kC, 0, layout, Change::kReloadRegion, kC},
      {"cut entered, other region", kR, kC, kRegion, none, Change::kReloadRegion, kC},
      {"cut left, same region, empty lists", kC, kR, 0, none, Change::kRefreshBlocks, kD},
      {"cut left with a model list", kC, kR, 0, model, Change::kRestartStreaming, kD},
      {"cut left with a layout list", kC, kD, 0, layout, Change::kReloadRegion, kD},
  };
  for (const Case& c : cases) {
    map->GetDisableObjects()->ClearAll();
    // Enter "from" with the saved mode 1 (direct) underneath a cut.
    map->SetLoadMode(kD, 0);  // leaves a cut of the case before
    map->SetLoadMode(kD, 0);
    if (c.from == kC) map->SetLoadMode(kC, 0);
    if (c.from == kR) map->SetLoadMode(kR, 0);
    c.lists(*map->GetDisableObjects());
    EXPECT_EQ(map->SetLoadMode(c.to, c.region), c.result) << c.what;
    EXPECT_EQ(map->GetLoadMode(), c.modeAfter) << c.what;
    if (c.from == kC && c.to != kC)
      EXPECT_EQ(map->GetDisableObjects()->ModelCount(), 0u) << c.what << ": restored";
  }
  // Two cut set-ups in a row, then the end of the cut: back to the mode
  // before the first one, not stuck in cut mode.
  map->GetDisableObjects()->ClearAll();
  map->SetLoadMode(kR, 0);
  map->SetLoadMode(kC, 0);
  EXPECT_EQ(map->SetLoadMode(kC, 0), Change::kHoldBlocks);
  EXPECT_EQ(map->SetLoadMode(kR, 0), Change::kRefreshBlocks);
  EXPECT_EQ(map->GetLoadMode(), Application::Scene::Interfaces::MapLoadMode::kRegion);
}

TEST_F(MapActorTest, CutModeOnTheLoadedRegionKeepsOrReloadsIt) {
  WriteMap();
  Make();
  Send(5, Word(kRegion));
  FramesUntilSettled();
  ASSERT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady) << map->GetLoadResult().reason;
  auto* manager = map->GetRegionManager();
  map->SetLinkEnabled(false);
  // Entering cut mode with empty lists keeps the region: every layout busy again.
  map->ChangeRegion(kRegion, 0, Application::Scene::Interfaces::MapLoadMode::kCut);
  EXPECT_EQ(map->GetRegionManager(), manager);
  for (auto* layout : manager->Layouts()) EXPECT_TRUE(layout->IsBusy());
  EXPECT_TRUE(map->IsLoading());
  // Leaving it with a kind list unloads and reloads the region.
  map->GetDisableObjects()->DisableKind(2);
  map->ChangeRegion(kRegion, 0, Application::Scene::Interfaces::MapLoadMode::kRegion);
  EXPECT_EQ(map->GetLoadMode(), Application::Scene::Interfaces::MapLoadMode::kRegion);
  EXPECT_EQ(map->GetDisableObjects()->KindCount(), 0u);  // RestoreAfterCut cleared the lists
  EXPECT_EQ(map->GetPendingRegion(), kRegion);
  map->RunFirstQueuePass();
  EXPECT_EQ(map->GetRegionManager(), nullptr);
  map->RunSecondQueuePass();
  EXPECT_NE(map->GetRegionManager(), nullptr);
}

TEST_F(MapActorTest, ReloadingALayoutUnloadsFirstAndLoadsAfterTheFlush) {
  WriteMap();
  Make();
  Frame();
  Frame();  // the table arrives
  Send(15, Word(kFieldKey));
  Frame();
  L::TalmereLayoutManager* first = map->GetMainLayout();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(map->GetLoadMode(), Application::Scene::Interfaces::MapLoadMode::kDirect);
  FramesUntilSettled();
  EXPECT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady) << map->GetLoadResult().reason;
  const int startsBefore = files.starts;
  Send(15, Word(kFieldKey));
  map->RunFirstQueuePass();
  EXPECT_EQ(map->GetMainLayout(), nullptr);  // first pass: gone
  EXPECT_EQ(world->Layouts().size(), 0u);
  map->RunSecondQueuePass();
  ASSERT_NE(map->GetMainLayout(), nullptr);  // second pass: loading again
  EXPECT_EQ(world->Layouts().size(), 1u);
  FramesUntilSettled();
  EXPECT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady);
  EXPECT_GT(files.starts, startsBefore);  // the flushed file was read again
  // LoadLayout announces the load twice, the end once per load.
  EXPECT_EQ(host.LoadingFlags(), (std::vector<int>{1, 1, 0, 1, 1, 0}));
}

TEST_F(MapActorTest, TimeLineCommandNamesLiveLayoutsAndBlocksByTheirLowIdBits) {
  LoadRegion();
  ASSERT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady);
  L::TalmereLayoutManager* field = map->FindRegionLayout("a_fld");
  ASSERT_NE(field, nullptr);
  host.hasFocus = true;
  host.focus = host.camera = {10, 5, 10};
  for (int i = 0; i < 20 && field->Blocks().List().empty(); ++i) Frame();
  ASSERT_FALSE(field->Blocks().List().empty());
  auto command = [&](std::uint32_t layout, std::uint32_t block, std::uint32_t handle, std::uint32_t code) {
    std::vector<std::uint8_t> payload(16, 0);
    payload[0] = static_cast<std::uint8_t>(layout);
    payload[1] = static_cast<std::uint8_t>(layout >> 8);
    payload[2] = static_cast<std::uint8_t>(block);
    payload[3] = static_cast<std::uint8_t>(block >> 8);
    std::memcpy(payload.data() + 4, &handle, 4);
    std::memcpy(payload.data() + 12, &code, 4);
    Send(27, payload);
  };
  const auto id = static_cast<std::uint32_t>(field->GetLayoutId());
  command(id, 0, 77, 109);
  ASSERT_EQ(host.timeLineCommands.size(), 1u);
  EXPECT_EQ(host.timeLineCommands[0].layout, field);
  EXPECT_EQ(host.timeLineCommands[0].block, nullptr);
  EXPECT_EQ(host.timeLineCommands[0].handle, 77u);
  EXPECT_EQ(host.timeLineCommands[0].code, 109u);
  const auto& block = field->Blocks().List().front();
  command(id, static_cast<std::uint32_t>(block->GetBlockId()), 5, 110);
  ASSERT_EQ(host.timeLineCommands.size(), 2u);
  EXPECT_EQ(host.timeLineCommands[1].block, block.get());
  command(id, 0xFFFF, 5, 110);  // no live block of that id
  command(0xFFFF, 0, 5, 110);   // no live layout of that id
  EXPECT_EQ(host.timeLineCommands.size(), 2u);
}

TEST_F(MapActorTest, TwoLoadsOfOneSlotInAFrameKeepOnlyTheLast) {
  WriteMap();
  Make();
  Frame();
  Frame();
  Send(15, Word(kFieldKey));
  Send(15, Word(0x150));  // another main-slot layout, queued in the same frame
  Frame();
  ASSERT_NE(map->GetMainLayout(), nullptr);
  EXPECT_EQ(map->GetMainLayout()->GetFileKey(), 0x150u);
  EXPECT_EQ(world->Layouts().size(), 1u);  // the first is not left behind in the world
  map.reset();
  EXPECT_TRUE(world->Layouts().empty());
}

// The slots remember the ids they were loaded with: a file the next region
// names as another kind (here the field layout's file is region 9's low
// layout) still leaves from its own slot, and every layout made for the
// actor (any slot, key 0, or made through the world directly) goes with
// it; a layout left in the world would call the destroyed actor when the
// world is finalised.
TEST_F(MapActorTest, EveryLayoutTheActorLoadedLeavesWithItWhateverItsKindBecame) {
  std::vector<Tools::MapData::RegionRecord> regions = Regions();
  regions[1].layouts = {{21, 4096, kFieldKey, 0, "b_low"}};
  Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable(regions));
  const auto layout =
      Tools::MapData::WriteLayoutFile({{"blk_a", "", 0}}, TestImage({Folder("blk_a", 0, 0, 64)}, true));
  Write(kFieldKey, layout);
  Write(kLowKey, layout);
  Make();
  Frame();
  Frame();  // the table arrives
  Send(15, Word(kLowKey));
  Send(15, Word(kFieldKey));  // a field layout while no region is loaded
  Send(15, Word(0));          // key 0: no name, the main slot
  Frame();
  L::TalmereLayoutManager* low = map->GetLowLayout();
  ASSERT_NE(low, nullptr);
  ASSERT_NE(map->GetMainLayout(), nullptr);
  EXPECT_EQ(map->GetMainLayout()->GetFileKey(), 0u);
  Send(15, Word(kFieldKey));
  Frame();
  ASSERT_NE(map->GetMainLayout(), nullptr);
  EXPECT_EQ(map->GetMainLayout()->GetFileKey(), kFieldKey);
  world->CreateLayout(kFieldKey, R::kKindField);  // made for the actor outside its slots
  Send(5, Word(kBrokenRegion));                   // region 9 names the field file a low layout
  FramesUntilSettled();
  ASSERT_EQ(map->GetCurrentRegion(), kBrokenRegion);
  ASSERT_NE(map->GetMainLayout(), nullptr);
  ASSERT_EQ(map->GetLowLayout(), low);
  map.reset();
  EXPECT_TRUE(world->Layouts().empty());
  world->Finalize();
}

TEST_F(MapActorTest, PositionQueryAnswersInEveryCase) {
  WriteMap();
  Make();
  Frame();
  Frame();
  auto result = [](const std::vector<std::uint8_t>& a) { return a.size() == 60 ? a[56] : 255; };
  auto a = Query(10, 10, 0xABCD);
  EXPECT_EQ(result(a), 3);  // no region
  Send(5, Word(kRegion));
  map->RunFirstQueuePass();
  a = Query(10, 10, 1);
  EXPECT_EQ(result(a), 12);  // pending: not ready
  float echoed[4];
  std::memcpy(echoed, a.data(), 16);
  EXPECT_EQ(echoed[0], 10.0f);
  EXPECT_EQ(a[16], 0);  // empty name
  map->RunSecondQueuePass();
  FramesUntilSettled();
  a = Query(1000, 1000, 2);
  EXPECT_EQ(result(a), 7);  // outside every block
  a = Query(10, 10, 0x12345678);
  ASSERT_EQ(result(a), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(a.data() + 16), "a_fld");
  std::uint32_t tag = 0;
  std::memcpy(&tag, a.data() + 48, 4);
  EXPECT_EQ(tag, 0x12345678u);
  EXPECT_EQ(a[52] | (a[53] << 8), 11);  // the region table's id of a_fld
  // A short query is refused, not read past its end.
  const std::size_t before = host.events.size();
  Send(28, std::vector<std::uint8_t>(20, 0));
  EXPECT_EQ(host.events.size(), before);
}

TEST_F(MapActorTest, TrackedPointsAreLimitedAndIdsKeepCounting) {
  LoadRegion();
  ASSERT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady);
  EXPECT_EQ(map->AddTrackedPoint("nowhere", {}, 64), MapLayoutActor::kTrackNoLayout);
  std::int32_t last = 0;
  for (int i = 0; i < 32; ++i) last = map->AddTrackedPoint("a_fld", {}, 5000.0f);
  EXPECT_EQ(last, 32);
  EXPECT_EQ(map->GetTrackedPoints().back().radius, 1024.0f);  // clamped
  EXPECT_EQ(map->AddTrackedPoint("a_fld", {}, 64), MapLayoutActor::kTrackTooMany);
  EXPECT_TRUE(map->RemoveTrackedPoint(5));
  EXPECT_FALSE(map->RemoveTrackedPoint(5));
  EXPECT_EQ(map->AddTrackedPoint("a_low", {}, 5000.0f), 33);
  EXPECT_EQ(map->GetTrackedPoints().back().radius, 5000.0f);  // low layouts reach 10000
}

TEST_F(MapActorTest, DistancesClampAndTheLowNearDistanceRestores) {
  Make();
  float d = 5000.0f;
  EXPECT_FALSE(MapLayoutActor::ClampDistance(d, false));
  EXPECT_EQ(d, 1024.0f);
  d = 5000.0f;
  EXPECT_TRUE(MapLayoutActor::ClampDistance(d, true));
  d = 3.0f;
  EXPECT_FALSE(MapLayoutActor::ClampDistance(d, true));
  EXPECT_EQ(d, 32.0f);
  struct Case {
    float saved;
    float distance;
    float expected;
  };
  for (const Case& c : {Case{300, 100, 95}, Case{50, 100, 50}, Case{300, 3, 1}}) {
    host.lowNear = c.saved;
    map->SetLowNearDistance(c.distance);
    EXPECT_EQ(host.lowNear, c.expected) << c.saved << " " << c.distance;
    map->SetLowNearDistance(0.0f);
    EXPECT_EQ(host.lowNear, c.saved);
  }
  map->SetDrawDistance(5000.0f, true);
  EXPECT_EQ(map->GetFarDistance(), 1024.0f);
  EXPECT_EQ(map->GetDefaultFarDistance(), 1024.0f);
}

TEST_F(MapActorTest, MissingRefusedOrFailingMapsEndFailedWithTheCauseNamed) {
  struct Case {
    const char* what;
    bool writeTable;
    std::vector<std::uint8_t> table;
    std::uint32_t region;
    const char* named;
  };
  auto broken = Tools::MapData::WriteRegionTable(Regions());
  broken[0] = 'X';
  const Case cases[] = {
      {"table missing", false, {}, kRegion, "03C00000"},
      {"table refused", true, broken, kRegion, "03C00000"},
      {"region not in the table", true, Tools::MapData::WriteRegionTable(Regions()), 77, "region 77"},
      {"every map layout fails", true, Tools::MapData::WriteRegionTable(Regions()), kBrokenRegion,
       "00000500"},
  };
  for (const Case& c : cases) {
    map.reset();
    std::filesystem::remove(FileOfKey(folder.Path(), R::kRegionTableFileKey));
    if (c.writeTable) Write(R::kRegionTableFileKey, c.table);
    log.messages.clear();
    Make();
    Send(5, Word(c.region));
    const int frames = FramesUntilSettled(20);
    const MapLoadResult result = map->GetLoadResult();
    EXPECT_EQ(result.state, MapLoadResult::State::kFailed) << c.what;
    EXPECT_LT(frames, 10) << c.what;
    EXPECT_NE(result.reason.find(c.named), std::string::npos) << c.what << ": " << result.reason;
    Frame();
    Frame();
    const auto logged = std::count_if(log.messages.begin(), log.messages.end(), [](const std::string& m) {
      return m.rfind("map load failed", 0) == 0;
    });
    EXPECT_EQ(logged, 1) << c.what;
  }
}

TEST_F(MapActorTest, AWorldWithoutLoaderFailsAtOnce) {
  L::TalmereLayoutWorld bare(services);
  MapLayoutActor actor(bare, host, managers, &log);
  actor.Update(TestSupport::FrameUnitStep(1.0f));
  const MapLoadResult result = actor.GetLoadResult();
  EXPECT_EQ(result.state, MapLoadResult::State::kFailed);
  EXPECT_NE(result.reason.find("no map resource loader"), std::string::npos);
}

TEST_F(MapActorTest, ShortPayloadsAreRefusedAndTimesAreReadFieldByField) {
  Make();
  Send(5, {1, 0});
  EXPECT_EQ(map->GetQueuedCommandCount(), 0u);
  Send(5, Word(kRegion));
  EXPECT_EQ(map->GetQueuedCommandCount(), 1u);
  Send(3, {});
  Send(108, Word(1));
  Send(20, Word(1));
  EXPECT_EQ(map->GetQueuedCommandCount(), 1u);
  weather.calls.clear();
  Send(83, std::vector<std::uint8_t>(8, 0));
  Send(103, std::vector<std::uint8_t>(8, 0));
  Send(27, std::vector<std::uint8_t>(12, 0));
  EXPECT_TRUE(weather.calls.empty());
  std::vector<std::uint8_t> time = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};  // 2^32 seconds
  const float half = 0.5f;
  time.resize(12);
  std::memcpy(time.data() + 8, &half, 4);
  Send(85, time);
  EXPECT_EQ(weather.fixed.seconds, 1ull << 32);
  EXPECT_EQ(weather.fixed.fraction, 0.5f);
  std::vector<std::uint8_t> vector(12);
  const float v[3] = {1, 2, 3};
  std::memcpy(vector.data(), v, 12);
  Send(105, vector);
  EXPECT_EQ(weather.vectorB, (std::vector<float>{1, 2, 3}));
  Send(36, {1});
  EXPECT_TRUE(map->GetLoadingFlag());
}

TEST(WeatherTime, SumsInSixtyFourBits) {
  struct Case {
    std::int32_t d, h, m, s;
  };
  for (const Case& c : {Case{0, 10, 0, 0}, Case{1, 0, 0, 5}, Case{30000, 23, 59, 59}, Case{99999, 0, 0, 0}}) {
    const double reference = ((static_cast<double>(c.d) * 24 + c.h) * 60 + c.m) * 60 + c.s;
    const M::WeatherTime time(c.d, c.h, c.m, c.s, 0.25f);
    EXPECT_EQ(static_cast<double>(time.seconds), reference) << c.d;
    EXPECT_EQ(time.fraction, 0.25f);
  }
  EXPECT_EQ(M::WeatherTime(0, 0, 0, -5, 0.0f).seconds, 0u);
}

TEST_F(MapActorTest, TriggerKeysUseFullIdsAndListenersReachEveryBox) {
  Make();
  BoxDouble a("box_a");
  BoxDouble b("box_b");
  auto& events = map->GetTriggerBoxEvents();
  ASSERT_NE(map->GetMapObjectManager(), nullptr);  // already a listener
  EXPECT_EQ(events.GetListenerCount(), 1u);
  // Block 1 and block 65,537 share their low 16 bits; both stay registered.
  const std::uint32_t first = map->RegisterTriggerBoxes(3, 1, {&a});
  const std::uint32_t second = map->RegisterTriggerBoxes(3, 65537, {&b});
  EXPECT_NE(first, second);
  EXPECT_EQ(events.GetRegisteredCount(), 2u);
  EXPECT_EQ(a.listeners.size(), 1u);
  EXPECT_EQ(b.listeners.size(), 1u);
  // A listener made later reaches the boxes already registered.
  {
    M::Listener::TriggerBoxEventListener late;
    EXPECT_EQ(a.listeners.size(), 2u);
    EXPECT_EQ(b.listeners.size(), 2u);
  }
  EXPECT_EQ(a.listeners.size(), 1u);
  // Registering the same block again drops its old boxes first; a box
  // already registered elsewhere is not registered twice.
  const std::uint32_t again = map->RegisterTriggerBoxes(3, 1, {&a, &b});
  EXPECT_EQ(events.GetRegisteredCount(), 2u);
  map->UnregisterTriggerBoxes(first);  // stale handle: nothing
  EXPECT_EQ(events.GetRegisteredCount(), 2u);
  map->UnregisterTriggerBoxes(again);
  EXPECT_EQ(events.GetRegisteredCount(), 1u);
  EXPECT_TRUE(a.listeners.empty());
  EXPECT_EQ(b.listeners.size(), 1u);
  map->UnregisterTriggerBoxes(0);
  map->UnregisterTriggerBoxes(second);  // the boxes go before the map
}

std::vector<std::uint8_t> CreateRecord(std::uint32_t id, std::int32_t group, const char* layout) {
  std::vector<std::uint8_t> record(40, 0);
  std::memcpy(record.data(), &id, 4);
  std::memcpy(record.data() + 4, &group, 4);
  std::memcpy(record.data() + 8, layout, std::strlen(layout));
  return record;
}

std::vector<std::uint8_t> Command(std::uint32_t id, std::uint32_t code, std::uint32_t key, std::int32_t arg1,
                                  std::int32_t arg2) {
  M::Instance::MapObjectMessage message;
  message.word0 = id << 1;
  message.code = code;
  message.key = key;
  message.result1 = static_cast<std::uint32_t>(arg1);
  message.result2 = static_cast<std::uint32_t>(arg2);
  const auto bytes = message.Bytes();
  return {bytes.begin(), bytes.end()};
}

std::uint32_t WordAt(const SentEvent* e, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, e->payload.data() + at, 4);
  return v;
}

TEST_F(MapActorTest, MapObjectStoresACommandAndAppliesItAfterBinding) {
  Make();
  L::TalmereLayoutManager layout(services, 70000);
  BoxDouble member("tl_1");
  BoxDouble box("tbox_1");
  TimeLineDouble timeLine;
  scene.members = {{5, "tl_1", &member}, {6, "tbox_1", &box}};
  scene.timeLines = {&timeLine};
  Send(29, CreateRecord(3, 42, "_dummy"));
  ASSERT_NE(host.Last(29), nullptr);
  EXPECT_EQ(WordAt(host.Last(29), 0), 6u);
  EXPECT_EQ(WordAt(host.Last(29), 4), 0u);
  Send(29, CreateRecord(3, 7, "other"));
  EXPECT_EQ(WordAt(host.Last(29), 4), 6u);  // id in use: refused
  auto* object = map->GetMapObjectManager()->FindById(3);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetGroupName(), "isgrp_000042");
  // The map actor, its object manager and its objects share the command root.
  const std::vector<const M::CommandParam*> roots = {
      dynamic_cast<const M::CommandParam*>(map.get()),
      dynamic_cast<const M::CommandParam*>(map->GetMapObjectManager()),
      dynamic_cast<const M::CommandParam*>(object)};
  for (const M::CommandParam* root : roots) EXPECT_NE(dynamic_cast<const M::MapCommand*>(root), nullptr);
  EXPECT_EQ(M::Instance::MapObject::GetGroupNumber("isgrp_000042"), 42);
  EXPECT_EQ(M::Instance::MapObject::GetGroupNumber("unit_000042"), 0);

  Send(34, Command(3, 109, 5, 10, 0));  // member not bound yet: stored, no answer
  EXPECT_EQ(host.Last(34), nullptr);
  Send(34, Command(9, 110, 5, 0, 0));  // unknown map object: sent back with result 2
  ASSERT_NE(host.Last(34), nullptr);
  EXPECT_EQ(WordAt(host.Last(34), 44), 2u);

  map->GetMapObjectManager()->BindLayout(layout, nullptr);
  ASSERT_NE(host.Last(31), nullptr);
  EXPECT_EQ(WordAt(host.Last(31), 4), 0u);
  EXPECT_TRUE(timeLine.calls.empty());
  map->GetMapObjectManager()->UpdateAll();
  EXPECT_EQ(timeLine.calls, (std::vector<std::string>{"Stop", "Play(10,-1)"}));
  EXPECT_EQ(WordAt(host.Last(34), 4), 109u);
  const std::size_t answers = host.events.size();
  map->GetMapObjectManager()->UpdateAll();  // applied once
  EXPECT_EQ(host.events.size(), answers);
  // The time line stops: one finished report (113).
  timeLine.state = M::Instance::IMapTimeLine::kStateStopped;
  map->GetMapObjectManager()->UpdateAll();
  EXPECT_EQ(WordAt(host.Last(34), 4), 113u);
  // Trigger contacts of member boxes become event 33; continuing contacts are
  // quiet in contact mode 3.
  map->GetMapObjectManager()->OnTriggerContact(0, nullptr, &box);
  EXPECT_EQ(WordAt(host.Last(33), 4), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(host.Last(33)->payload.data() + 12), "tbox_1");
  Send(33, Command(3, 0, 0, 0, 0));
  const std::size_t before = host.events.size();
  map->GetMapObjectManager()->OnTriggerContact(1, nullptr, &box);
  EXPECT_EQ(host.events.size(), before);
  // A by-key 116 answers the loop flag in result 2; the rest of result 2 is 0.
  timeLine.loop = true;
  Send(34, Command(3, 116, 5, 0, 0x7F7F7F7F));
  EXPECT_EQ(WordAt(host.Last(34), 48), 1u);
  // Unbinding from another block answers 5 and keeps the binding.
  map->GetMapObjectManager()->UnbindLayout(layout, nullptr);
  EXPECT_EQ(WordAt(host.Last(32), 4), 0u);
  EXPECT_FALSE(object->IsBound());
}

TEST_F(MapActorTest, MapObjectsBindAndUnbindAsTheirLayoutsInstancesComeAndGo) {
  LoadRegion();
  ASSERT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady);
  BoxDouble member("tl_1");
  scene.members = {{5, "tl_1", &member}};
  Send(29, CreateRecord(4, 42, "a_fld"));
  auto* object = map->GetMapObjectManager()->FindById(4);
  ASSERT_NE(object, nullptr);
  const L::TalmereLayoutManager* field = map->FindRegionLayout("a_fld");
  ASSERT_NE(field, nullptr);
  map->OnInstancesBuilt(field->GetLayoutId(), 0);
  ASSERT_TRUE(object->IsBound());
  EXPECT_EQ(object->GetBoundLayoutId(), field->GetLayoutId());
  EXPECT_EQ(WordAt(host.Last(31), 4), 0u);
  // Another block of the layout going does not unbind it.
  map->OnInstancesCleared(field->GetLayoutId(), 99);
  EXPECT_TRUE(object->IsBound());
  // Unloading the region clears the resident instances: unbound (event 32, 0).
  Send(8, Word(kRegion));
  map->RunFirstQueuePass();
  map->RunSecondQueuePass();
  EXPECT_FALSE(object->IsBound());
  EXPECT_EQ(WordAt(host.Last(32), 4), 0u);
}

TEST_F(MapActorTest, DestructionUnloadsAndClearsTheCurrentActor) {
  LoadRegion();
  ASSERT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady);
  EXPECT_FALSE(world->Layouts().empty());
  map.reset();
  EXPECT_EQ(MapLayoutActor::GetMapLayoutActor(), nullptr);
  EXPECT_TRUE(world->Layouts().empty());
}

// A region whose field layout has one block per streaming-mode case, each
// with its own area entries; the focus stands in the block of a case.
class FocusTest : public MapActorTest {
 protected:
  void WriteAreas() {
    Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable(Regions()));
    std::vector<Tools::MapData::DivideFolderRecord> folders;
    auto add = [&](const char* name, float x, std::vector<std::pair<std::string, std::string>> areas) {
      auto f = Folder(name, x, 0, 64);
      f.areas = std::move(areas);
      folders.push_back(f);
    };
    add("self_link", 0, {{"", "A"}});
    add("other_link", 100, {{"b_fld", "A"}});
    add("low_entry", 200, {{"a_low", ""}});
    add("no_entries", 300, {});
    Write(kFieldKey, Tools::MapData::WriteLayoutFile({}, TestImage(folders, true)));
    Write(kLowKey, Tools::MapData::WriteLayoutFile({}, TestImage({Folder("far", 5000, 5000, 64)}, true)));
  }
};

TEST_F(FocusTest, StreamingModeFollowsTheAreaEntriesOfTheFocusBlock) {
  WriteAreas();
  Make();
  Send(5, Word(kRegion));
  FramesUntilSettled();
  ASSERT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady) << map->GetLoadResult().reason;
  host.hasFocus = true;
  struct Case {
    float x;
    std::int32_t mode;
    const char* name;
  };
  for (const Case& c : {Case{10, 3, "LinkBlk"}, Case{110, 2, "Link&Find"}, Case{210, 1, "LinkBlkAll"},
                        Case{310, 4, "FindBlk"}}) {
    host.focus = {c.x, 5, 10};
    map->OnUpdateEnd();
    EXPECT_EQ(map->GetBlockStreamingMode(), c.mode) << c.name;
    EXPECT_STREQ(MapLayoutActor::GetLinkModeName(map->GetBlockStreamingMode()), c.name);
    EXPECT_EQ(map->GetBaseLayoutName(), "a_fld");
  }
  // Outside cut mode a cleared link flag gives FindBlk; in cut mode LinkOff
  // before any block search.
  host.focus = {10, 5, 10};
  map->SetLinkEnabled(false);
  map->OnUpdateEnd();
  EXPECT_EQ(map->GetBlockStreamingMode(), 4);
  map->SetLoadMode(Application::Scene::Interfaces::MapLoadMode::kCut, kRegion);
  map->OnUpdateEnd();
  EXPECT_EQ(map->GetBlockStreamingMode(), 6);
  EXPECT_EQ(map->GetCurrentLayout(), nullptr);
  EXPECT_STREQ(MapLayoutActor::GetLinkModeName(42), "None");
}

TEST_F(MapActorTest, OriginsCullDistancesAndDisableListsOfTheLoadedRegion) {
  LoadRegion();
  ASSERT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady);
  L::MapVector origin{9, 9, 9};
  EXPECT_TRUE(map->GetLayoutOriginByName("a_fld", origin));
  EXPECT_FALSE(map->GetLayoutOriginByName("none", origin));
  EXPECT_EQ(origin.x, 0.0f);
  const L::TalmereLayoutManager* field = map->FindRegionLayout("a_fld");
  const L::TalmereLayoutManager* low = map->FindRegionLowLayout();
  ASSERT_NE(field, nullptr);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(map->RegionLayoutIdOf(field), 11u);
  EXPECT_EQ(map->RegionLayoutIdOfLoaded(low->GetLayoutId()), 12u);
  EXPECT_EQ(map->RegionLayoutIdOfLoaded(-5), 0u);
  EXPECT_EQ(map->GetCullFar(field), 128.0f);
  EXPECT_EQ(map->GetCullFar(low), 2000.0f);
  EXPECT_EQ(map->ClampToCullNear(50.0f, low), 100.0f);
  EXPECT_EQ(map->ClampToCullFar(500.0f, nullptr), 500.0f);
  EXPECT_TRUE(map->SetLayoutDrawDistance("a_low", 9000.0f));
  EXPECT_EQ(map->GetLayoutFarDistance("a_low"), 9000.0f);
  EXPECT_FALSE(map->SetLayoutDrawDistance("none", 100.0f));
  // Disable lists: consulted only in cut mode.
  map->SetKindMask(0);
  EXPECT_TRUE(map->IsKindAllowed(2));
  map->SetLoadMode(Application::Scene::Interfaces::MapLoadMode::kCut, kRegion);
  EXPECT_FALSE(map->IsKindAllowed(2));
  map->SetKindMask(0x1FF);
  EXPECT_TRUE(map->IsKindAllowed(2));
  map->SetModelEntry(false, "a_fld", 2, "rock");
  map->SetModelEntry(false, "a_fld", 2, "rock");
  EXPECT_EQ(map->GetDisableObjects()->ModelCount(), 1u);
  map->SetModelEntry(true, "a_fld", 2, "rock");
  map->SetLayoutEntry(true, "a_fld");
  EXPECT_EQ(map->GetDisableObjects()->ModelCount(), 0u);
  EXPECT_EQ(map->GetDisableObjects()->LayoutCount(), 1u);
}

TEST(MapBoxQueries, AgainstDoubleReference) {
  const L::MapVector min{-1, 0, 2};
  const L::MapVector max{3, 4, 10};
  for (const L::MapVector& p :
       {L::MapVector{0, 1, 3}, L::MapVector{-5, 2, 4}, L::MapVector{10, -3, 20}, L::MapVector{3, 4, 10}}) {
    const double cx = std::clamp<double>(p.x, min.x, max.x);
    const double cy = std::clamp<double>(p.y, min.y, max.y);
    const double cz = std::clamp<double>(p.z, min.z, max.z);
    const double distance =
        std::sqrt((p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) + (p.z - cz) * (p.z - cz));
    const double diagonal = std::sqrt(4.0 * 4 + 4.0 * 4 + 8.0 * 8);
    const L::MapVector closest = MapLayoutActor::ClosestPointInBox(p, min, max);
    EXPECT_EQ(closest.x, cx);
    EXPECT_EQ(closest.z, cz);
    EXPECT_NEAR(MapLayoutActor::DistanceToBox(p, min, max), distance, 1e-5);
    EXPECT_NEAR(MapLayoutActor::DistanceToBoxPlusDiagonal(p, min, max), distance + diagonal, 1e-5);
  }
}

class WorldListenerDouble : public M::Listener::LayoutWorldListener {
 public:
  void OnPreUpdate(YORB::Ulka::Engine::Common::FrameTicks ticks) override {
    calls.push_back("pre " + std::to_string(ticks.GetTicks()));
  }
  void OnPostUpdate(YORB::Ulka::Engine::Common::FrameTicks ticks) override {
    calls.push_back("post " + std::to_string(ticks.GetTicks()));
  }
  std::vector<std::string> calls;
};

class SoundDouble : public M::IMapEnvironmentSound {
 public:
  void Update(YORB::Ulka::Engine::Common::FrameTicks ticks) override { lastTicks = ticks.GetTicks(); }
  void Add(L::IMapInstance* s) override { sounds.push_back(s); }
  void Remove(L::IMapInstance* s) override { std::erase(sounds, s); }
  std::vector<L::IMapInstance*> sounds;
  std::int64_t lastTicks = 0;
};

TEST_F(MapActorTest, FrameTellsTheWorldListenersAndManagersTheFrameTicks) {
  WriteMap();
  SoundDouble sound;
  managers.environmentSound = &sound;
  Make();
  WorldListenerDouble listener;
  world->AddListener(&listener);
  world->AddListener(&listener);  // once only
  Frame();
  EXPECT_TRUE(listener.calls.empty());  // nothing before the region table
  Frame();
  Frame();
  map->Update(TestSupport::FrameUnitStep(1.5f));  // 1.5 frame units of 1/30 s = 15,000 ticks
  ASSERT_GE(listener.calls.size(), 2u);
  EXPECT_EQ(listener.calls[listener.calls.size() - 2], "pre 15000");
  EXPECT_EQ(listener.calls.back(), "post 15000");
  EXPECT_EQ(sound.lastTicks, 15000);
  EXPECT_EQ(weather.lastTicks, 15000u);
  // The step is handed on as it came, also when it is no whole number of
  // frame units; a step back in time steps nothing.
  const struct {
    const char* name;
    std::int64_t ticks;
    std::int64_t handed;
  } steps[] = {
      {"a third of a frame unit and a tick", 3334, 3334}, {"one tick", 1, 1}, {"back in time", -5000, 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    map->Update(YORB::Ulka::Engine::Common::FrameTicks(step.ticks));
    EXPECT_EQ(listener.calls.back(), "post " + std::to_string(step.handed));
    EXPECT_EQ(sound.lastTicks, step.handed);
  }
  world->RemoveListener(&listener);
  BoxDouble emitter("se_1");
  map->AddEnvironmentSound(&emitter);
  EXPECT_EQ(sound.sounds.size(), 1u);
  map->RemoveEnvironmentSound(&emitter);
  EXPECT_TRUE(sound.sounds.empty());
}

TEST_F(MapActorTest, FocusCameraDifference) {
  Make();
  host.camera = {0, 0, 0};
  host.focus = {3, 4, 0};
  host.hasFocus = false;
  EXPECT_EQ(map->GetFocusCameraDifference({0, 0, 10}), 0.0f);
  host.hasFocus = true;
  const double expected = std::fabs(10.0 - std::sqrt(9.0 + 16.0 + 100.0));
  EXPECT_NEAR(map->GetFocusCameraDifference({0, 0, 10}), expected, 1e-5);
  host.hasCamera = false;
  EXPECT_EQ(map->GetFocusCameraDifference({0, 0, 10}), 0.0f);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test
