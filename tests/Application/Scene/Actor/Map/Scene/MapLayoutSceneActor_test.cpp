#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/CameraActor/CameraActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Map/MapFocusDistance.h"
#include "Application/Scene/Actor/Map/Scene/MapLayoutSceneActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Clip/Background/BackgroundClipSeams.h"
#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"
#include "tests/Application/Scene/Vfx/GraphDoubles.h"
#include "tests/support/FrameUnitSteps.h"

namespace Application::Scene::Actor::Map::Scene::Test {

namespace L = Application::Scene::Actor::Map::Layout;
namespace R = Application::Scene::Actor::Map::Resource;

using namespace Application::Scene::Actor::Map::Test;
namespace {

using Application::Scene::Actor::ActorEventSink;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
namespace M = Application::Scene::Actor::Map;
namespace MapScene = Application::Scene::Actor::Map::Scene;

class Sink : public ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t actorId, std::int32_t code, const void*, std::uint32_t) override {
    events.emplace_back(actorId, code);
    return true;
  }
  std::vector<std::pair<std::uint32_t, std::int32_t>> events;
};

class MapSceneActorTest : public MapFixture {};

// The map's focus distance offset at a probe point as the three separate
// answers give it: 0 when the focus is the camera standing in (`distinct`
// false), else |d(camera) - d(focus)|.
float OffsetFromTheThreeAnswers(const M::MapLayoutActor& map, const YORB::Ulka::Engine::Math::VectorA& p,
                                bool distinct) {
  L::MapVector focus{};
  if (!distinct || !map.GetFocusPosition(focus)) return 0.0f;
  const L::MapVector camera = map.GetCameraPosition();
  auto distance = [&](const L::MapVector& q) {
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
  };
  return std::fabs(distance(camera) - distance(focus));
}

TEST_F(MapSceneActorTest, TheFactoryMakesKind19AndItAnnouncesTheRegionTable) {
  Write(R::kRegionTableFileKey,
        Tools::MapData::WriteRegionTable({{7, 1, 2, "region_a", {{11, 8192, 0x100, 0, "a_fld"}}}}));
  L::TalmereLayoutWorld world(services);
  world.Initialize(files, graph);
  TalmereActorContainer container;
  MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), {});
  EXPECT_EQ(container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000001, "map"), nullptr);

  MapScene::MapSceneServices services;
  services.world = &world;
  services.log = &log;
  MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
  TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000002, "map");
  auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(container.GetFactory().GetMapLayoutActor(), actor);
  EXPECT_EQ(M::MapLayoutActor::GetMapLayoutActor(), &map->GetMap());
  Sink sink;
  map->SetEventSink(&sink);
  for (int i = 0; i < 3; ++i) {
    files.Pump();
    actor->Update(TestSupport::FrameUnitStep(1.0f));
    actor->OnUpdateEnd();
    MapScene::MapLayoutSceneActor::RunQueuePasses();
  }
  // The region table goes out as one event 37 an entry, then the
  // announcement (35).
  ASSERT_FALSE(sink.events.empty());
  std::size_t entries = 0;
  while (entries < sink.events.size() && sink.events[entries] == std::make_pair(0xC3000002u, 37)) ++entries;
  ASSERT_LT(entries, sink.events.size());
  EXPECT_EQ(sink.events[entries], std::make_pair(0xC3000002u, 35));

  // A cut's background set-up: the region in cut mode, then back.
  auto* cutMap = dynamic_cast<Application::Scene::Interfaces::IMapLayoutActor*>(
      container.GetFactory().GetMapLayoutActor());
  ASSERT_EQ(cutMap, map);
  cutMap->RunMapCommand(5, 7 | (2 << 16), Application::Scene::Interfaces::MapLoadMode::kCut);
  EXPECT_EQ(map->GetMap().GetLoadMode(), Application::Scene::Interfaces::MapLoadMode::kCut);
  EXPECT_EQ(map->GetMap().GetPendingRegion(), 7u);
  MapScene::MapLayoutSceneActor::RunQueuePasses();
  EXPECT_EQ(map->GetMap().GetCurrentRegion(), 7u);
  std::int32_t command = 0;
  std::int32_t parameter = 0;
  cutMap->GetMapCommand(command, parameter);
  EXPECT_EQ(command, 5);
  EXPECT_EQ(cutMap->RequestLoad("nowhere", {}, 64.0f),
            Application::Scene::Interfaces::IMapLayoutActor::kLoadNoSuchName);
  cutMap->EndMapCommand(5, true);
  EXPECT_EQ(map->GetMap().GetLoadMode(), Application::Scene::Interfaces::MapLoadMode::kRegion);
  EXPECT_EQ(map->GetMap().GetRegionManager() != nullptr, true);
  actor->Release();
  container.FlushReleasedActors();
  EXPECT_EQ(M::MapLayoutActor::GetMapLayoutActor(), nullptr);
  MapScene::MapLayoutSceneActor::RunQueuePasses();  // nothing without a map actor
}

// A graph effect whose clock moves by what it is told to run forward, as
// the engine's pre-roll runs it.
class MovingGraphEffect final : public Application::Scene::Vfx::Testing::GraphEffect {
 public:
  using GraphEffect::GraphEffect;
  void AddRemainingFrames(std::int32_t frames) override {
    GraphEffect::AddRemainingFrames(frames);
    elapsed += frames;
  }
};

