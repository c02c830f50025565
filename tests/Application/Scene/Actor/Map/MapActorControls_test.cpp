// The map actor's services for cut scenes and the weather manager, on a
// written region whose field block holds instances of every kind they touch:
// time-line controls, visibility, the draw-environment passes, focus names,
// block searches and the attribute bodies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"
#include "tests/Application/Scene/Actor/Map/MapActorDoubles.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"
#include "tests/support/FrameUnitSteps.h"

namespace Application::Scene::Actor::Map::Test::Controls {

namespace L = Application::Scene::Actor::Map::Layout;
namespace M = Application::Scene::Actor::Map;
namespace R = Application::Scene::Actor::Map::Resource;
namespace {

using M::MapLayoutActor;
using M::MapLoadResult;

constexpr std::uint32_t kRegion = 7;
constexpr std::uint32_t kFieldKey = 0x100;
constexpr std::uint32_t kLowKey = 0x300;

std::string NameOfKey(std::uint32_t key, void*) {
  return key == kFieldKey ? "a_fld" : key == kLowKey ? "a_low" : "layout_" + std::to_string(key);
}

class PropertyDouble : public L::IMapInstanceProperty {
 public:
  PropertyDouble(std::int32_t type, bool made, M::Instance::IMapTimeLine* timeLine)
      : type(type), made(made), timeLine(timeLine) {}
  std::int32_t GetType() const override { return type; }
  bool HasTypeObject() const override { return made; }
  M::Instance::IMapTimeLine* GetSchedulerManipulator() const override { return timeLine; }
  std::int32_t type;
  bool made;
  M::Instance::IMapTimeLine* timeLine;
};

// An instance that records what the controls and passes do to it.
class ControlInstance : public FakeInstance {
 public:
  ControlInstance(L::IMapBaseObject* base, std::string id, std::vector<std::string>& log)
      : FakeInstance(base, std::move(id)), log(log) {}
  L::IMapInstance* GetUnitOwner() const override { return owner; }
  std::int32_t GetUnitPosition() const override { return unitPosition; }
  bool HasTypeObject() const override { return hasBody; }
  L::IMapInstanceProperty* GetProperty() const override { return property.get(); }
  void SetVisible(bool visible) override { log.push_back(id + (visible ? " shown" : " hidden")); }
  bool SetPartVisible(const char* part, bool visible) override {
    log.push_back(id + " part " + part + (visible ? " shown" : " hidden"));
    return true;
  }
  void ApplyDrawEnvironment(bool reset) override { log.push_back(id + (reset ? " env reset" : " env")); }
  void SetLightSet(L::MapLightSet* set) override {
    log.push_back(id + (set != nullptr ? " lights" : " no lights"));
  }

  std::vector<std::string>& log;
  L::IMapInstance* owner = nullptr;
  std::int32_t unitPosition = 0;
  bool hasBody = true;
  std::unique_ptr<PropertyDouble> property;
};

class ControlsTest : public MapFixture {
 protected:
  ControlsTest() {
    services.nameOfKey = &NameOfKey;
    world = std::make_unique<L::TalmereLayoutWorld>(services);
    world->Initialize(files, graph);
    managers.weather = &weather;
  }
  ~ControlsTest() override {
    map.reset();
    world.reset();
  }
  ControlInstance& Add(const std::string& block, std::int32_t kind, const std::string& base,
                       const std::string& id) {
    auto& object = bases[base];
    if (!object) object = std::make_unique<FakeBaseObject>(kind, base, std::vector<FakeBaseObject::Res>{});
    auto instance = std::make_unique<ControlInstance>(object.get(), id, log);
    ControlInstance& added = *instance;
    content.blockInstances[block].push_back(std::move(instance));
    return added;
  }
  ControlInstance& AddTimeLine(const std::string& block, const std::string& base, const std::string& id,
                               TimeLineDouble* timeLine, bool made = true) {
    ControlInstance& added = Add(block, 7, base, id);
    added.property = std::make_unique<PropertyDouble>(7, made, timeLine);
    return added;
  }
  // Loads the region and frames until the field's block "blk_a" is loaded.
  void Load() {
    Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable({{kRegion,
                                                                     1,
                                                                     2,
                                                                     "region_a",
                                                                     {{11, 8192, kFieldKey, 0, "a_fld"},
                                                                      {12, 4096, kLowKey, 0, "a_low"}}}}));
    Write(kFieldKey, Tools::MapData::WriteLayoutFile(
                         {}, TestImage({Folder("blk_a", 0, 0, 64), Folder("blk_b", 64, 0, 64)}, true)));
    Write(kLowKey, Tools::MapData::WriteLayoutFile({}, TestImage({Folder("far", 5000, 5000, 64)}, true)));
    map = std::make_unique<MapLayoutActor>(*world, host, managers, &log_);
    const std::uint32_t word = kRegion;
    map->OnReceiveEvent(5, &word, sizeof(word));
    host.camera = host.focus = {10, 5, 10};
    host.hasFocus = true;
    for (int i = 0; i < 80; ++i) {
      files.Pump();
      map->OnDraw3DEnd();
      map->Update(TestSupport::FrameUnitStep(1.0f));
      map->OnUpdateEnd();
      map->RunFirstQueuePass();
      map->RunSecondQueuePass();
      field = map->FindRegionLayout("a_fld");
      const L::TalmereLayoutBlock* block = field != nullptr ? field->GetBlockByName("blk_a") : nullptr;
      if (block != nullptr && block->GetState() == L::TalmereLayoutBlock::kLoaded &&
          map->GetLoadResult().state != MapLoadResult::State::kPending)
        break;
    }
    ASSERT_EQ(map->GetLoadResult().state, MapLoadResult::State::kReady) << map->GetLoadResult().reason;
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->GetBlockByName("blk_a"), nullptr);
    ASSERT_EQ(field->GetBlockByName("blk_a")->GetState(), L::TalmereLayoutBlock::kLoaded);
    log.clear();
  }