// The map actor makes the map's effect graph manager and runs it in its
// frame: a graph a layout object acquires gets its effect from the loaded
// file, placed at the weather's time of day (10:00 at the map's start), and
// a clock command to the running map moves the effect to the new time.
TEST_F(MapSceneActorTest, TheMapsEffectGraphsFollowTheWeathersTimeOfDay) {
  constexpr std::uint32_t kGraphFile = 0x001B0201;
  constexpr std::int32_t kTicks = static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);
  constexpr std::int32_t kLength = 10 * kTicks;  // a day maps onto ten seconds of the graph
  Write(R::kRegionTableFileKey,
        Tools::MapData::WriteRegionTable({{7, 1, 2, "region_a", {{11, 8192, 0x100, 0, "a_fld"}}}}));
  Write(kGraphFile, {1, 2, 3, 4, 5, 6, 7, 8});
  L::TalmereLayoutWorld world(services);
  world.Initialize(files, graph);
  TalmereActorContainer container;
  MapScene::MapSceneServices mapServices;
  mapServices.world = &world;
  mapServices.log = &log;
  std::vector<std::string> made;
  std::vector<MovingGraphEffect*> effects;
  mapServices.makeGraphEffect = [&](const char* name, const std::uint8_t* data, std::size_t size) {
    made.emplace_back(name);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + size),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    effects.push_back(new MovingGraphEffect(kLength));
    return effects.back();
  };
  MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), mapServices);
  auto* actor = dynamic_cast<MapScene::MapLayoutSceneActor*>(
      container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000004, "map"));
  ASSERT_NE(actor, nullptr);
  ASSERT_NE(actor->GetEffectGraphs(), nullptr);
  Application::Scene::Vfx::VfxGraphManager& graphs = actor->GetEffectGraphs()->GetManager();
  EXPECT_EQ(Application::Scene::Vfx::VfxGraphManager::GetVfxGraphManager(), &graphs);
  auto frame = [&] {
    files.Pump();
    actor->Update(TestSupport::FrameUnitStep(1.0f));
    actor->OnUpdateEnd();
  };
  ASSERT_NE(graphs.AcquireGraph("lamp", kGraphFile, nullptr, 0, 0), nullptr);
  for (int i = 0; i < 4 && effects.empty(); ++i) frame();
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(made, std::vector<std::string>{"001B0201"});
  MovingGraphEffect& effect = *effects[0];
  // 10:00 is 36000 / 86400 of the day: 4 1/6 seconds into the graph (the
  // graph only ever moves forward, so positions are read within a pass).
  EXPECT_NEAR(effect.elapsed % kLength, std::int64_t{kLength} * 36000 / 86400, 3);
  EXPECT_EQ(effect.speed, 0.0f);
  frame();
  const std::size_t before = effect.added.size();
  std::int32_t at = effect.elapsed;

  // The element sets the clock to 18:00: the effect moves on to 3/4 of the graph.
  std::uint8_t clock[M::MapLayoutActor::kTimePayloadSize] = {};
  const std::uint32_t evening = 18 * 3600;
  std::memcpy(clock, &evening, sizeof evening);
  actor->OnReceiveEvent(83, clock, sizeof clock);
  ASSERT_EQ(effect.added.size(), before + 1);
  EXPECT_NEAR(effect.elapsed % kLength, std::int64_t{kLength} * 3 / 4, 3);
  EXPECT_GT(effect.elapsed, at);
  // Past midnight the graph wraps forward to the new day's 01:00.
  frame();
  at = effect.elapsed;
  const std::uint32_t night = 25 * 3600;
  std::memcpy(clock, &night, sizeof night);
  actor->OnReceiveEvent(83, clock, sizeof clock);
  EXPECT_NEAR(effect.elapsed % kLength, std::int64_t{kLength} * 3600 / 86400, 3);
  EXPECT_GT(effect.elapsed, at);

  actor->Release();
  container.FlushReleasedActors();
  EXPECT_EQ(Application::Scene::Vfx::VfxGraphManager::GetVfxGraphManager(), nullptr);
}

// The set-up clip's view of the map: pending while the region's layouts
// load, then failed with a reason that names the layout whose file is
// missing, for each case of the table.
TEST_F(MapSceneActorTest, TheSetUpClipSeesPendingThenTheFailureWithItsReason) {
  using LoadState = Application::Scene::Cut::Clip::IBackgroundMap::LoadState;
  struct Case {
    const char* name;
    std::uint32_t region;
    bool tableRefused;
    const char* reason;  // a part of the failure's text
  };
  const Case cases[] = {
      {"a region whose layout file is missing", 7, false, "0x00000100"},
      {"a refused region table", 7, true, "0x03C00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.tableRefused)
      Write(R::kRegionTableFileKey, {1, 2, 3, 4});
    else
      Write(R::kRegionTableFileKey,
            Tools::MapData::WriteRegionTable({{7, 1, 2, "region_a", {{11, 8192, 0x100, 0, "a_fld"}}}}));
    L::TalmereLayoutWorld world(services);
    world.Initialize(files, graph);
    TalmereActorContainer container;
    MapScene::MapSceneServices map;
    map.world = &world;
    map.log = &log;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), map);
    auto* actor = dynamic_cast<MapScene::MapLayoutSceneActor*>(
        container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000003, "map"));
    ASSERT_NE(actor, nullptr);
    auto* background = dynamic_cast<Application::Scene::Cut::Clip::IBackgroundMap*>(actor);
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->AreLayoutsLoaded());
    actor->SetMapMode(3);
    actor->AddMapObjectName("gate");
    actor->AddMapObjectName(nullptr);
    EXPECT_EQ(actor->GetMapMode(), 3);
    EXPECT_EQ(actor->GetMapObjectNames(), std::vector<std::string>{"gate"});
    Application::Scene::Cut::Clip::BgVector position{};
    EXPECT_FALSE(background->GetObjectPosition("gate", position));

    // The region table first (nothing runs before it).
    for (int frame = 0; frame < 3; ++frame) {
      files.Pump();
      actor->Update(TestSupport::FrameUnitStep(1.0f));
      actor->OnUpdateEnd();
    }
    actor->RunMapCommand(5, static_cast<std::int32_t>(c.region),
                         Application::Scene::Interfaces::MapLoadMode::kCut);
    if (!c.tableRefused) {
      EXPECT_EQ(background->GetLoadResult().state, LoadState::kPending);
      EXPECT_TRUE(background->IsLoading());
    }
    LoadState state = LoadState::kPending;
    const char* reason = nullptr;
    for (int frame = 0; frame < 20 && state == LoadState::kPending; ++frame) {
      files.Pump();
      actor->Update(TestSupport::FrameUnitStep(1.0f));
      actor->OnUpdateEnd();
      MapScene::MapLayoutSceneActor::RunQueuePasses();
      actor->OnDraw3DEnd();
      const auto result = background->GetLoadResult();
      state = result.state;
      reason = result.reason;
    }
    ASSERT_EQ(state, LoadState::kFailed);
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << "[" << reason << "]";
    actor->Release();
    container.FlushReleasedActors();
  }
}