  HostDouble host;
  WeatherDouble weather;
  M::MapActorManagers managers;
  Log log_;
  std::vector<std::string> log;
  std::map<std::string, std::unique_ptr<FakeBaseObject>> bases;
  std::unique_ptr<L::TalmereLayoutWorld> world;
  std::unique_ptr<MapLayoutActor> map;
  L::TalmereLayoutManager* field = nullptr;
};

TEST_F(ControlsTest, TimeLineControlsAnswerAsATable) {
  TimeLineDouble doorA;
  TimeLineDouble doorB;
  TimeLineDouble member1;
  TimeLineDouble member2;
  AddTimeLine("blk_a", "tl_door", "door_a", &doorA);
  AddTimeLine("blk_a", "tl_door", "door_b", &doorB);
  AddTimeLine("blk_a", "tl_broken", "broken", nullptr, false);
  ControlInstance& group = Add("blk_a", 18, "unit_grp", "grp_1");
  AddTimeLine("blk_a", "tl_member", "member_1", &member1).owner = &group;
  ControlInstance& second = AddTimeLine("blk_a", "tl_member", "member_2", &member2);
  second.owner = &group;
  second.unitPosition = 2;
  member1.state = 1;
  Load();

  struct Case {
    const char* name;
    bool byUnit;
    std::uint32_t code;
    const char* layout;
    const char* target;
    std::int32_t position;
    std::int32_t result;
    std::size_t collected;
  };
  const Case cases[] = {
      {"restart by name", false, 109, "a_fld", "tl_door", 0, 0, 2},
      {"pause by name", false, 111, "a_fld", "tl_door", 0, 0, 2},
      {"unsupported code", false, 200, "a_fld", "tl_door", 0, 5, 2},
      {"no such layout", false, 109, "b_fld", "tl_door", 0, 7, 0},
      {"nothing matched", false, 109, "a_fld", "tl_none", 0, 8, 0},
      {"no scheduler made yet", false, 110, "a_fld", "tl_broken", 0, 10, 1},
      {"stop a whole unit", true, 110, "a_fld", "grp_1", 0, 0, 2},
      {"one unit position", true, 112, "a_fld", "grp_1", 2, 0, 1},
      {"unknown unit", true, 112, "a_fld", "grp_9", 0, 8, 0},
  };
  for (const Case& c : cases) {
    std::vector<L::IMapInstance*> out;
    const std::int32_t result = c.byUnit
                                    ? map->ControlTimeLinesOfUnit(out, c.code, c.layout, c.target, c.position)
                                    : map->ControlTimeLinesByName(out, c.code, c.layout, c.target);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(out.size(), c.collected) << c.name;
  }
  EXPECT_EQ(doorA.calls, (std::vector<std::string>{"Stop", "Play(0,-1)", "Pause"}));
  EXPECT_EQ(doorB.calls, doorA.calls);
  EXPECT_EQ(member1.calls, (std::vector<std::string>{"Stop"}));
  EXPECT_EQ(member2.calls, (std::vector<std::string>{"Stop", "Resume"}));

  // 118 turns looping over, each time from what the scheduler says.
  std::vector<L::IMapInstance*> out;
  EXPECT_EQ(map->ControlTimeLinesByName(out, 118, "a_fld", "tl_door"), 0);
  EXPECT_TRUE(doorA.loop);
  out.clear();
  EXPECT_EQ(map->ControlTimeLinesByName(out, 118, "a_fld", "tl_door"), 0);
  EXPECT_FALSE(doorA.loop);
  EXPECT_EQ(map->RunTimeLineCommandOnList(109, {}), MapLayoutActor::kControlNothingMatched);
}

TEST_F(ControlsTest, VisibilityControlsTouchWhatTheyCollect) {
  Add("blk_a", 2, "rock", "rock_1");
  Add("blk_a", 2, "rock", "rock_2");
  Add("blk_a", 1, "plate", "plate_1");
  ControlInstance& group = Add("blk_a", 18, "unit_grp", "grp_1");
  Add("blk_a", 2, "tree", "tree_1").owner = &group;
  ControlInstance& lamp = Add("blk_a", 4, "lamp", "lamp_1");
  lamp.owner = &group;
  lamp.unitPosition = 2;
  Load();

  struct Case {
    const char* name;
    std::function<std::int32_t(std::vector<L::IMapInstance*>&)> run;
    std::int32_t result;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"by base name",
       [&](auto& out) { return map->SetInstancesVisible(out, false, "a_fld", 2, "rock"); },
       0,
       {"rock_1 hidden", "rock_2 hidden"}},
      {"no layout", [&](auto& out) { return map->SetInstancesVisible(out, false, "zz", 2, "rock"); }, 7, {}},
      {"nothing matched",
       [&](auto& out) { return map->SetInstancesVisible(out, true, "a_fld", 1, "rock"); },
       8,
       {}},
      {"one instance",
       [&](auto& out) { return map->SetInstanceVisibility(out, true, "a_fld", 1, "plate_1", false, 0, ""); },
       0,
       {"plate_1 shown"}},
      {"a unit's members",
       [&](auto& out) { return map->SetInstanceVisibility(out, false, "a_fld", 18, "grp_1", true, 0, ""); },
       0,
       {"tree_1 hidden", "lamp_1 hidden"}},
      {"one unit position",
       [&](auto& out) { return map->SetInstanceVisibility(out, true, "a_fld", 18, "grp_1", true, 2, ""); },
       0,
       {"lamp_1 shown"}},
      {"by unit needs a unit tree",
       [&](auto& out) { return map->SetInstanceVisibility(out, true, "a_fld", 2, "grp_1", true, 0, ""); },
       5,
       {}},
      {"a part of background parts",
       [&](auto& out) {
         return map->SetInstanceVisibility(out, false, "a_fld", 2, "rock_2", false, 0, "door");
       },
       0,
       {"rock_2 part door hidden"}},
      {"parts only on background parts",
       [&](auto& out) {
         return map->SetInstanceVisibility(out, false, "a_fld", 1, "plate_1", false, 0, "door");
       },
       0,
       {}},
      {"no such instance",
       [&](auto& out) { return map->SetInstanceVisibility(out, false, "a_fld", 1, "plate_9", false, 0, ""); },
       8,
       {}},
  };
  for (const Case& c : cases) {
    log.clear();
    std::vector<L::IMapInstance*> out;
    EXPECT_EQ(c.run(out), c.result) << c.name;
    EXPECT_EQ(log, c.log) << c.name;
  }

  // What was shown or hidden is applied once, at the end of the next frame;
  // a request that touched nothing asks for nothing.
  auto applied = [&] {
    const int before = content.visibilityApplied;
    map->OnUpdateEnd();
    return content.visibilityApplied - before;
  };
  EXPECT_EQ(applied(), 1) << "the table's requests, once";
  EXPECT_EQ(applied(), 0);
  std::vector<L::IMapInstance*> out;
  ASSERT_EQ(map->SetInstancesVisible(out, true, "a_fld", 2, "rock"), 0);
  EXPECT_EQ(applied(), 1);
  EXPECT_EQ(applied(), 0);
  out.clear();
  ASSERT_EQ(map->SetInstancesVisible(out, true, "a_fld", 2, "none"), MapLayoutActor::kControlNothingMatched);
  EXPECT_EQ(applied(), 0);
}