// Without a draw pass (a headless scene) the loading flag the region change
// raised still goes down once the map has stopped loading.
TEST_F(MapSceneActorTest, AHeadlessSceneEndsTheMapsLoading) {
  Write(R::kRegionTableFileKey,
        Tools::MapData::WriteRegionTable({{7, 1, 2, "region_a", {{11, 8192, 0x100, 0, "a_fld"}}}}));
  L::TalmereLayoutWorld world(services);
  world.Initialize(files, graph);
  TalmereActorContainer container;
  MapScene::MapSceneServices map;
  map.world = &world;
  map.log = &log;
  MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), map);
  auto* actor = dynamic_cast<MapScene::MapLayoutSceneActor*>(
      container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000004, "map"));
  ASSERT_NE(actor, nullptr);
  auto frame = [&] {
    files.Pump();
    actor->Update(TestSupport::FrameUnitStep(1.0f));
    actor->OnUpdateEnd();
    MapScene::MapLayoutSceneActor::RunQueuePasses();
  };
  for (int i = 0; i < 3; ++i) frame();
  actor->RunMapCommand(5, 7, Application::Scene::Interfaces::MapLoadMode::kCut);
  EXPECT_TRUE(actor->GetMap().GetLoadingFlag());
  for (int i = 0; i < 20 && actor->GetMap().GetLoadingFlag(); ++i) frame();
  EXPECT_FALSE(actor->GetMap().GetLoadingFlag());
  EXPECT_FALSE(actor->IsLoading());
  actor->Release();
  container.FlushReleasedActors();
}

// The cut's show/hide and action requests name a layout and reach its
// instances through the map's instance controls.
TEST_F(MapSceneActorTest, CutObjectRequestsReachTheLayoutsInstances) {
  Write(R::kRegionTableFileKey,
        Tools::MapData::WriteRegionTable({{7, 1, 2, "region_a", {{11, 8192, 0x100, 0, "a_fld"}}}}));
  Write(0x100, Tools::MapData::WriteLayoutFile({}, TestImage({Folder("blk_a", 0, 0, 64)}, false)));
  FakeBaseObject rock(2, "rock", {});
  content.blockInstances["blk_a"].push_back(std::make_unique<FakeInstance>(&rock, "rock_1"));
  services.nameOfKey = [](std::uint32_t key, void*) {
    return key == 0x100 ? std::string("a_fld") : std::string();
  };
  L::TalmereLayoutWorld world(services);
  world.Initialize(files, graph);
  TalmereActorContainer container;
  MapScene::MapSceneServices map;
  map.world = &world;
  map.log = &log;
  MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), map);
  auto* actor = dynamic_cast<MapScene::MapLayoutSceneActor*>(
      container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000005, "map"));
  ASSERT_NE(actor, nullptr);
  auto frame = [&] {
    files.Pump();
    actor->Update(TestSupport::FrameUnitStep(1.0f));
    actor->OnUpdateEnd();
    MapScene::MapLayoutSceneActor::RunQueuePasses();
  };
  for (int i = 0; i < 3; ++i) frame();
  actor->RunMapCommand(5, 7, Application::Scene::Interfaces::MapLoadMode::kCut);
  for (int i = 0; i < 30 && actor->IsLoading(); ++i) frame();
  ASSERT_FALSE(actor->IsLoading());

  using Map = Application::Scene::Interfaces::IMapLayoutActor;
  struct Case {
    const char* name;
    std::int32_t answer;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"show by base name", actor->ShowHideObjects("a_fld", 2, "rock", false, 0, 1), 0},
      {"no such layout", actor->ShowHideObjects("b_fld", 2, "rock", false, 0, 1), Map::kObjectsNoSuchName},
      {"nothing of that name", actor->ShowHideObjects("a_fld", 2, "tree", false, 0, 1),
       Map::kObjectsNoneMatched},
      {"by value only for unit trees", actor->ShowHideObjects("a_fld", 2, "rock", true, 3, 1),
       Map::kObjectsWrongKind},
      {"no unit of that name", actor->ShowHideObjects("a_fld", 18, "grp", true, 3, 1),
       Map::kObjectsNoneMatched},
      {"action without a layout", actor->PlayObjectAction("b_fld", "tl_door", false, 0, 109),
       Map::kObjectsNoSuchName},
      {"no time line of that name", actor->PlayObjectAction("a_fld", "tl_door", false, 0, 109),
       Map::kObjectsNoneMatched},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.name;
  actor->Release();
  container.FlushReleasedActors();
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Scene::Test

namespace Application::Scene::Actor::Map::Scene::Test::FocusCases {

using namespace Application::Scene::Actor::Map::Test;

class FocusActor : public TalmereActor {
 public:
  FocusActor(const char* name, std::int32_t kind, TalmereActorContainer* container, std::uint32_t id)
      : TalmereActor(name, kind, container, id) {}
  bool IsPrepared() const override { return ready; }
  void SetPrepared(bool prepared) override { ready = prepared; }
  bool ready = true;
};

using Vector = YORB::Ulka::Engine::Math::Vector;

// The map follows the scene's focus actor (the element's focus packet) once it
// is ready, answers its name and, for a character, its controller; without
// one it streams around the camera and has no name or controller.
TEST_F(MapSceneActorTest, TheMapFollowsTheScenesReadyFocusActor) {
  L::TalmereLayoutWorld world(services);
  world.Initialize(files, graph);
  TalmereActorContainer container;
  TalmereActorFactory& factory = container.GetFactory();
  for (const std::int32_t kind : {TalmereActorFactory::kCamera, TalmereActorFactory::kCharacter}) {
    factory.RegisterCreator(kind,
                            [kind](const char* name, TalmereActorContainer& owner, std::uint32_t id,
                                   Application::Scene::Actor::TalmereWorld*) -> TalmereActor* {
                              return new FocusActor(name, kind, &owner, id);
                            });
  }
  MapScene::MapSceneServices mapServices;
  mapServices.world = &world;
  mapServices.log = &log;
  MapScene::RegisterMapLayoutActorCreator(factory, mapServices);
  auto* scene = dynamic_cast<MapScene::MapLayoutSceneActor*>(
      container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000010, "map"));
  ASSERT_NE(scene, nullptr);
  const M::MapLayoutActor& map = scene->GetMap();
  EXPECT_EQ(map.GetDefaultDrawEnv(), nullptr) << "an actor outside a world has no scene draw environment";

  struct Expect {
    bool found;
    Vector position;
    std::string name;
    bool controller;
  };
  auto check = [&](const char* step, const Expect& e) {
    L::MapVector position{};
    EXPECT_EQ(map.GetFocusPosition(position), e.found) << step;
    if (e.found) {
      EXPECT_EQ(position.x, e.position.x) << step;
      EXPECT_EQ(position.y, e.position.y) << step;
      EXPECT_EQ(position.z, e.position.z) << step;
    }
    EXPECT_EQ(map.GetFocusName(), e.name) << step;
    EXPECT_EQ(map.GetFocusCharacterController() != nullptr, e.controller) << step;
    // The pair in one look-up answers as the three calls: a focus only
    // when a character other than the camera is followed.
    const YORB::Ulka::Engine::Math::VectorA probe(-7.0f, 11.0f, 30.0f, 1.0f);
    EXPECT_EQ(map.GetFocusDistanceOffset(probe), OffsetFromTheThreeAnswers(map, probe, e.name != "null"))
        << step;
  };
  check("no camera, no focus", {false, {}, "null", false});

  TalmereActor* camera = container.CreateActorWithId(TalmereActorFactory::kCamera, 0xC3000011, "camera");
  ASSERT_NE(camera, nullptr);
  camera->SetPosition(Vector{1.0f, 2.0f, 3.0f, 1.0f});
  check("the camera stands in", {true, {1.0f, 2.0f, 3.0f, 1.0f}, "null", false});

  auto* chara = static_cast<FocusActor*>(
      container.CreateActorWithId(TalmereActorFactory::kCharacter, 0xC3000012, "chara_a"));
  ASSERT_NE(chara, nullptr);
  chara->SetPosition(Vector{40.0f, 0.5f, -8.0f, 1.0f});
  container.OnScenePacket(TalmereActorContainer::kPacketFocus, 0xC3000012, nullptr, 0);
  ASSERT_EQ(container.GetFocusActor(), chara);
  check("a ready character without controller", {true, {40.0f, 0.5f, -8.0f, 1.0f}, "chara_a", false});
  ASSERT_NE(chara->CreateCharacterController(), nullptr);
  EXPECT_EQ(map.GetFocusCharacterController(), chara->GetCharacterController());
  check("a ready character", {true, {40.0f, 0.5f, -8.0f, 1.0f}, "chara_a", true});
  chara->ready = false;
  check("a character not ready yet", {true, {1.0f, 2.0f, 3.0f, 1.0f}, "null", false});
  chara->ready = true;

  // The map's own focus pass takes the character's position for its block search.
  scene->GetMap().ResetFocus();
  EXPECT_TRUE(scene->GetMap().FindFocusActor());

  chara->Release();
  container.FlushReleasedActors();
  check("the focus released", {true, {1.0f, 2.0f, 3.0f, 1.0f}, "null", false});
  scene->Release();
  camera->Release();
  container.FlushReleasedActors();
}

// A camera of a class made from the program's camera actor: the map must
// read it as that camera (its followed character) just the same.
class DerivedCamera final : public Application::Scene::Actor::System::CameraActor {
 public:
  using CameraActor::CameraActor;
};