TEST_F(ControlsTest, MapWidePassesReachTheModelAndEffectListsOnly) {
  Add("blk_a", 1, "plate", "plate_1");
  Add("blk_a", 2, "rock", "rock_1");
  Add("blk_a", 15, "fire", "fire_1");
  Add("blk_a", 4, "lamp", "lamp_1");
  Load();
  int lights = 0;
  auto* set = reinterpret_cast<L::MapLightSet*>(&lights);
  struct Case {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"light set on models", [&] { map->SetLightSetOnAllModels(set); }, {"plate_1 lights", "rock_1 lights"}},
      {"light set on effects", [&] { map->SetLightSetOnAllEffects(set); }, {"fire_1 lights"}},
      {"environment on models",
       [&] { map->ApplyDrawEnvironmentOnAllModels(false); },
       {"plate_1 env", "rock_1 env"}},
      {"environment on effects", [&] { map->ApplyDrawEnvironmentOnAllEffects(false); }, {"fire_1 env"}},
      {"reset models",
       [&] { map->ResetDrawEnvironmentOnAllModels(); },
       {"plate_1 env reset", "rock_1 env reset", "plate_1 no lights", "rock_1 no lights"}},
      {"reset effects",
       [&] { map->ResetDrawEnvironmentOnAllEffects(); },
       {"fire_1 env reset", "fire_1 no lights"}},
  };
  for (const Case& c : cases) {
    log.clear();
    c.run();
    EXPECT_EQ(log, c.log) << c.name;
  }
}

TEST_F(ControlsTest, FocusNamesLayoutsAndBlockSearches) {
  Load();
  host.hasFocus = false;
  map->ResetFocus();
  EXPECT_EQ(map->GetFocusName(), "null");
  EXPECT_EQ(map->GetCurrentLayoutName(), "null");
  EXPECT_EQ(map->GetCurrentLowLayoutName(), "null");
  host.hasFocus = true;
  host.focus = {10, 5, 10};
  EXPECT_EQ(map->GetFocusName(), "null");
  host.focusName = "chara_a";
  EXPECT_EQ(map->GetFocusName(), "chara_a");
  map->OnUpdateEnd();
  EXPECT_EQ(map->GetCurrentLayoutName(), "a_fld");
  EXPECT_EQ(map->GetCurrentLowLayoutName(), "null");
  host.focus = {5010, 5, 5010};
  map->OnUpdateEnd();
  EXPECT_EQ(map->GetCurrentLayoutName(), "null");
  EXPECT_EQ(map->GetCurrentLowLayoutName(), "a_low");

  // The focus layout by the id the focus recorded; in cut mode the current layout's.
  const L::TalmereLayoutManager* low = map->FindRegionLowLayout();
  ASSERT_NE(low, nullptr);
  host.focusLayoutId = low->GetLayoutId();
  EXPECT_EQ(map->FindFocusLayout(), low);
  host.focusLayoutId = -2;
  EXPECT_EQ(map->FindFocusLayout(), nullptr);
  map->SetLoadMode(Application::Scene::Interfaces::MapLoadMode::kCut, kRegion);
  EXPECT_EQ(map->GetFocusLayoutId(), -3);

  struct Search {
    const char* name;
    std::int32_t layoutId;
    L::MapVector position;
    bool found;
  };
  const Search searches[] = {
      {"field block", field->GetLayoutId(), {70, 5, 10}, true},
      {"outside the field's blocks", field->GetLayoutId(), {5010, 5, 5010}, false},
      {"low block", low->GetLayoutId(), {5010, 5, 5010}, true},
      {"no such layout", -9, {10, 5, 10}, false},
  };
  for (const Search& s : searches) {
    L::BestBlockRecord best;
    EXPECT_EQ(map->FindBlockInLayout(s.layoutId, s.position, best), s.found) << s.name;
  }

  // The region manager drives all of its layouts.
  L::TalmereRegionManager* region = map->GetRegionManager();
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->FindLayoutById(field->GetLayoutId()), field);
  EXPECT_EQ(region->FindLayoutById(-9), nullptr);
  region->SetFarDistanceAll(300.0f);
  EXPECT_EQ(field->GetFarDistance(), 300.0f);
  EXPECT_EQ(low->GetFarDistance(), 300.0f);
  L::BestBlockRecord main;
  region->FindBlockAt({10, 5, 10}, main, true);
  EXPECT_EQ(main.box, nullptr);
  region->FindBlockAt({10, 5, 10}, main, false);
  EXPECT_EQ(main.layout, field);
}