// With the program's camera actor (and with a class derived from it) the map
// follows the character the camera follows once it is ready, else the
// scene's focus actor; the one-call focus offset equals the three answers
// and the distances computed from the two actors' own positions in every
// state.
TEST_F(MapSceneActorTest, TheCameraActorsFollowedCharacterIsTheFocusWhateverTheCamerasClass) {
  using Application::Scene::Actor::System::CameraActor;
  for (const bool derived : {false, true}) {
    SCOPED_TRACE(derived ? "derived camera class" : "camera actor");
    L::TalmereLayoutWorld world(services);
    world.Initialize(files, graph);
    TalmereActorContainer container;
    TalmereActorFactory& factory = container.GetFactory();
    factory.RegisterCreator(TalmereActorFactory::kCamera,
                            [derived](const char* name, TalmereActorContainer& owner, std::uint32_t id,
                                      Application::Scene::Actor::TalmereWorld* w) -> TalmereActor* {
                              if (derived) return new DerivedCamera(name, &owner, id, w, nullptr);
                              return new CameraActor(name, &owner, id, w, nullptr);
                            });
    factory.RegisterCreator(TalmereActorFactory::kCharacter,
                            [](const char* name, TalmereActorContainer& owner, std::uint32_t id,
                               Application::Scene::Actor::TalmereWorld*) -> TalmereActor* {
                              return new FocusActor(name, TalmereActorFactory::kCharacter, &owner, id);
                            });
    MapScene::MapSceneServices mapServices;
    mapServices.world = &world;
    mapServices.log = &log;
    MapScene::RegisterMapLayoutActorCreator(factory, mapServices);
    auto* scene = dynamic_cast<MapScene::MapLayoutSceneActor*>(
        container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000010, "map"));
    ASSERT_NE(scene, nullptr);
    const M::MapLayoutActor& map = scene->GetMap();
    TalmereActor* camera = container.CreateActorWithId(TalmereActorFactory::kCamera, 0xC3000011, "camera");
    ASSERT_NE(dynamic_cast<CameraActor*>(camera), nullptr);
    camera->SetPosition(Vector{1.0f, 2.0f, 3.0f, 1.0f});
    auto* followed = static_cast<FocusActor*>(
        container.CreateActorWithId(TalmereActorFactory::kCharacter, 0xC3000012, "followed"));
    auto* packet = static_cast<FocusActor*>(
        container.CreateActorWithId(TalmereActorFactory::kCharacter, 0xC3000013, "packet"));
    ASSERT_NE(followed, nullptr);
    ASSERT_NE(packet, nullptr);
    followed->SetPosition(Vector{40.0f, 0.5f, -8.0f, 1.0f});
    packet->SetPosition(Vector{-60.0f, 9.0f, 14.0f, 1.0f});
    container.OnScenePacket(TalmereActorContainer::kPacketFocus, 0xC3000013, nullptr, 0);

    struct Case {
      const char* name;
      std::uint32_t follow;  // CameraActor::kNoActor: nobody
      bool followedReady;
      bool packetReady;
      const TalmereActor* focus;  // null: the camera stands in, no offset
    };
    const Case cases[] = {
        {"follows a ready character", 0xC3000012, true, true, followed},
        {"follows a character not ready yet", 0xC3000012, false, true, nullptr},
        {"follows an unknown id: the focus actor", 0xC3000099, true, true, packet},
        {"follows nobody: the focus actor", CameraActor::kNoActor, true, true, packet},
        {"follows nobody, the focus actor not ready", CameraActor::kNoActor, true, false, nullptr},
        {"follows itself", 0xC3000011, true, true, packet},
    };
    const YORB::Ulka::Engine::Math::VectorA probes[] = {
        {-7.0f, 11.0f, 30.0f, 1.0f}, {40.0f, 0.5f, -8.0f, 0.0f}, {1.0f, 2.0f, 3.0f, 5.0f}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      camera->OnReceiveEvent(CameraActor::kEventFollow, &c.follow, sizeof c.follow);
      followed->ready = c.followedReady;
      packet->ready = c.packetReady;
      EXPECT_EQ(map.GetFocusName(), c.focus != nullptr ? c.focus->GetName() : "null");
      for (const auto& probe : probes) {
        const float offset = map.GetFocusDistanceOffset(probe);
        EXPECT_EQ(offset, OffsetFromTheThreeAnswers(map, probe, c.focus != nullptr));
        if (c.focus == nullptr) {
          EXPECT_EQ(offset, 0.0f);
          continue;
        }
        Vector f{}, k{};
        c.focus->GetPosition(f);
        camera->GetPosition(k);
        auto distance = [&](const Vector& q) {
          return std::sqrt((probe.x - q.x) * (probe.x - q.x) + (probe.y - q.y) * (probe.y - q.y) +
                           (probe.z - q.z) * (probe.z - q.z));
        };
        EXPECT_EQ(offset, std::fabs(distance(k) - distance(f)));
      }
    }
    scene->Release();
    followed->Release();
    packet->Release();
    camera->Release();
    container.FlushReleasedActors();
  }
}

// The cut's background focus as the cut services hold it: set or not.
class CutFocus final : public Application::Scene::Cut::Clip::ICutManagerServices,
                       public Application::Scene::Cut::Clip::IBackgroundFocus {
 public:
  void SetCutCamera(const Vector&, const Vector&, const Vector&) override {}
  void QueueCameraRequest(YORB::Ulka::Engine::Cut::Scheduler::IClip*,
                          YORB::Ulka::Engine::Cut::Scheduler::Scheduler*,
                          const YORB::Ulka::Engine::Cut::Plugins::CameraClipRecord&) override {}
  YORB::Ulka::Engine::Fw::SceneObject::Actor* CreateCutLight(const char*) override { return nullptr; }
  void QueueRelease(const char*) override {}
  bool GetBackgroundFocus(Vector& out) override {
    if (valid) out = position;
    return valid;
  }
  bool valid = false;
  Vector position{};
};

// A scene world whose cut services carry the background focus.
class CutWorld final : public Application::Scene::Actor::TalmereWorld,
                       public Application::Scene::Cut::Clip::ICutSceneWorld {
 public:
  Application::Scene::Interfaces::ICameraActor* GetCameraActor() override { return nullptr; }
  Application::Scene::Interfaces::IMapLayoutActor* GetMapLayoutActor() override { return nullptr; }
  Application::Scene::Cut::Clip::ICutManagerServices* GetCutManagerServices() override { return &focus; }
  CutFocus focus;
};

// In cut mode the cut's background focus (once a focus clip set one) comes
// before the scene's focus actor, and has no name or controller; outside cut
// mode, or while the cut has no focus, the focus actor (else the camera)
// stays. The focus character's recorded ground layout is the focus layout id.
TEST_F(MapSceneActorTest, InCutModeTheMapFollowsTheCutsBackgroundFocus) {
  L::TalmereLayoutWorld layouts(services);
  layouts.Initialize(files, graph);
  CutWorld world;
  TalmereActorContainer& container = *world.GetTalmereActorContainer();
  TalmereActorFactory& factory = container.GetFactory();
  factory.RegisterCreator(TalmereActorFactory::kCamera,
                          [](const char* name, TalmereActorContainer& owner, std::uint32_t id,
                             Application::Scene::Actor::TalmereWorld*) -> TalmereActor* {
                            return new FocusActor(name, TalmereActorFactory::kCamera, &owner, id);
                          });
  factory.RegisterCreator(TalmereActorFactory::kCharacter,
                          [](const char* name, TalmereActorContainer& owner, std::uint32_t id,
                             Application::Scene::Actor::TalmereWorld* w) -> TalmereActor* {
                            return new Application::Scene::Actor::Chara::Core::CharaActor(name, &owner, id,
                                                                                          w);
                          });
  MapScene::MapSceneServices mapServices;
  mapServices.world = &layouts;
  mapServices.log = &log;
  MapScene::RegisterMapLayoutActorCreator(factory, mapServices);
  auto* scene = dynamic_cast<MapScene::MapLayoutSceneActor*>(
      container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000010, "map"));
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->GetWorld(), &world);
  M::MapLayoutActor& map = scene->GetMap();
  TalmereActor* camera = container.CreateActorWithId(TalmereActorFactory::kCamera, 0xC3000011, "camera");
  ASSERT_NE(camera, nullptr);
  camera->SetPosition(Vector{1.0f, 2.0f, 3.0f, 1.0f});
  auto* chara = dynamic_cast<Application::Scene::Actor::Chara::Core::CharaActor*>(
      container.CreateActorWithId(TalmereActorFactory::kCharacter, 0xC3000012, "chara_b"));
  ASSERT_NE(chara, nullptr);
  chara->SetPosition(Vector{40.0f, 0.5f, -8.0f, 1.0f});
  chara->SetPrepared(true);
  container.OnScenePacket(TalmereActorContainer::kPacketFocus, 0xC3000012, nullptr, 0);

  struct Case {
    const char* name;
    bool cutMode;
    bool cutFocus;
    std::int32_t groundLayout;  // -1: none recorded
    Vector expected;
    std::string focusName;
    std::int32_t focusLayoutId;  // outside cut mode: the character's record
  };
  const Vector cutPoint{-12.0f, 3.0f, 250.0f, 1.0f};
  const Vector charaPoint{40.0f, 0.5f, -8.0f, 1.0f};
  const Case cases[] = {
      {"region mode, no cut focus, no layout recorded", false, false, -1, charaPoint, "chara_b", -2},
      {"region mode, a cut focus is not read", false, true, 7, charaPoint, "chara_b", 7},
      {"cut mode without a cut focus", true, false, 7, charaPoint, "chara_b", -3},
      {"cut mode with a cut focus", true, true, 7, cutPoint, "null", -3},
  };
  for (const Case& c : cases) {
    world.focus.valid = c.cutFocus;
    world.focus.position = cutPoint;
    if (c.groundLayout >= 0) chara->TellGroundLayout(c.groundLayout, 0, Vector{0.0f, 0.0f, 0.0f, 1.0f});
    map.SetLoadMode(c.cutMode ? Application::Scene::Interfaces::MapLoadMode::kCut
                              : Application::Scene::Interfaces::MapLoadMode::kRegion,
                    0);
    L::MapVector position{};
    ASSERT_TRUE(map.GetFocusPosition(position)) << c.name;
    EXPECT_EQ(position.x, c.expected.x) << c.name;
    EXPECT_EQ(position.y, c.expected.y) << c.name;
    EXPECT_EQ(position.z, c.expected.z) << c.name;
    EXPECT_EQ(map.GetFocusName(), c.focusName) << c.name;
    EXPECT_EQ(map.GetFocusLayoutId(), c.focusLayoutId) << c.name;
    const YORB::Ulka::Engine::Math::VectorA probe(-7.0f, 11.0f, 30.0f, 1.0f);
    EXPECT_EQ(map.GetFocusDistanceOffset(probe), OffsetFromTheThreeAnswers(map, probe, true)) << c.name;
    EXPECT_GT(map.GetFocusDistanceOffset(probe), 0.0f) << c.name;
    if (c.cutMode && c.cutFocus) EXPECT_EQ(map.GetFocusCharacterController(), nullptr) << c.name;
  }
  scene->Release();
  chara->Release();
  camera->Release();
  container.FlushReleasedActors();
}