TEST_F(ControlsTest, AttributeBodiesAreReadyWhenEveryAttributeHasOne) {
  ControlInstance& ground = Add("blk_a", 11, "attr", "ground");
  ControlInstance& wall = Add("blk_a", 11, "attr", "wall");
  Load();
  struct Case {
    const char* name;
    bool groundBody;
    bool wallBody;
    L::MapVector position;
    bool ready;
  };
  const Case cases[] = {
      {"both have bodies", true, true, {10, 5, 10}, true},
      {"one lacks its body", true, false, {10, 5, 10}, false},
      {"no block there", true, true, {-500, 5, -500}, false},
  };
  for (const Case& c : cases) {
    ground.hasBody = c.groundBody;
    wall.hasBody = c.wallBody;
    EXPECT_EQ(map->AreAttributeBodiesReadyAt(c.position), c.ready) << c.name;
  }
}

// The time-line list answers a time line's scheduler only for its own
// entries, and only a time line with its scheduler made; command 27 names a
// time line by its position in the block's list when the host does not know
// the handle.
TEST_F(ControlsTest, TimeLineListsAndTheTimeLineCommand) {
  TimeLineDouble doorA;
  TimeLineDouble doorB;
  ControlInstance& a = AddTimeLine("blk_a", "tl_door", "door_a", &doorA);
  AddTimeLine("blk_a", "tl_door", "door_b", &doorB);
  ControlInstance& unmade = AddTimeLine("blk_a", "tl_broken", "broken", nullptr, false);
  ControlInstance& rock = Add("blk_a", 2, "rock", "rock_1");
  rock.property = std::make_unique<PropertyDouble>(7, true, &doorA);  // a time line's property on a rock
  Load();
  const L::TalmereLayoutBlock* block = field->GetBlockByName("blk_a");
  const M::Instance::TimeLine& list = block->GetKindContainers().GetTimeLines();
  ASSERT_EQ(list.Size(), 3u);
  struct Case {
    const char* name;
    const L::IMapInstance* instance;
    M::Instance::IMapTimeLine* manipulator;
  };
  const Case cases[] = {
      {"a made time line", &a, &doorA},
      {"scheduler not made", &unmade, nullptr},
      {"not a time line", &rock, nullptr},
      {"not in the list", nullptr, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(list.FindManipulator(c.instance), c.manipulator) << c.name;
  PropertyDouble light(4, true, nullptr);
  EXPECT_EQ(M::Instance::TimeLine::AsTimeLineProperty(&light), nullptr);
  EXPECT_EQ(M::Instance::TimeLine::AsTimeLineProperty(a.property.get()), a.property.get());

  host.answerTimeLines = false;
  auto command = [&](std::uint32_t blockId, std::uint32_t handle, std::uint32_t code) {
    std::vector<std::uint8_t> payload(16, 0);
    const auto layoutId = static_cast<std::uint32_t>(field->GetLayoutId());
    payload[0] = static_cast<std::uint8_t>(layoutId);
    payload[1] = static_cast<std::uint8_t>(layoutId >> 8);
    payload[2] = static_cast<std::uint8_t>(blockId);
    payload[3] = static_cast<std::uint8_t>(blockId >> 8);
    std::memcpy(payload.data() + 4, &handle, 4);
    std::memcpy(payload.data() + 12, &code, 4);
    map->OnReceiveEvent(27, payload.data(), static_cast<std::uint32_t>(payload.size()));
  };
  const auto blockId = static_cast<std::uint32_t>(block->GetBlockId());
  const std::vector<L::IMapInstance*> entries = list.Entries();
  const auto position =
      static_cast<std::uint32_t>(std::find(entries.begin(), entries.end(), &a) - entries.begin() + 1);
  command(blockId, position, 111);
  command(blockId, 0, 110);  // no position 0
  command(blockId, 9, 110);  // past the list
  command(0, 1, 110);        // the layout's resident list is empty
  EXPECT_EQ(doorA.calls, (std::vector<std::string>{"Pause"}));
  EXPECT_TRUE(doorB.calls.empty());
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test::Controls