// The camera and the focus the map found are kept only while nothing in the
// scene changed: after every change below (actors made, released or deleted
// by hand, the camera or a followed character replaced, the camera following
// another id, the focus packet, readiness, a cut starting and ending, actors
// moving) the offset equals the distances from the actors the step names,
// read from their own positions, and the three separate answers. A stale
// pointer kept past a release would also be read after its deletion.
TEST_F(MapSceneActorTest, AfterEveryChangeOfTheSceneTheFocusOffsetFollowsTheActorsAsTheyStand) {
  using Application::Scene::Actor::System::CameraActor;
  for (const bool reports : {true, false}) {
    SCOPED_TRACE(reports ? "characters that report their readiness" : "actors asked for their readiness");
    L::TalmereLayoutWorld layouts(services);
    layouts.Initialize(files, graph);
    CutWorld world;
    TalmereActorContainer& container = *world.GetTalmereActorContainer();
    TalmereActorFactory& factory = container.GetFactory();
    factory.RegisterCreator(TalmereActorFactory::kCamera,
                            [](const char* name, TalmereActorContainer& owner, std::uint32_t id,
                               Application::Scene::Actor::TalmereWorld*) -> TalmereActor* {
                              return new CameraActor(name, &owner, id, nullptr, nullptr);
                            });
    // The program's characters report their readiness changes; an actor that
    // does not is asked at every query.
    factory.RegisterCreator(TalmereActorFactory::kCharacter,
                            [reports](const char* name, TalmereActorContainer& owner, std::uint32_t id,
                                      Application::Scene::Actor::TalmereWorld* w) -> TalmereActor* {
                              if (reports)
                                return new Application::Scene::Actor::Chara::Core::CharaActor(name, &owner,
                                                                                              id, w);
                              return new FocusActor(name, TalmereActorFactory::kCharacter, &owner, id);
                            });
    MapScene::MapSceneServices mapServices;
    mapServices.world = &layouts;
    mapServices.log = &log;
    MapScene::RegisterMapLayoutActorCreator(factory, mapServices);
    auto* scene = dynamic_cast<MapScene::MapLayoutSceneActor*>(
        container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000010, "map"));
    ASSERT_NE(scene, nullptr);
    M::MapLayoutActor& map = scene->GetMap();
    ASSERT_EQ(M::MapLayoutActor::GetMapLayoutActor(), &map);

    constexpr std::uint32_t kCameraId = 0xC3000011;
    constexpr std::uint32_t kA = 0xC3000012;
    constexpr std::uint32_t kB = 0xC3000013;
    constexpr std::uint32_t kPacket = 0xC3000014;
    auto make = [&](std::int32_t kind, std::uint32_t id, const char* name, const Vector& at) {
      TalmereActor* actor = container.CreateActorWithId(kind, id, name);
      EXPECT_NE(actor, nullptr) << name;
      if (actor != nullptr) actor->SetPosition(at);
      if (actor != nullptr) actor->SetPrepared(true);
      return actor;
    };
    auto follow = [&](std::uint32_t id) {
      container.GetFactory().GetCameraActor()->OnReceiveEvent(CameraActor::kEventFollow, &id, sizeof id);
    };
    auto named = [&](const char* name) { return container.FindActorByName(name); };
    auto drop = [&](const char* name) {
      named(name)->Release();
      container.FlushReleasedActors();
    };
    auto cut = [&](bool on) {
      map.SetLoadMode(on ? Application::Scene::Interfaces::MapLoadMode::kCut
                         : Application::Scene::Interfaces::MapLoadMode::kRegion,
                      0);
    };
    world.focus.position = Vector{-12.0f, 3.0f, 250.0f, 1.0f};

    struct Step {
      const char* name;
      std::function<void()> change;
      const char* focus;  // the actor the offset must follow; "cut": the cut's focus; null: none
    };
    const Step steps[] = {
        {"no camera yet", [] {}, nullptr},
        {"a camera and a character, nobody followed",
         [&] {
           make(TalmereActorFactory::kCamera, kCameraId, "camera", {1.0f, 2.0f, 3.0f, 1.0f});
           make(TalmereActorFactory::kCharacter, kA, "a", {40.0f, 0.5f, -8.0f, 1.0f});
         },
         nullptr},
        {"the camera follows a", [&] { follow(kA); }, "a"},
        {"a moves",
         [&] {
           named("a")->SetPosition({41.0f, 1.5f, -9.0f, 1.0f});
         },
         "a"},
        {"the camera moves",
         [&] {
           container.GetFactory().GetCameraActor()->SetPosition({5.0f, 2.0f, 0.0f, 1.0f});
         },
         "a"},
        {"the camera follows b, not made yet", [&] { follow(kB); }, nullptr},
        {"b is made",
         [&] {
           make(TalmereActorFactory::kCharacter, kB, "b", {-20.0f, 4.0f, 60.0f, 1.0f});
         },
         "b"},
        {"b is not ready", [&] { named("b")->SetPrepared(false); }, nullptr},
        {"b is ready again", [&] { named("b")->SetPrepared(true); }, "b"},
        {"the focus packet names a third actor",
         [&] {
           make(TalmereActorFactory::kCharacter, kPacket, "packet", {-60.0f, 9.0f, 14.0f, 1.0f});
           container.OnScenePacket(TalmereActorContainer::kPacketFocus, kPacket, nullptr, 0);
         },
         "b"},
        {"b is released: the packet's actor", [&] { drop("b"); }, "packet"},
        {"b comes back under its id as another actor",
         [&] {
           make(TalmereActorFactory::kCharacter, kB, "b2", {7.0f, -3.0f, 90.0f, 1.0f});
         },
         "b2"},
        {"the camera follows nobody", [&] { follow(CameraActor::kNoActor); }, "packet"},
        {"the camera follows itself", [&] { follow(kCameraId); }, "packet"},
        {"the focus packet names a",
         [&] { container.OnScenePacket(TalmereActorContainer::kPacketFocus, kA, nullptr, 0); }, "a"},
        {"a cut starts without a cut focus", [&] { cut(true); }, "a"},
        {"the cut sets its focus", [&] { world.focus.valid = true; }, "cut"},
        {"a not ready during the cut", [&] { named("a")->SetPrepared(false); }, "cut"},
        {"the cut ends", [&] { cut(false); }, nullptr},
        {"a ready after the cut", [&] { named("a")->SetPrepared(true); }, "a"},
        {"a deleted without a release", [&] { delete named("a"); }, nullptr},
        {"the camera replaced by a new one at another place",
         [&] {
           drop("camera");
           make(TalmereActorFactory::kCamera, kCameraId, "camera2", {-1.0f, 8.0f, 30.0f, 1.0f});
           follow(kB);
         },
         "b2"},
        {"a second camera made beside it takes the camera's place",
         [&] {
           make(TalmereActorFactory::kCamera, 0xC3000015, "camera3", {3.0f, 3.0f, 3.0f, 1.0f});
         },
         nullptr},
        {"the newest camera follows b2", [&] { follow(kB); }, "b2"},
        {"the newest camera released: none left in the camera's place", [&] { drop("camera3"); }, nullptr},
    };
    const YORB::Ulka::Engine::Math::VectorA probes[] = {
        {-7.0f, 11.0f, 30.0f, 1.0f}, {40.0f, 0.5f, -8.0f, 0.0f}, {100.0f, -50.0f, 3.0f, 5.0f}};
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.change();
      const TalmereActor* camera = container.GetFactory().GetCameraActor();
      const bool fromCut = step.focus != nullptr && std::string(step.focus) == "cut";
      const TalmereActor* focus = step.focus != nullptr && !fromCut ? named(step.focus) : nullptr;
      if (step.focus != nullptr && !fromCut) ASSERT_NE(focus, nullptr);
      EXPECT_EQ(map.GetFocusName(), focus != nullptr ? std::string(step.focus) : std::string("null"));
      for (const auto& probe : probes) {
        // Asked twice: the second answer comes from what the first found.
        for (int ask = 0; ask < 2; ++ask) {
          const float offset = M::GetMapFocusDistanceOffset(probe);
          EXPECT_EQ(offset, map.GetFocusDistanceOffset(probe)) << "the host's own answer";
          EXPECT_EQ(offset, OffsetFromTheThreeAnswers(map, probe, step.focus != nullptr));
          if (step.focus == nullptr) {
            EXPECT_EQ(offset, 0.0f);
            continue;
          }
          ASSERT_NE(camera, nullptr);
          Vector k{};
          camera->GetPosition(k);
          Vector f = world.focus.position;
          if (focus != nullptr) focus->GetPosition(f);
          EXPECT_EQ(offset, M::FocusDistanceOffset(probe, k, f));
          const double dk =
              std::sqrt(std::pow(double{probe.x} - k.x, 2) + std::pow(double{probe.y} - k.y, 2) +
                        std::pow(double{probe.z} - k.z, 2));
          const double df =
              std::sqrt(std::pow(double{probe.x} - f.x, 2) + std::pow(double{probe.y} - f.y, 2) +
                        std::pow(double{probe.z} - f.z, 2));
          EXPECT_NEAR(offset, std::fabs(dk - df), 1e-3);
        }
      }
    }
    scene->Release();
    container.FlushReleasedActors();
  }
}

// The world's draw manager as the map reaches it: only its draw environment.
class DrawManagerDouble final : public YORB::Ulka::Engine::Fw::SceneObject::IDrawManager {
 public:
  void RegisterNode(YORB::Ulka::Engine::Fw::SceneObject::IModelNode*) override {}
  void UnregisterNode(YORB::Ulka::Engine::Fw::SceneObject::IModelNode*) override {}
  std::uintptr_t GetDrawEnvironment() override { return reinterpret_cast<std::uintptr_t>(&environment); }
  void SetView(const YORB::Ulka::Engine::Math::Matrix&) override {}
  void ClearLayers() override {}
  void AddRule(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void AddLayer(const char*, std::uint8_t) override {}
  std::int32_t GetLayerCount() const override { return 0; }
  void SetLayerSwitches(std::int32_t, const LayerSwitches&) override {}
  void SetLayerActive(std::int32_t, bool) override {}
  std::int32_t FindLayer(const char*) const override { return -1; }
  std::int32_t CountActiveItems() const override { return 0; }
  alignas(16) std::uint8_t environment[64] = {};
};

// Inside a world with a draw manager the map's default draw environment is
// the one the draw manager hands its model objects.
TEST_F(MapSceneActorTest, TheDefaultDrawEnvironmentIsTheWorldDrawManagers) {
  L::TalmereLayoutWorld layouts(services);
  layouts.Initialize(files, graph);
  DrawManagerDouble draw;
  Application::Scene::Actor::TalmereWorldSetup setup;
  setup.drawManager = &draw;
  Application::Scene::Actor::TalmereWorld world(setup);
  TalmereActorContainer& container = *world.GetTalmereActorContainer();
  MapScene::MapSceneServices mapServices;
  mapServices.world = &layouts;
  mapServices.log = &log;
  MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), mapServices);
  auto* scene = dynamic_cast<MapScene::MapLayoutSceneActor*>(
      container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000010, "map"));
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(world.GetDrawManager(), &draw);
  EXPECT_EQ(static_cast<const void*>(scene->GetMap().GetDefaultDrawEnv()),
            static_cast<const void*>(draw.environment));
  scene->Release();
  container.FlushReleasedActors();
}

// A model that failed to build from a tree leaves the world's debug line.
TEST_F(MapSceneActorTest, AResourceTreeDumpReachesTheWorldsDebugLine) {
  L::TalmereLayoutWorld layouts(services);
  layouts.Initialize(files, graph);
  std::vector<std::string> lines;
  Application::Scene::Actor::TalmereWorldSetup setup;
  setup.report = [&lines](const char* line) { lines.emplace_back(line); };
  Application::Scene::Actor::TalmereWorld world(setup);
  TalmereActorContainer& container = *world.GetTalmereActorContainer();
  MapScene::MapSceneServices mapServices;
  mapServices.world = &layouts;
  mapServices.log = &log;
  MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), mapServices);
  auto* scene = dynamic_cast<MapScene::MapLayoutSceneActor*>(
      container.CreateActorWithId(TalmereActorFactory::kMapLayout, 0xC3000011, "map"));
  ASSERT_NE(scene, nullptr);
  auto* tree = new YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode("bgparts");
  tree->AddRef();
  scene->GetMap().DumpResourceTree(tree);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "TalmereWorld: resource tree bgparts: 0 files, 0 bytes\n");
  tree->Release();
  scene->Release();
  container.FlushReleasedActors();
}

}  // namespace Application::Scene::Actor::Map::Scene::Test::FocusCases
