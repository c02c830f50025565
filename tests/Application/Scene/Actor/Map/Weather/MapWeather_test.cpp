// The map's weather on the program's path: a map actor made by the actor
// factory loads a written region whose weather and sky layouts are made as
// the map's weather classes, the weather manager adopts the first weather
// once it is ready, and a second weather blends into the same outputs. The
// outputs are checked against a double-precision evaluation of
// blend(a, b, t) = b + (a - b) t (a the incoming weather, b the outgoing).

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/WindowRecord.h"
#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/Map/Cut/MapCutWind.h"
#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/LayoutSystem/ApplicationLayout.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/LayoutSystem/MapMaterialTimeLine.h"
#include "Application/Scene/Actor/Map/LayoutSystem/MapMemoryGraph.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereTimeLineSchedule.h"
#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/Model/TalmereBGModelKinds.h"
#include "Application/Scene/Actor/Map/Model/TalmereMaterialManager.h"
#include "Application/Scene/Actor/Map/ModelScene/MapLayoutModelView.h"
#include "Application/Scene/Actor/Map/ModelScene/MapModelLitModels.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModelHost.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"
#include "Application/Scene/Actor/Map/Scene/MapLayoutSceneActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "Application/Scene/Actor/Map/Weather/LayoutWeatherTimeline.h"
#include "Application/Scene/Actor/Map/Weather/MapBgEnvironment.h"
#include "Application/Scene/Actor/Map/Weather/MapEnvironmentSound.h"
#include "Application/Scene/Actor/Map/Weather/MapLayoutWeather.h"
#include "Application/Scene/Actor/Map/Weather/MapLayoutWeatherSky.h"
#include "Application/Scene/Actor/Map/Weather/MapWeatherBinding.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereLightNodeClips.h"
#include "Application/Scene/Environment/WeatherBlend.h"
#include "Application/Scene/SceneModule.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Common/InitialConfiguration.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"
#include "src/Lay/Default/External/LayDefaultDisplayManager.h"
#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Interfaces/LayoutRecords.h"
#include "src/Lay/Interfaces/LayoutTypes.h"
#include "src/Lay/Library/Kinds/DrawEnvKinds.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/TimeLineKind.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"
#include "tests/Application/Scene/Actor/Map/Model/ModelDoubles.h"
#include "tests/support/FrameUnitSteps.h"
#include "tests/support/ResourceTestFiles.h"
#include "tools/LayoutData/BgInstanceRecordWriter.h"
#include "tools/LayoutData/KindRecordWriter.h"
#include "tools/LayoutData/LayoutFiles.h"
#include "tools/LayoutData/SceneRecordWriter.h"
#include "tools/MapData/MapDataWriter.h"
#include "tools/MapData/SampleFireLight.h"
#include "tools/MapData/SampleMaps.h"
#include "tools/MapData/SampleWind.h"
#include "tools/WeatherData/WeatherLayoutWriter.h"

namespace {

namespace L = Application::Scene::Actor::Map::Layout;
namespace MapLayoutSystem = Application::Scene::Actor::Map::LayoutSystem;
namespace MapModel = Application::Scene::Actor::Map::Model;
namespace M = Application::Scene::Actor::Map;
namespace MapModel = Application::Scene::Actor::Map::Model;
namespace MapModelScene = Application::Scene::Actor::Map::ModelScene;
namespace MapScene = Application::Scene::Actor::Map::Scene;
namespace R = Application::Scene::Actor::Map::Resource;
namespace MapLayoutSystem = Application::Scene::Actor::Map::LayoutSystem;
namespace W = Application::Scene::Actor::Map::Weather;
namespace MapEnvironment = Application::Scene::Actor::Map::Environment;
using Application::Scene::SceneModule;
using Application::Scene::SceneThreadImpl;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

constexpr std::uint32_t kRegion = 7;
constexpr std::uint32_t kMainKey = 0x03C10001u;
constexpr std::uint32_t kDayKey = 0x03C10002u;
constexpr std::uint32_t kSkyKey = 0x03C10003u;
constexpr std::uint32_t kNightKey = 0x03C10004u;
constexpr std::uint32_t kDayWeather = 1;
constexpr std::uint32_t kNightWeather = 2;
constexpr std::uint32_t kMapActorId = 0xC3000001u;
constexpr int kFrameLimit = 200;
constexpr char kEnvName[] = "env_w";
constexpr std::int32_t kCurrentWeatherEvent = 101;
constexpr std::int32_t kNextWeatherEvent = 102;
constexpr std::int32_t kSetTransitionDuration = 97;

// One fog entry: colour, near, far, parameter and alpha where the draw
// environment reads them (entries 0-2, 3, 8, 9 and 10).
struct Fog {
  std::array<float, 3> colour;
  float nearDistance;
  float farDistance;
  float parameter;
  float alpha;
};
constexpr Fog kDayFog{{0.75f, 0.82f, 0.9f}, 200.0f, 900.0f, 1.0f, 1.0f};
constexpr Fog kNightFog{{0.05f, 0.07f, 0.12f}, 10.0f, 140.0f, 0.25f, 0.5f};

std::vector<std::uint8_t> ImageOf(const LayoutFiles::Bytes& file) {
  return {file.begin() + LayoutFiles::kFileHeaderSize, file.end()};
}

// A weather layout: one draw environment with one fog entry.
std::vector<std::uint8_t> WeatherImage(const Fog& fog) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  LayoutFiles::DrawEnvDescription env;
  env.name = kEnvName;
  env.hasFog = true;
  env.fogSource = "fog_w";
  std::array<float, 12> entry{};
  entry[0] = fog.colour[0];
  entry[1] = fog.colour[1];
  entry[2] = fog.colour[2];
  entry[3] = fog.nearDistance;
  entry[8] = fog.farDistance;
  entry[9] = fog.parameter;
  entry[10] = fog.alpha;
  env.fogEntries.push_back(entry);
  writer.AddDrawEnv(env);
  return ImageOf(writer.Write());
}

// The sky: the BGParts object "sky0_sun" placed twice (the last placement
// is the sun).
constexpr float kFirstSun[3] = {1.0f, 100.0f, 2.0f};
constexpr float kLastSun[3] = {-30.0f, 250.0f, 40.0f};
std::vector<std::uint8_t> SkyImage(const std::vector<LayoutFiles::LayoutWriter::ReverbEntry>& reverbs = {}) {
  LayoutFiles::LayoutWriter writer;
  writer.reverbTable = reverbs;
  writer.AddSettings(LayoutFiles::Settings{});
  Tools::LayoutData::ModelDescription model;
  model.model = W::kSunObjectName;
  const LayoutFiles::RecordRef sun =
      Tools::LayoutData::AddBgModel(writer, W::kBgPartsKind, W::kSunObjectName, model);
  for (const float* at : {kFirstSun, kLastSun}) {
    LayoutFiles::Instance instance;
    instance.name = at == kFirstSun ? "sun_a" : "sun_b";
    instance.base = sun;
    instance.wholeLife = true;
    instance.translation = {at[0], at[1], at[2]};
    writer.AddInstance(instance);
  }
  return ImageOf(writer.Write());
}

// A layout with nothing but its settings (the main layout).
std::vector<std::uint8_t> PlainImage() {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  return ImageOf(writer.Write());
}

// The first and the last event of a kind.
class EventLog : public Application::Scene::Actor::ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t, std::int32_t code, const void* payload, std::uint32_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    events.push_back({code, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
  }
  std::string LastText(std::int32_t code) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->first == code) return std::string(reinterpret_cast<const char*>(it->second.data()));
    return "(none)";
  }
  std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> events;
};

// The output fog as the blend must give it: old + (new - old) t in double
// precision, component by component.
struct ExpectedFog {
  double colour[4];
  double nearDistance;
  double farDistance;
  double parameter;
};
ExpectedFog Blend(const Fog& newer, const Fog& older, double t) {
  auto mix = [t](double a, double b) { return b + (a - b) * t; };
  ExpectedFog out{};
  for (int i = 0; i < 3; ++i) out.colour[i] = mix(newer.colour[i], older.colour[i]);
  out.colour[3] = mix(newer.alpha, older.alpha);
  out.nearDistance = mix(newer.nearDistance, older.nearDistance);
  out.farDistance = mix(newer.farDistance, older.farDistance);
  out.parameter = mix(newer.parameter, older.parameter);
  return out;
}

void ExpectFog(const YORB::Ulka::Engine::Dw::Renderer::DrawEnv* env, const ExpectedFog& expected,
               const char* what) {
  SCOPED_TRACE(what);
  ASSERT_NE(env, nullptr);
  ASSERT_EQ(env->GetFogCount(), 1);
  const auto* fog = env->GetFog(0);
  constexpr double kTolerance = 1e-5;
  EXPECT_NEAR(fog->colour.x, expected.colour[0], kTolerance);
  EXPECT_NEAR(fog->colour.y, expected.colour[1], kTolerance);
  EXPECT_NEAR(fog->colour.z, expected.colour[2], kTolerance);
  EXPECT_NEAR(fog->colour.w, expected.colour[3], kTolerance);
  EXPECT_NEAR(fog->nearDistance, expected.nearDistance, 1e-3);
  EXPECT_NEAR(fog->farDistance, expected.farDistance, 1e-3);
  EXPECT_NEAR(fog->parameter, expected.parameter, kTolerance);
}

// The graph block packages are built in while a test runs with packages
// (the benchmark builds them in its world's graph; the scene thread here
// installs the layouts before it has a world). The scene thread's layout
// hook has no context of its own to carry it.
YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph*& PackageGraph() {
  static YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph* graph = nullptr;
  return graph;
}

// The map's layout system as the benchmark installs it: block packages are
// built in a resource graph (models, materials and textures made by the
// renderer's factories).
void InstallSceneLayoutWithPackages(YORB::Ulka::Engine::Fw::SceneObject::IWorld* engineWorld,
                                    std::intptr_t startValue, void* resourceModule) {
  auto* resources = static_cast<Component::Resource::ResourceModuleInterface*>(resourceModule);
  ASSERT_NE(resources, nullptr);
  ASSERT_NE(PackageGraph(), nullptr);
  MapLayoutSystem::MapLayoutSources sources = MapLayoutSystem::ProgramLayoutSources(*resources);
  sources.graph = std::make_unique<MapLayoutSystem::MapMemoryGraph>(PackageGraph());
  ASSERT_TRUE(MapLayoutSystem::InstallApplicationLayout(engineWorld, startValue, std::move(sources)));
}

// The map's layouts and the packages built for them go, then the graph,
// before the scene thread stops (as the benchmark world lets them go before
// its graph).
void ReleaseMapPackages() {
  MapLayoutSystem::ReleaseMapPackages();
  delete PackageGraph();
  PackageGraph() = nullptr;
}

// Starts the scene thread with the map's layout system installed and its
// queue passes run between frames, as the program does.
void StartWithMapLayouts(SceneThreadImpl& impl, bool packages = false) {
  SceneThreadImpl::LayoutHooks hooks;
  if (packages && PackageGraph() == nullptr)
    PackageGraph() = new (YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph::kCategory)
        YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph();
  hooks.install = packages ? &InstallSceneLayoutWithPackages : &MapLayoutSystem::InstallSceneLayout;
  hooks.interval = &MapLayoutSystem::RunMapQueuePasses;
  hooks.context = static_cast<Component::Resource::ResourceModuleInterface*>(impl.GetResourceModule());
  impl.SetLayoutHooks(hooks);
  impl.Start();
}

class MapWeatherTest : public ::testing::Test {
 public:
  MapWeatherTest() { config_.SetInt(1, 7, 4); }  // boot mode: the scene loads no sheets

  void Write(std::uint32_t key, const std::vector<std::uint8_t>& bytes) {
    root_.WriteId(key, std::string(bytes.begin(), bytes.end()));
  }
  void WriteRegion() {
    Write(R::kRegionTableFileKey,
          Tools::MapData::WriteRegionTable({{kRegion,
                                             1,
                                             0,
                                             "region_a",
                                             {{11, 8192, kMainKey, 0, "a_fld"},
                                              {kDayWeather, 0, kDayKey, 0, "wtr_a_d"},
                                              {kNightWeather, 0, kNightKey, 0, "wtr_a_n"},
                                              {12, 1, kSkyKey, 0, "sky_a"}}}}));
    Write(kMainKey, Tools::MapData::WriteLayoutFile({}, PlainImage()));
    Write(kDayKey, Tools::MapData::WriteLayoutFile({}, WeatherImage(kDayFog)));
    Write(kNightKey, Tools::MapData::WriteLayoutFile({}, WeatherImage(kNightFog)));
    Write(kSkyKey, Tools::MapData::WriteLayoutFile({}, SkyImage()));
  }
  void PumpFiles() {
    while (fileThread_.GetPriorityQueue().GetCount() + fileThread_.GetNormalQueue().GetCount() > 0)
      fileThread_.Execute();
  }
  // One frame unit (1/30 s) of the map actor as the scene runs it.
  void Frame(SceneThreadImpl& impl, TalmereActor& actor) {
    PumpFiles();
    actor.Update(TestSupport::FrameUnitStep(1.0f));
    actor.OnUpdateEnd();
    impl.Idle();
    actor.OnDraw3DEnd();
  }
  // Frames until the weather manager's pending layout is adopted.
  bool RunUntilAdopted(SceneThreadImpl& impl, TalmereActor& actor, MapEnvironment::WeatherManager& weather) {
    for (int frame = 0; frame < kFrameLimit; ++frame) {
      Frame(impl, actor);
      if (weather.GetWeatherCount() > 0 && weather.GetPendingLayout() == nullptr &&
          !weather.GetOutputs().IsEmpty())
        return true;
    }
    return false;
  }

  ResourceTest::DataRoot root_;
  Application::Misc::SystemConfig config_;
  Application::Misc::WindowRecord window_{};
  Component::Resource::FileThread fileThread_{100, 1000};
};

// A case that leaves early (a failed assertion) drops a started scene
// without stopping it: the framework's managers then go in their own
// order, and the screens must not tell the effects' screen manager, gone
// before them, that they went.
TEST_F(MapWeatherTest, AStartedSceneDroppedWithoutStoppingTearsDownCleanly) {
  WriteRegion();
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  StartWithMapLayouts(impl);
  impl.Idle();
  PumpFiles();
  EXPECT_NE(MapLayoutSystem::GetApplicationMapWorld(), nullptr);
}

// The whole road: the region's day weather and sky are loaded as the map's
// weather classes and the outputs follow the day weather; the night weather
// selected by command 9 blends in over the transition (progress from the
// frame's start, the old entry gone at 1.0); everything goes with the actor.
TEST_F(MapWeatherTest, ARegionsWeatherAndSkyLoadAndASecondWeatherBlendsIntoTheOutputs) {
  WriteRegion();
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  StartWithMapLayouts(impl);
  L::TalmereLayoutWorld* world = MapLayoutSystem::GetApplicationMapWorld();
  ASSERT_NE(world, nullptr);
  {
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
    auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
    ASSERT_NE(map, nullptr);
    EventLog events;
    map->SetEventSink(&events);

    // The map actor's set-up: mode 0 with no weather, the clock at 10:00.
    MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->GetMode(), 0);
    EXPECT_EQ(weather->GetClock().seconds, 36000u);
    // Cuts reach the same manager, also as the clips' weather services.
    ASSERT_NE(map->GetWeatherManager(), nullptr);
    EXPECT_NE(dynamic_cast<Application::Scene::Cut::Clip::IWeatherClipServices*>(map->GetWeatherManager()),
              nullptr);

    // Command 5: the region in the low half, the day weather in the high.
    const std::uint32_t command = kRegion | (kDayWeather << 16);
    map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
    ASSERT_TRUE(RunUntilAdopted(impl, *actor, *weather));
    ASSERT_EQ(weather->GetWeatherCount(), 1u);
    EXPECT_NE(dynamic_cast<W::MapLayoutWeather*>(weather->GetEntry(0).layout), nullptr);
    EXPECT_NE(dynamic_cast<W::MapLayoutWeatherSky*>(weather->GetSky()), nullptr);
    EXPECT_EQ(weather->GetMode(), 1);
    EXPECT_EQ(events.LastText(kCurrentWeatherEvent), "wtr_a_d");
    EXPECT_EQ(events.LastText(kNextWeatherEvent), "");
    // The sun is the last placement of the sky's "sky0_sun".
    const YORB::Ulka::Engine::Math::Vector sunAt = weather->GetSunPosition();
    EXPECT_EQ(sunAt.x, kLastSun[0]);
    EXPECT_EQ(sunAt.y, kLastSun[1]);
    EXPECT_EQ(sunAt.z, kLastSun[2]);
    EXPECT_EQ(sunAt.w, 1.0f);
    // One weather blends with itself: every output is the day's fog.
    for (int k = 0; k < 5; ++k) {
      const std::string what = "output " + std::to_string(k);
      ExpectFog(weather->FindDrawEnvironment(kEnvName, k, nullptr), Blend(kDayFog, kDayFog, 1.0),
                what.c_str());
    }
    EXPECT_EQ(W::FindWeatherDrawEnvironment(kEnvName, 0), weather->FindDrawEnvironment(kEnvName, 0, nullptr));
    // The layout clips find the map by a type test on the map actor: the
    // main layout, the weather and the sky, and the weather as a clip target
    // known by its library layout.
    auto* clipMap = dynamic_cast<Application::Scene::Cut::Clip::ILayoutClipMap*>(
        static_cast<Application::Scene::Interfaces::IMapLayoutActor*>(map));
    ASSERT_NE(clipMap, nullptr);
    EXPECT_EQ(clipMap->GetLayoutManagerCount(), 3);
    ASSERT_EQ(clipMap->GetWeatherLayoutCount(), 1);
    ASSERT_NE(clipMap->GetWeatherLayout(0), nullptr);
    EXPECT_EQ(clipMap->GetWeatherLayout(0)->GetLayoutManager(),
              weather->GetEntry(0).layout->GetLayoutManager());
    EXPECT_NE(clipMap->GetWeatherLayout(0)->GetLayoutManager(), nullptr);
    EXPECT_EQ(clipMap->GetWeatherLayout(1), nullptr);
    // The map model drawables learn the map layout of a library layout: the
    // sky (kind 1, never distance-culled, drawn in the sky layer) and the
    // weather by their own kinds; a layout whose settings give no far
    // distance keeps 128; a library layout of no map layout is none.
    {
      Application::Scene::Actor::Map::ModelScene::MapLayoutModelView view;
      Application::Scene::Actor::Map::Model::IMapLayoutInfo* sky =
          view.FindLayout(weather->GetSky()->GetLayoutManager());
      ASSERT_NE(sky, nullptr);
      EXPECT_EQ(sky->GetKind(), 1);
      EXPECT_STREQ(sky->GetName(), "sky_a");
      EXPECT_EQ(sky->GetFarDistance(), 128.0f);
      Application::Scene::Actor::Map::Model::IMapLayoutInfo* day =
          view.FindLayout(weather->GetEntry(0).layout->GetLayoutManager());
      ASSERT_NE(day, nullptr);
      EXPECT_EQ(day->GetKind(), 0);
      EXPECT_EQ(view.FindLayout(nullptr), nullptr);
    }
    const auto* output0 = weather->FindDrawEnvironment(kEnvName, 0, nullptr);

    // A one-second transition, then command 9 selects the night weather.
    const std::uint8_t duration[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    map->OnReceiveEvent(kSetTransitionDuration, duration, sizeof duration);
    map->OnReceiveEvent(M::MapLayoutActor::kSelectWeather, &kNightWeather, sizeof kNightWeather);
    bool sawMidway = false;
    for (int frame = 0; frame < kFrameLimit; ++frame) {
      const float progress = weather->GetTransitionProgress();
      const std::size_t count = weather->GetWeatherCount();
      Frame(impl, *actor);
      if (count != 2 || weather->GetWeatherCount() != 2) {
        if (count == 2 && weather->GetWeatherCount() == 1) break;  // the old entry went at 1.0
        continue;
      }
      if (!weather->GetEntry(1).layout->IsReady() || progress <= 0.0f) continue;
      // The frame blended with the progress it started with.
      sawMidway = sawMidway || (progress > 0.3f && progress < 0.7f);
      const std::string what = "progress " + std::to_string(progress);
      for (int k = 0; k < 5; ++k)
        ExpectFog(weather->FindDrawEnvironment(kEnvName, k, nullptr), Blend(kNightFog, kDayFog, progress),
                  (what + ", output " + std::to_string(k)).c_str());
      EXPECT_EQ(events.LastText(kNextWeatherEvent), "wtr_a_n");
    }
    EXPECT_TRUE(sawMidway);
    ASSERT_EQ(weather->GetWeatherCount(), 1u);
    EXPECT_EQ(weather->GetEntry(0).layout->GetResourceName(), std::string("wtr_a_n"));
    // Outputs keep their identity; after the change they follow the night.
    EXPECT_EQ(weather->FindDrawEnvironment(kEnvName, 0, nullptr), output0);
    ExpectFog(output0, Blend(kNightFog, kNightFog, 1.0), "after the change");
    Frame(impl, *actor);
    EXPECT_EQ(events.LastText(kCurrentWeatherEvent), "wtr_a_n");
    EXPECT_EQ(events.LastText(kNextWeatherEvent), "");

    actor->Release();
    container.FlushReleasedActors();
    EXPECT_TRUE(world->Layouts().empty());
    EXPECT_EQ(W::GetWeatherManager(), nullptr);
  }
  impl.Stop();
  PumpFiles();
}

// The sky's layout header carries its draw-environment reverb table: the
// map's environment sound manager reads it once the sky is there, in table
// order, and with the camera in none of its environments the reverb stays
// 0. The layout clips find the same manager through the map.
TEST_F(MapWeatherTest, TheSkysReverbTableReachesTheMapsEnvironmentSound) {
  const std::vector<LayoutFiles::LayoutWriter::ReverbEntry> reverbs = {
      {kEnvName, 0.9f, 0}, {"cave", 0.5f, 1}, {"hall", 0.25f, 0}};
  WriteRegion();
  Write(kSkyKey, Tools::MapData::WriteLayoutFile({}, SkyImage(reverbs)));
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  StartWithMapLayouts(impl);
  {
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
    auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
    ASSERT_NE(map, nullptr);
    MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
    ASSERT_NE(weather, nullptr);
    Application::Scene::Actor::Map::Environment::EnvironmentSoundManager* sound =
        W::GetEnvironmentSoundManager();
    ASSERT_NE(sound, nullptr);
    auto* clipMap = dynamic_cast<Application::Scene::Cut::Clip::ILayoutClipMap*>(
        static_cast<Application::Scene::Interfaces::IMapLayoutActor*>(map));
    ASSERT_NE(clipMap, nullptr);
    EXPECT_EQ(clipMap->GetEnvironmentSoundManager(), sound);
    EXPECT_TRUE(sound->GetReverbEntries().empty());
    const std::uint32_t command = kRegion | (kDayWeather << 16);
    map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
    ASSERT_TRUE(RunUntilAdopted(impl, *actor, *weather));
    ASSERT_NE(weather->GetSky(), nullptr);
    Frame(impl, *actor);
    const auto& entries = sound->GetReverbEntries();
    ASSERT_EQ(entries.size(), reverbs.size());
    for (std::size_t i = 0; i < reverbs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(entries[i].GetName(), reverbs[i].drawEnvironment);
      EXPECT_EQ(entries[i].GetTarget(), reverbs[i].level);
      EXPECT_EQ(entries[i].GetZoneBit(), reverbs[i].zoneBit);
      EXPECT_EQ(entries[i].GetCurrent(), 0.0f);
    }
    // No camera over the map: no environment, every entry stays silent.
    for (int i = 0; i < 30; ++i) Frame(impl, *actor);
    EXPECT_EQ(sound->GetEnvironmentName(), "");
    EXPECT_EQ(sound->GetReverbLevel(), 0.0f);
    EXPECT_NE(sound->DescribeState().find("CurrentReverbLevel= 0.00"), std::string::npos);
    actor->Release();
    container.FlushReleasedActors();
    EXPECT_EQ(W::GetEnvironmentSoundManager(), nullptr);
  }
  impl.Stop();
  PumpFiles();
}

// The map layout's sound emitters of type 10 become the environment sound
// manager's sounds, named after their instance (silent until a clip asks
// for them); emitters of other types do not. They go with the map.
TEST_F(MapWeatherTest, EnvironmentSoundEmittersOfTheMapBecomeItsEnvironmentSounds) {
  WriteRegion();
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  const auto place = [&writer](const char* name, std::uint8_t type) {
    Tools::LayoutData::SoundEmitterDescription emitter;
    emitter.bank = std::string(name) + "_bank";
    emitter.soundType = type;
    LayoutFiles::Instance instance;
    instance.name = name;
    instance.base = Tools::LayoutData::AddSoundEmitterObject(writer, std::string(name) + "_se", emitter);
    return writer.AddInstance(instance);
  };
  const LayoutFiles::RecordRef wind = place("amb_wind", 10);
  const LayoutFiles::RecordRef bell = place("bell", 1);
  writer.AddDivideMap("b00_00", 0, 0, 0, {wind, bell});
  Write(kMainKey, Tools::MapData::WriteLayoutFile({}, ImageOf(writer.Write())));
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  StartWithMapLayouts(impl);
  {
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
    auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
    ASSERT_NE(map, nullptr);
    MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
    ASSERT_NE(weather, nullptr);
    W::MapWeatherBinding* binding = W::GetWeatherBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->GetEnvironmentSound().GetEmitters().GetCount(), 0u);
    const std::uint32_t command = kRegion | (kDayWeather << 16);
    map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
    ASSERT_TRUE(RunUntilAdopted(impl, *actor, *weather));
    for (int i = 0; i < 5; ++i) Frame(impl, *actor);
    EXPECT_EQ(binding->GetEnvironmentSound().GetEmitters().GetCount(), 1u);
    const std::string state = binding->GetEnvironmentSound().GetManager().DescribeState();
    EXPECT_NE(state.find("EnvSnd[amb_wind] Off"), std::string::npos) << state;
    EXPECT_EQ(state.find("bell"), std::string::npos) << state;
    actor->Release();
    container.FlushReleasedActors();
    EXPECT_EQ(W::GetEnvironmentSoundManager(), nullptr);
  }
  impl.Stop();
  PumpFiles();
}

// A weather whose time line runs through the day: the layout scheduler
// plays the layout's time-line object, the weather states position its
// clips at the time of day (speed 0: only the clock moves them), and the
// extra-alpha clip's value follows its curves. Checked against a
// double-precision evaluation of the straight lines the writer was given.
constexpr std::int32_t kDayFrames = 240;
const Tools::WeatherData::ExAlphaClipDescription kSkyAlpha{
    "sky_dome",
    {Tools::WeatherData::DayLine{0.2f, 1.0f}, Tools::WeatherData::DayLine{0.9f, 0.1f},
     Tools::WeatherData::DayLine{-0.5f, 0.5f}}};

std::vector<std::uint8_t> TimeLineWeatherImage() {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  LayoutFiles::DrawEnvDescription env;
  env.name = kEnvName;
  writer.AddDrawEnv(env);
  Tools::WeatherData::DayTimeLineDescription day;
  day.dayFrames = kDayFrames;
  day.exAlpha.push_back(kSkyAlpha);
  Tools::WeatherData::AddTimeLine(writer, "wtr_day", Tools::WeatherData::WriteDayTimeLineCut(day));
  return ImageOf(writer.Write());
}

// The fog every output draw environment of a weather holds: near, far and
// the colour's alpha (its share at full fog).
struct OutputFog {
  float nearDistance, farDistance, alpha;
};

// Loads the region's weather `weatherCode` and drives its time line
// through a day; the extra-alpha clip `expected` over `dayFrames` frames.
// With `light`, the weather layout's light of that name follows its clip's
// colour too, and with `outputEnv` so does the output light the weather's
// draw environment of that name is bound to; with `reverbs`, the sky's reverb table reaches the map's
// environment sound in that order.
void RunWeatherTimeLine(MapWeatherTest& test, std::uint32_t region, std::uint32_t weatherCode,
                        const Tools::WeatherData::ExAlphaClipDescription& expected, std::int32_t dayFrames,
                        const float* sunAt = nullptr,
                        const Tools::WeatherData::LightClipDescription* light = nullptr,
                        const std::vector<std::pair<std::string, float>>* reverbs = nullptr,
                        const char* outputEnv = nullptr, const OutputFog* outputFog = nullptr,
                        float lightIntensity = -1.0f) {
  namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
  Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
  ASSERT_NE(player, nullptr);
  if (player->GetSchedulerParameter() == nullptr) {
    ASSERT_TRUE(player->Initialize(nullptr, 0));
  }
  SceneModule scene(test.config_, &test.window_, &test.fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  StartWithMapLayouts(impl, true);
  {
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
    auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
    ASSERT_NE(map, nullptr);
    MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
    ASSERT_NE(weather, nullptr);
    const std::uint32_t command = region | (weatherCode << 16);
    map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
    // One frame of the scene and then of the cut player (the clips compute).
    const auto frame = [&] {
      test.Frame(impl, *actor);
      const std::int64_t ticks = Tools::WeatherData::kTicksPerFrame;
      player->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    };
    // The sky is a layout of its own that the file thread loads beside the
    // weather's and that finds its sun when it gathers its time lines: on a
    // busy machine that can come frames after the weather is adopted, so a
    // check of its sun waits for it as well.
    const auto skyReady = [&] {
      if (sunAt == nullptr) return true;
      const MapEnvironment::IWeatherLayout* sky = weather->GetSky();
      return sky != nullptr && sky->AreTimelinesCollected();
    };
    bool adopted = false;
    for (int i = 0; i < kFrameLimit && !adopted; ++i) {
      frame();
      adopted = weather->GetWeatherCount() > 0 && weather->GetPendingLayout() == nullptr && skyReady();
    }
    ASSERT_TRUE(adopted);
    if (sunAt != nullptr) {
      // The sky's "sky0_sun" placement.
      const YORB::Ulka::Engine::Math::Vector sun = weather->GetSunPosition();
      EXPECT_EQ(sun.x, sunAt[0]);
      EXPECT_EQ(sun.y, sunAt[1]);
      EXPECT_EQ(sun.z, sunAt[2]);
    }
    auto* day = dynamic_cast<W::MapLayoutWeather*>(weather->GetEntry(0).layout);
    ASSERT_NE(day, nullptr);
    // The time lines were gathered (looping, speed 0) and their clips
    // registered by class; the one of the extra alpha (a sample weather
    // also has its tint's).
    W::LayoutWeatherTimeline* timeline = nullptr;
    for (MapEnvironment::IWeatherTimeline* line : day->GetStates().GetTimelines()) {
      for (std::int32_t i = 0; line != nullptr && i < line->GetClipCount(); ++i) {
        MapEnvironment::IWeatherClip* clip = line->GetClip(i);
        if (clip != nullptr && std::strcmp(clip->GetClassName(), "LayTalmereExAlphaClip") == 0)
          timeline = dynamic_cast<W::LayoutWeatherTimeline*>(line);
      }
    }
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->GetManipulator().IsLoop());
    EXPECT_EQ(timeline->GetManipulator().GetSpeed(), 0.0f);
    EXPECT_EQ(timeline->GetFrameCount(), dayFrames * Tools::WeatherData::kTicksPerFrame);
    // The layout clips steer the same schedule through the time-line property.
    auto& manipulator =
        dynamic_cast<YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::LaySchedulerManipulator&>(
            timeline->GetManipulator());
    auto* seam =
        dynamic_cast<Application::Scene::Cut::Clip::ITimeLineInstanceObjectProperty*>(manipulator.GetOwner());
    ASSERT_NE(seam, nullptr);
    Application::Scene::Cut::Clip::ILaySchedulerManipulator* schedule = seam->GetScheduleManipulator();
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->GetState(), manipulator.GetState());
    schedule->SetLoop(false);
    EXPECT_FALSE(manipulator.IsLoop());
    schedule->SetLoop(true);
    EXPECT_TRUE(manipulator.IsLoop());
    const auto& alphaClips = day->GetStates().GetExAlphaClips();
    ASSERT_EQ(alphaClips.size(), 1u);
    ASSERT_EQ(alphaClips.begin()->first, expected.name);
    MapEnvironment::IWeatherClip* alpha = alphaClips.begin()->second;
    auto& clip = dynamic_cast<W::CutWeatherClip&>(*alpha).GetClip();

    // The clock held at times of day; each is positioned and sampled.
    weather->SetUseFixedTime(1);
    std::vector<float> seen;
    for (std::uint32_t seconds : {0u, 21600u, 43200u, 64800u, 85000u}) {
      SCOPED_TRACE(seconds);
      weather->SetFixedTime(MapEnvironment::WeatherTime{static_cast<std::uint64_t>(seconds), 0.0f});
      frame();
      const double fraction = weather->GetTimeOfDayFraction();
      EXPECT_NEAR(fraction, seconds / 86400.0, 1e-6);
      // Set to (int)(length x fraction); the clip sampled there (the schedule's clock stands).
      const auto set = static_cast<std::int32_t>(static_cast<float>(timeline->GetFrameCount()) *
                                                 static_cast<float>(fraction));
      ASSERT_EQ(clip.GetLocalTime(), set);
      const double t = static_cast<double>(set) / Tools::WeatherData::kTicksPerFrame;
      YORB::Ulka::Engine::Math::Vector value{};
      ASSERT_TRUE(alpha->GetExAlphaValue(value));
      EXPECT_NEAR(value.x, expected.alpha[0].At(t, dayFrames), 1e-5);
      EXPECT_NEAR(value.y, expected.alpha[1].At(t, dayFrames), 1e-5);
      EXPECT_NEAR(value.z, expected.alpha[2].At(t, dayFrames), 1e-5);
      EXPECT_EQ(value.w, 1.0f);
      seen.push_back(value.x);
      if (light != nullptr) {
        // The light clip colours the weather layout's light of that name.
        auto* instance = dynamic_cast<YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutInstanceObject*>(
            day->GetLayoutManager()->FindInstanceObjectByName(light->light.c_str()));
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(instance->GetLightProperty(), nullptr);
        const YORB::Ulka::Engine::Dw::Renderer::LightNode* node =
            instance->GetLightProperty()->GetLightNode();
        ASSERT_NE(node, nullptr);
        const YORB::Ulka::Engine::Math::Vector colour = node->GetColor();
        EXPECT_NEAR(colour.x, light->colour[0].At(t, dayFrames), 1e-5);
        EXPECT_NEAR(colour.y, light->colour[1].At(t, dayFrames), 1e-5);
        EXPECT_NEAR(colour.z, light->colour[2].At(t, dayFrames), 1e-5);
        // The clip sets every parameter of its light: the intensity too, which
        // is the one the light was written with.
        EXPECT_FLOAT_EQ(node->GetIntensity(), light->intensity);
        if (lightIntensity >= 0.0f) EXPECT_FLOAT_EQ(node->GetIntensity(), lightIntensity);
        if (outputEnv != nullptr) {
          // The next frame blends what the clip wrote into the weather's
          // outputs: the output light (first of three) has the clip's
          // colour, and each of the five output draw environments of the
          // map's environment names it (first for 0 and 3, second for 1
          // and 4, third for 2) in its light set and its light environment.
          frame();
          ASSERT_EQ(clip.GetLocalTime(), set);
          const std::string name = light->light;
          Renderer::LightNode* first = weather->GetOutputs().FindLight(name.c_str(), 0);
          ASSERT_NE(first, nullptr);
          const YORB::Ulka::Engine::Math::Vector out = first->GetColor();
          EXPECT_NEAR(out.x, light->colour[0].At(t, dayFrames), 1e-5);
          EXPECT_NEAR(out.y, light->colour[1].At(t, dayFrames), 1e-5);
          EXPECT_NEAR(out.z, light->colour[2].At(t, dayFrames), 1e-5);
          constexpr int kLightOfOutput[5] = {0, 1, 2, 0, 1};
          for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            Renderer::DrawEnv* env = weather->FindDrawEnvironment(outputEnv, k, nullptr);
            ASSERT_NE(env, nullptr);
            Renderer::LightNode* expectedLight =
                weather->GetOutputs().FindLight(name.c_str(), kLightOfOutput[k]);
            ASSERT_NE(expectedLight, nullptr);
            EXPECT_FLOAT_EQ(expectedLight->GetIntensity(), light->intensity);
            ASSERT_NE(env->GetLightSet(), nullptr);
            ASSERT_GE(env->GetLightSet()->GetLightCount(), 1u);
            EXPECT_EQ(env->GetLightSet()->GetLight(0), expectedLight);
            if (outputFog != nullptr) {
              ASSERT_EQ(env->GetFogCount(), 1);
              EXPECT_FLOAT_EQ(env->GetFog(0)->nearDistance, outputFog->nearDistance);
              EXPECT_FLOAT_EQ(env->GetFog(0)->farDistance, outputFog->farDistance);
              EXPECT_FLOAT_EQ(env->GetFog(0)->colour.w, outputFog->alpha);
            }
            bool inEnvironment = false;
            const Renderer::LightEnv* lights = env->GetLightEnv();
            for (int slot = 0; slot < Renderer::LightEnv::kSlotCount; ++slot)
              for (std::uint32_t i = 0; i < lights->GetLightCount(slot); ++i)
                inEnvironment = inEnvironment || lights->GetLight(slot, i) == expectedLight;
            EXPECT_TRUE(inEnvironment);
          }
        }
      }
    }
    EXPECT_EQ(seen.front() < seen.back(), expected.alpha[0].start < expected.alpha[0].end);
    if (reverbs != nullptr) {
      const Application::Scene::Actor::Map::Environment::EnvironmentSoundManager* sound =
          W::GetEnvironmentSoundManager();
      ASSERT_NE(sound, nullptr);
      const auto& entries = sound->GetReverbEntries();
      ASSERT_EQ(entries.size(), reverbs->size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].GetName(), (*reverbs)[i].first);
        EXPECT_EQ(entries[i].GetTarget(), (*reverbs)[i].second);
      }
    }

    actor->Release();
    container.FlushReleasedActors();
    EXPECT_EQ(W::GetWeatherManager(), nullptr);
  }
  ReleaseMapPackages();
  impl.Stop();
  test.PumpFiles();
  player->Finalize();
  Player::CutScenePlayer::DeleteGlobalInstance();
}

// A weather whose day time line carries every clip the weather reads: a
// light clip on the draw environment's sun, the extended celestial sphere,
// a material clip and an environment-map clip blending the base cube map's
// slot between a dawn and a dusk map. The written layout is loaded by the
// map, its clips are registered by class and positioned at the time of day,
// and what the weather hands on follows the written curves: the output
// light's colour, the celestial block, the material key and the
// environment-map sources with their weight.
constexpr char kSunLight[] = "sun";
constexpr char kEnvBase[] = "env_base";
constexpr char kEnvDawn[] = "env_dawn";
constexpr char kEnvDusk[] = "env_dusk";
const Tools::WeatherData::LightClipDescription kSunClip{
    kSunLight,
    Tools::WeatherData::LightClipKind::kDirectional,
    {Tools::WeatherData::DayLine{0.1f, 0.9f}, Tools::WeatherData::DayLine{0.8f, 0.2f},
     Tools::WeatherData::DayLine{0.3f, 0.6f}}};
const Tools::WeatherData::CelestialClipDescription kCelestial{
    "sky",
    {Tools::WeatherData::DayLine{0.0f, 1.0f}, Tools::WeatherData::DayLine{0.5f, 0.25f},
     Tools::WeatherData::DayLine{2.0f, 1.0f}},
    {Tools::WeatherData::DayLine{1.0f, 0.0f}, Tools::WeatherData::DayLine{0.3f, 0.7f},
     Tools::WeatherData::DayLine{-1.0f, 1.0f}}};
const Tools::WeatherData::MaterialClipDescription kMaterial{
    3,
    9,
    "dome_mat",
    5,
    "SkyTint",
    {Tools::WeatherData::DayLine{0.0f, 1.0f}, Tools::WeatherData::DayLine{1.0f, 0.0f},
     Tools::WeatherData::DayLine{0.5f, 0.5f}, Tools::WeatherData::DayLine{1.0f, 1.0f}}};

std::vector<std::uint8_t> EveryClipWeatherImage() {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  LayoutFiles::Instance sun;
  sun.name = kSunLight;
  sun.base = writer.AddLight(kSunLight, 0);
  sun.wholeLife = true;
  const LayoutFiles::RecordRef sunInstance = writer.AddInstance(sun);
  for (const char* name : {kEnvBase, kEnvDawn, kEnvDusk}) {
    LayoutFiles::Instance map;
    map.name = name;
    map.base = writer.AddBaseObject(YORB::Ulka::Engine::Lay::Parvel::ObjectKind::kCubeMap, name);
    map.wholeLife = true;
    writer.AddInstance(map);
  }
  LayoutFiles::DrawEnvDescription env;
  env.name = kEnvName;
  env.hasMainLightSet = true;
  env.mainLightSet = {"main", {{sunInstance, 0, 0, 0}}};
  LayoutFiles::DrawEnvLightGroup group;
  group.sets = {{"lights", {{sunInstance, 0, 0, 0}}}};
  env.lightGroups = {group};
  writer.AddDrawEnv(env);
  Tools::WeatherData::DayTimeLineDescription day;
  day.dayFrames = kDayFrames;
  day.lights.push_back(kSunClip);
  day.celestial.push_back(kCelestial);
  day.materials.push_back(kMaterial);
  day.envMaps.push_back({kEnvBase, {{0, kEnvDawn}, {kDayFrames / 2, kEnvDusk}}});
  Tools::WeatherData::AddTimeLine(writer, "wtr_day", Tools::WeatherData::WriteDayTimeLineCut(day));
  return ImageOf(writer.Write());
}

// The maps the cube-map objects show: one texture each, bound under the
// instance's key (as the layout's resources would bind them).
class CubeMaps {
 public:
  ~CubeMaps() {
    for (Renderer::TextureResourceNode* map : maps_) map->Release();
  }
  // The three cube-map objects once the layout has made them and their
  // instances; none before.
  static std::vector<YORB::Ulka::Engine::Lay::Parvel::LayoutBaseObject*> Objects(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* layout) {
    namespace Parvel = YORB::Ulka::Engine::Lay::Parvel;
    std::vector<Parvel::LayoutBaseObject*> objects;
    for (const char* name : {kEnvBase, kEnvDawn, kEnvDusk}) {
      auto* object = layout != nullptr
                         ? dynamic_cast<Parvel::LayoutBaseObject*>(
                               layout->FindBaseObjectOfKindByName(Parvel::ObjectKind::kCubeMap, name))
                         : nullptr;
      if (object == nullptr || object->GetInstanceCount() == 0) return {};
      objects.push_back(object);
    }
    return objects;
  }
  static bool Made(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* layout) {
    return !Objects(layout).empty();
  }
  // False while the layout has not made the objects yet.
  bool Bind(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* layout) {
    namespace Parvel = YORB::Ulka::Engine::Lay::Parvel;
    if (!maps_.empty()) return true;
    const std::vector<Parvel::LayoutBaseObject*> objects = Objects(layout);
    if (objects.empty()) return false;
    for (Parvel::LayoutBaseObject* object : objects) {
      auto* instance = dynamic_cast<Parvel::LayoutInstanceObject*>(object->GetInstance(0));
      if (instance == nullptr) return false;
      const std::string key = std::string(instance->GetName()) + "_map";
      const std::int32_t slot = object->AddResourceSlot(Parvel::LayoutBaseObject::MakeKey(key.c_str()));
      instance->SetResourceKey(key.c_str());
      auto* map = new Renderer::TextureResourceNode();
      map->AddRef();
      map->SetResourceId(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid::FromText(key.c_str()));
      object->SetResource(slot, map);
      maps_.push_back(map);
    }
    return true;
  }
  Renderer::TextureResourceNode* Map(std::size_t i) const { return maps_.at(i); }

 private:
  std::vector<Renderer::TextureResourceNode*> maps_;
};

std::unique_ptr<Renderer::TextureResourceNode> PlainBlendTarget(const Renderer::TextureResourceNode&) {
  return std::make_unique<Renderer::TextureResourceNode>();
}
void NoDeviceBlend(MapEnvironment::BaseTexture*, MapEnvironment::BaseTexture*, MapEnvironment::BaseTexture*,
                   MapEnvironment::BaseTexture*, MapEnvironment::BaseTexture*, float, float, float) {}

TEST_F(MapWeatherTest, AWeathersLightCelestialMaterialAndEnvMapClipsFollowTheDay) {
  namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
  Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable({{kRegion,
                                                                   1,
                                                                   0,
                                                                   "region_a",
                                                                   {{11, 8192, kMainKey, 0, "a_fld"},
                                                                    {kDayWeather, 0, kDayKey, 0, "wtr_a_d"},
                                                                    {12, 1, kSkyKey, 0, "sky_a"}}}}));
  Write(kMainKey, Tools::MapData::WriteLayoutFile({}, PlainImage()));
  Write(kDayKey, Tools::MapData::WriteLayoutFile({}, EveryClipWeatherImage()));
  Write(kSkyKey, Tools::MapData::WriteLayoutFile({}, SkyImage()));
  Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
  ASSERT_NE(player, nullptr);
  if (player->GetSchedulerParameter() == nullptr) {
    ASSERT_TRUE(player->Initialize(nullptr, 0));
  }
  CubeMaps maps;
  {
    SceneModule scene(config_, &window_, &fileThread_, 100);
    SceneThreadImpl& impl = scene.GetThread().GetImpl();
    StartWithMapLayouts(impl);
    {
      TalmereActorContainer container;
      MapScene::MapSceneServices services;
      services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
      MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
      TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
      auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
      ASSERT_NE(map, nullptr);
      MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
      ASSERT_NE(weather, nullptr);
      weather->SetEnvMapDevice(&PlainBlendTarget, &NoDeviceBlend);
      const std::uint32_t command = kRegion | (kDayWeather << 16);
      map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
      const auto frame = [&] {
        Frame(impl, *actor);
        const std::int64_t ticks = Tools::WeatherData::kTicksPerFrame;
        player->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
      };
      // The weather is not ready before its environment-map clip has its
      // maps: the maps are bound ten frames after the layout has made its
      // objects, and until then the weather waits.
      bool adopted = false;
      int framesWithObjects = 0;
      for (int i = 0; i < kFrameLimit && !adopted; ++i) {
        frame();
        MapEnvironment::IWeatherLayout* pending = weather->GetPendingLayout();
        if (pending != nullptr && CubeMaps::Made(pending->GetLayoutManager()) && ++framesWithObjects == 10) {
          EXPECT_TRUE(pending->AreTimelinesCollected());
          EXPECT_FALSE(pending->IsReady());
          EXPECT_TRUE(weather->GetOutputs().IsEmpty());
          ASSERT_TRUE(maps.Bind(pending->GetLayoutManager()));
        }
        adopted = weather->GetWeatherCount() > 0 && weather->GetPendingLayout() == nullptr;
      }
      EXPECT_GE(framesWithObjects, 10);
      ASSERT_TRUE(adopted);
      auto* day = dynamic_cast<W::MapLayoutWeather*>(weather->GetEntry(0).layout);
      ASSERT_NE(day, nullptr);
      const MapEnvironment::WeatherLayoutStates& states = day->GetStates();
      // Every clip registered by its class.
      ASSERT_EQ(states.GetLightClips().count(kSunLight), 1u);
      ASSERT_NE(states.GetCelestialSphereClip(), nullptr);
      ASSERT_EQ(states.GetMaterialClips().size(), 1u);
      const auto& materialKey = states.GetMaterialClips().begin()->first;
      // Paired by key B (target), key C (group), the name and the base name.
      EXPECT_EQ(materialKey, (Application::Scene::Actor::Map::Environment::WeatherLayoutStates::MaterialKey{
                                 kMaterial.second, kMaterial.fourth, kMaterial.name, kMaterial.baseName}));
      ASSERT_EQ(states.GetEnvMapClips().count(kEnvBase), 1u);
      MapEnvironment::IWeatherClip* envMap = states.GetEnvMapClips().at(kEnvBase);
      // The output environment maps: one target named after the base map.
      const auto& outputs = weather->GetOutputs().GetEnvironmentMaps();
      ASSERT_EQ(outputs.count(kEnvBase), 1u);
      ASSERT_EQ(outputs.at(kEnvBase).size(), 1u);
      EXPECT_EQ(outputs.at(kEnvBase)[0]->GetResourceId(), maps.Map(0)->GetResourceId());
      // The output light triple of the sun, bound into the output draw environment.
      Renderer::LightNode* outputSun = weather->GetOutputs().FindLight(kSunLight, 0);
      ASSERT_NE(outputSun, nullptr);

      weather->SetUseFixedTime(1);
      for (std::uint32_t seconds : {0u, 10800u, 21600u, 43200u, 64800u, 85000u}) {
        SCOPED_TRACE(seconds);
        weather->SetFixedTime(MapEnvironment::WeatherTime{static_cast<std::uint64_t>(seconds), 0.0f});
        // The first frame positions the clips and they sample; the second
        // blends what they sampled into the outputs.
        frame();
        frame();
        const double fraction = weather->GetTimeOfDayFraction();
        const auto set =
            static_cast<std::int32_t>(static_cast<float>(kDayFrames * Tools::WeatherData::kTicksPerFrame) *
                                      static_cast<float>(fraction));
        const double t = static_cast<double>(set) / Tools::WeatherData::kTicksPerFrame;
        // The light: the output light is the blend of the weather with itself.
        const YORB::Ulka::Engine::Math::Vector colour = outputSun->GetColor();
        EXPECT_NEAR(colour.x, kSunClip.colour[0].At(t, kDayFrames), 1e-5);
        EXPECT_NEAR(colour.y, kSunClip.colour[1].At(t, kDayFrames), 1e-5);
        EXPECT_NEAR(colour.z, kSunClip.colour[2].At(t, kDayFrames), 1e-5);
        // The celestial sphere's own block: ambient and diffuse.
        const float* sphere = states.GetCelestialSphereClip()->GetCelestialSource();
        ASSERT_NE(sphere, nullptr);
        for (int i = 0; i < 3; ++i) {
          EXPECT_NEAR(sphere[i], kCelestial.ambient[static_cast<std::size_t>(i)].At(t, kDayFrames), 1e-5)
              << i;
          EXPECT_NEAR(sphere[4 + i], kCelestial.diffuse[static_cast<std::size_t>(i)].At(t, kDayFrames), 1e-5)
              << i;
        }
        // The environment map: the base map's identity names the output, the
        // clip blends dawn (day frame 0) to dusk (frame 120) and back to dawn
        // at the day's end.
        ASSERT_EQ(envMap->GetEnvMapDescriptorCount(), 1u);
        EXPECT_EQ(*envMap->GetEnvMapDescriptor(0), maps.Map(0)->GetResourceId());
        ASSERT_EQ(envMap->GetEnvMapTextureCount(0), 1u);
        ASSERT_EQ(envMap->GetEnvMapTextureCount(1), 1u);
        const double frameOfDay = std::round(t);
        const bool firstHalf = frameOfDay < kDayFrames / 2;
        EXPECT_EQ(envMap->GetEnvMapTexture(0, 0), firstHalf ? maps.Map(1) : maps.Map(2));
        EXPECT_EQ(envMap->GetEnvMapTexture(1, 0), firstHalf ? maps.Map(2) : maps.Map(1));
        const double weight = (firstHalf ? frameOfDay : frameOfDay - kDayFrames / 2) / (kDayFrames / 2);
        EXPECT_NEAR(envMap->GetEnvMapWeight(), weight, 1e-5);
      }
      actor->Release();
      container.FlushReleasedActors();
    }
    impl.Stop();
    PumpFiles();
  }
  player->Finalize();
  Player::CutScenePlayer::DeleteGlobalInstance();
}

TEST_F(MapWeatherTest, AWeathersTimeLineFollowsTheTimeOfDay) {
  Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable({{kRegion,
                                                                   1,
                                                                   0,
                                                                   "region_a",
                                                                   {{11, 8192, kMainKey, 0, "a_fld"},
                                                                    {kDayWeather, 0, kDayKey, 0, "wtr_a_d"},
                                                                    {12, 1, kSkyKey, 0, "sky_a"}}}}));
  Write(kMainKey, Tools::MapData::WriteLayoutFile({}, PlainImage()));
  Write(kDayKey, Tools::MapData::WriteLayoutFile({}, TimeLineWeatherImage()));
  Write(kSkyKey, Tools::MapData::WriteLayoutFile({}, SkyImage()));
  RunWeatherTimeLine(*this, kRegion, kDayWeather, kSkyAlpha, kDayFrames);
}

// The sample data's maps: a day weather's time line carries the sky dome's
// extra alpha and the sun's colour, a night weather's the moon's; the
// weather's draw environment is named like the map's own and lit by that
// light, so the clip's colour reaches the output environments the map's
// models take; each sky has the sun and a reverb entry for its map's draw
// environment.
TEST_F(MapWeatherTest, TheSampleMapsWeathersRunTheirTimeLines) {
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps({16, 2, {}}))
    Write(file.fileKey, file.bytes);
  struct Case {
    const char* name;
    std::uint32_t region;
    std::uint32_t weather;
    Tools::WeatherData::DayLine alpha;
    const Tools::WeatherData::LightClipDescription& light;
    float intensity;
    std::vector<std::pair<std::string, float>> reverbs;
    OutputFog fog;  // as the sample weathers write it
  };
  const Case cases[] = {
      {"the meadow by day",
       1000,
       1,
       {0.35f, 1.0f},
       Tools::MapData::SampleSunClip(),
       Tools::MapData::kSampleSunIntensity,
       {{"env_man0l000", 0.05f}},
       {200.0f, 900.0f, 1.0f}},
      {"the market at dusk: the dimmer sun",
       1010,
       1,
       {0.35f, 1.0f},
       Tools::MapData::SampleDimSunClip(),
       Tools::MapData::kSampleDimSunIntensity,
       {{"env_man0l010", 0.2f}},
       {200.0f, 900.0f, 1.0f}},
      {"the forest camp by night",
       1020,
       2,
       {1.0f, 0.25f},
       Tools::MapData::SampleMoonClip(),
       Tools::MapData::kSampleMoonIntensity,
       {{"env_man0l020", 0.1f}},
       {10.0f, 140.0f, 1.0f}},
  };
  constexpr float kSampleSun[3] = {0.0f, 420.0f, -180.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The night weather's extra alpha dims the night's own dome.
    RunWeatherTimeLine(*this, c.region, c.weather,
                       {Tools::MapData::SampleSkyDomeName(c.weather == 2), {c.alpha, c.alpha, c.alpha}},
                       Tools::WeatherData::DayTimeLineDescription{}.dayFrames, kSampleSun, &c.light,
                       &c.reverbs, c.reverbs.front().first.c_str(), &c.fog, c.intensity);
  }
}

// A window for the scene's graphics (the device stand-in): while it lives
// the framework brings a display up for it, so textures and render targets
// are made as in the program.
class SceneWindow {
 public:
  SceneWindow() {
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &Platform::DefWindowProcA;
    windowClass.lpszClassName = "MapWeatherWindow";
    Platform::RegisterClassExA(&windowClass);
    window_ = Platform::CreateWindowExA(0, "MapWeatherWindow", "map weather", Platform::WS_POPUP, 0, 0, 64,
                                        64, nullptr, nullptr, nullptr, nullptr);
    options_ = YORB::Ulka::Engine::Fw::Framework::GetInitialConfiguration();
    previous_ = options_->windowHandle;
    options_->windowHandle = window_;
  }
  ~SceneWindow() {
    options_->windowHandle = previous_;
    if (window_ != nullptr) Platform::DestroyWindow(window_);
  }
  SceneWindow(const SceneWindow&) = delete;
  SceneWindow& operator=(const SceneWindow&) = delete;
  bool IsOpen() const { return window_ != nullptr; }

 private:
  Platform::HWND window_ = nullptr;
  YORB::Ulka::Engine::Fw::Framework::InitialConfiguration* options_ = nullptr;
  void* previous_ = nullptr;
};

// What the environment-map blend was asked to render, in order; the
// device blend runs after each record.
struct RecordedEnvMapBlend {
  MapEnvironment::BaseTexture* destination;
  MapEnvironment::BaseTexture* sources[4];
  float weights[3];
};
std::vector<RecordedEnvMapBlend>& RecordedEnvMapBlends() {
  static std::vector<RecordedEnvMapBlend> blends;
  return blends;
}
void RecordingEnvMapBlend(MapEnvironment::BaseTexture* destination, MapEnvironment::BaseTexture* a,
                          MapEnvironment::BaseTexture* b, MapEnvironment::BaseTexture* c,
                          MapEnvironment::BaseTexture* d, float w1, float w2, float w3) {
  RecordedEnvMapBlends().push_back({destination, {a, b, c, d}, {w1, w2, w3}});
  MapEnvironment::DeviceEnvMapBlend(destination, a, b, c, d, w1, w2, w3);
}

// The sample data's weathers on the benchmark's path: the packages of the
// weather's cube-map objects are built into real cube textures, every
// instance finds its map, the environment-map clip resolves (the weather is
// adopted only then), the output target is a cube render target of the
// source's size named by the environment's cube map, every output draw
// environment of the map's name shows it, and each frame the target is
// rendered from the clip's two cube textures (by their package names) with
// the progress and the clip's weight, which follows the written keys in
// double precision.
TEST_F(MapWeatherTest, TheSampleWeathersEnvironmentMapClipBlendsItsCubeTextures) {
  namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps({16, 2, {}}))
    Write(file.fileKey, file.bytes);
  struct Case {
    const char* name;
    std::uint32_t region;
    std::uint32_t weather;
    const char* environment;
    bool night;
  };
  const Case cases[] = {{"the meadow by day", 1000, 1, "env_man0l000", false},
                        {"the forest camp by night", 1020, 2, "env_man0l020", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tools::WeatherData::EnvMapClipDescription& written = Tools::MapData::SampleEnvMapClip(c.night);
    ASSERT_EQ(written.keys.size(), 2u);
    const std::int32_t dayFrames = Tools::WeatherData::DayTimeLineDescription{}.dayFrames;
    Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
    ASSERT_NE(player, nullptr);
    if (player->GetSchedulerParameter() == nullptr) {
      ASSERT_TRUE(player->Initialize(nullptr, 0));
    }
    RecordedEnvMapBlends().clear();
    {
      const SceneWindow window;
      ASSERT_TRUE(window.IsOpen());
      SceneModule scene(config_, &window_, &fileThread_, 100);
      SceneThreadImpl& impl = scene.GetThread().GetImpl();
      StartWithMapLayouts(impl, true);
      {
        TalmereActorContainer container;
        MapScene::MapSceneServices services;
        services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
        MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
        TalmereActor* actor =
            container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
        auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
        ASSERT_NE(map, nullptr);
        MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
        ASSERT_NE(weather, nullptr);
        weather->SetEnvMapDevice(&W::CreateBlendTarget, &RecordingEnvMapBlend);
        const std::uint32_t command = c.region | (c.weather << 16);
        map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
        const auto frame = [&] {
          Frame(impl, *actor);
          const std::int64_t ticks = Tools::WeatherData::kTicksPerFrame;
          player->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
        };
        bool adopted = false;
        for (int i = 0; i < kFrameLimit && !adopted; ++i) {
          frame();
          adopted = weather->GetWeatherCount() > 0 && weather->GetPendingLayout() == nullptr;
        }
        ASSERT_TRUE(adopted);
        auto* layout = dynamic_cast<W::MapLayoutWeather*>(weather->GetEntry(0).layout);
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->GetStates().GetEnvMapClips().count(Tools::MapData::kSampleEnvCube), 1u);
        MapEnvironment::IWeatherClip* clip =
            layout->GetStates().GetEnvMapClips().at(Tools::MapData::kSampleEnvCube);
        ASSERT_TRUE(clip->AreEnvMapTexturesLoaded());
        // The environment's map: the base object's texture, from its package.
        const std::string baseTexture = Tools::MapData::SampleCubeTexture(written.base);
        ASSERT_EQ(clip->GetEnvMapDescriptorCount(), 1u);
        ASSERT_NE(clip->GetEnvMapDescriptor(0), nullptr);
        EXPECT_EQ(*clip->GetEnvMapDescriptor(0),
                  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid::FromText(baseTexture.c_str()));
        // The output: one cube render target of the source's size, named
        // like the environment's map.
        const auto& outputs = weather->GetOutputs().GetEnvironmentMaps();
        ASSERT_EQ(outputs.count(Tools::MapData::kSampleEnvCube), 1u);
        ASSERT_EQ(outputs.at(Tools::MapData::kSampleEnvCube).size(), 1u);
        Renderer::TextureResourceNode* target = outputs.at(Tools::MapData::kSampleEnvCube)[0].get();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetResourceId(), *clip->GetEnvMapDescriptor(0));
        ASSERT_NE(target->GetRecord(), nullptr);
        MapEnvironment::BaseTexture* targetTexture = target->GetRecord()->GetTexture();
        ASSERT_NE(targetTexture, nullptr);
        EXPECT_NE(targetTexture->GetCubeTexture(), nullptr);
        // Every output draw environment of the map's name shows the target.
        for (int k = 0; k < 5; ++k) {
          SCOPED_TRACE(k);
          Renderer::DrawEnv* env = weather->FindDrawEnvironment(c.environment, k, nullptr);
          ASSERT_NE(env, nullptr);
          EXPECT_EQ(env->GetCubeMap(0), target);
        }

        weather->SetUseFixedTime(1);
        for (std::uint32_t seconds : {0u, 10800u, 21600u, 54000u, 75600u}) {
          SCOPED_TRACE(seconds);
          weather->SetFixedTime(MapEnvironment::WeatherTime{static_cast<std::uint64_t>(seconds), 0.0f});
          // The first frame positions the clip, which samples; the second
          // blends what it sampled.
          frame();
          RecordedEnvMapBlends().clear();
          frame();
          const double fraction = weather->GetTimeOfDayFraction();
          const auto set =
              static_cast<std::int32_t>(static_cast<float>(dayFrames * Tools::WeatherData::kTicksPerFrame) *
                                        static_cast<float>(fraction));
          const double frameOfDay = std::round(static_cast<double>(set) / Tools::WeatherData::kTicksPerFrame);
          const double half = written.keys[1].first;
          const bool firstHalf = frameOfDay < half;
          const std::string from = firstHalf ? written.keys[0].second : written.keys[1].second;
          const std::string to = firstHalf ? written.keys[1].second : written.keys[0].second;
          const double weight = (firstHalf ? frameOfDay : frameOfDay - half) / (dayFrames - half);
          // The clip's maps are the package textures of the keyed objects.
          const auto* fromMap = clip->GetEnvMapTexture(0, 0);
          const auto* toMap = clip->GetEnvMapTexture(1, 0);
          ASSERT_NE(fromMap, nullptr);
          ASSERT_NE(toMap, nullptr);
          EXPECT_STREQ(fromMap->GetName(), Tools::MapData::SampleCubeTexture(from).c_str());
          EXPECT_STREQ(toMap->GetName(), Tools::MapData::SampleCubeTexture(to).c_str());
          ASSERT_NE(fromMap->GetRecord(), nullptr);
          ASSERT_NE(toMap->GetRecord(), nullptr);
          MapEnvironment::BaseTexture* fromTexture = fromMap->GetRecord()->GetTexture();
          MapEnvironment::BaseTexture* toTexture = toMap->GetRecord()->GetTexture();
          ASSERT_NE(fromTexture, nullptr);
          ASSERT_NE(toTexture, nullptr);
          EXPECT_NE(fromTexture->GetCubeTexture(), nullptr);
          EXPECT_EQ(fromTexture->GetWidth(), targetTexture->GetWidth());
          EXPECT_NEAR(clip->GetEnvMapWeight(), weight, 1e-5);
          // One render of the target a frame: the weather with itself, the
          // new and the old ends each the clip's "to" then "from" map.
          ASSERT_EQ(RecordedEnvMapBlends().size(), 1u);
          const RecordedEnvMapBlend& blend = RecordedEnvMapBlends()[0];
          EXPECT_EQ(blend.destination, targetTexture);
          EXPECT_EQ(blend.sources[0], toTexture);
          EXPECT_EQ(blend.sources[1], fromTexture);
          EXPECT_EQ(blend.sources[2], toTexture);
          EXPECT_EQ(blend.sources[3], fromTexture);
          EXPECT_EQ(blend.weights[0], weather->GetTransitionProgress());
          EXPECT_NEAR(blend.weights[1], weight, 1e-5);
          EXPECT_NEAR(blend.weights[2], weight, 1e-5);
        }
        actor->Release();
        container.FlushReleasedActors();
      }
      ReleaseMapPackages();
      impl.Stop();
      PumpFiles();
    }
    player->Finalize();
    Player::CutScenePlayer::DeleteGlobalInstance();
  }
}

}  // namespace

// The map's draw environments as its background instances see them, on
// the sample meadow once its day weather is adopted: the main layout's
// table entry of its environment is that layout's own environment, the
// weather's outputs of the same name are the ones the manager answers,
// and weather lighting follows the manager's character flag.
TEST_F(MapWeatherTest, TheMapsBackgroundInstancesFindTheirOwnAndTheWeathersEnvironments) {
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps({16, 2, {}}))
    Write(file.fileKey, file.bytes);
  constexpr char kMeadowEnv[] = "env_man0l000";
  W::MapBgEnvironment environment;
  // No map world or weather yet.
  EXPECT_EQ(environment.FindWeatherDrawEnvironment(kMeadowEnv, 0), nullptr);
  EXPECT_FALSE(environment.IsWeatherLightingOn());
  EXPECT_EQ(environment.GetDefaultDrawEnvironment(), nullptr);
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  StartWithMapLayouts(impl, true);
  {
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
    auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
    ASSERT_NE(map, nullptr);
    MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
    ASSERT_NE(weather, nullptr);
    const std::uint32_t command = 1000u | (1u << 16);
    map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
    ASSERT_TRUE(RunUntilAdopted(impl, *actor, *weather));
    // The main layout (the world's first) and its table entry of the name.
    L::TalmereLayoutWorld* world = MapLayoutSystem::GetApplicationMapWorld();
    ASSERT_NE(world, nullptr);
    const YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager* main = nullptr;
    for (L::TalmereLayoutManager* layout : world->Layouts()) {
      const auto* content =
          layout != nullptr
              ? dynamic_cast<const MapLayoutSystem::LibraryLayoutContent*>(layout->FindContent())
              : nullptr;
      if (content != nullptr && content->GetLayout() != nullptr &&
          content->GetLayout()->FindDrawEnvValue(
              YORB::Ulka::Engine::Lay::Parvel::Layout::IdCodeOf(kMeadowEnv)) != nullptr &&
          !weather->IsWeatherLayout(dynamic_cast<MapEnvironment::IWeatherLayout*>(layout))) {
        main = content->GetLayout();
        break;
      }
    }
    ASSERT_NE(main, nullptr);
    const std::uint8_t* entry =
        main->FindDrawEnvValue(YORB::Ulka::Engine::Lay::Parvel::Layout::IdCodeOf(kMeadowEnv));
    const YORB::Ulka::Engine::Lay::Parvel::LayoutDrawEnvObject* own =
        main->GetDrawEnvContainer()->FindByRecord(entry);
    ASSERT_NE(own, nullptr);
    struct EntryCase {
      const char* name;
      const std::uint8_t* entry;
      const Renderer::DrawEnv* expected;
    };
    const std::uint8_t outside[4] = {};
    const EntryCase entries[] = {{"the main layout's entry", entry, own->GetDrawEnv()},
                                 {"no entry", nullptr, nullptr},
                                 {"bytes of no layout", outside, nullptr}};
    for (const EntryCase& c : entries) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(environment.DrawEnvOfEntry(c.entry), c.expected);
    }
    ASSERT_NE(own->GetDrawEnv(), nullptr);
    EXPECT_STREQ(own->GetDrawEnv()->GetName(), kMeadowEnv);
    // The weather's outputs of the name, each a different environment.
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(k);
      Renderer::DrawEnv* output = environment.FindWeatherDrawEnvironment(kMeadowEnv, k);
      ASSERT_NE(output, nullptr);
      EXPECT_EQ(output, weather->FindDrawEnvironment(kMeadowEnv, k, nullptr));
      EXPECT_NE(output, own->GetDrawEnv());
    }
    EXPECT_EQ(environment.FindWeatherDrawEnvironment("env_nowhere", 0), nullptr);
    EXPECT_TRUE(environment.IsWeatherLightingOn());
    weather->SetCharacterFlag(0);
    EXPECT_FALSE(environment.IsWeatherLightingOn());
    weather->SetCharacterFlag(1);
    actor->Release();
    container.FlushReleasedActors();
    EXPECT_FALSE(environment.IsWeatherLightingOn());
  }
  ReleaseMapPackages();
  impl.Stop();
  PumpFiles();
}

// A main layout with one BGParts instance drawn with the draw environment
// of the weather's name (its layout's table entry under that name).
std::vector<std::uint8_t> MainImageWithRock() {
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.drawEnvs = {
      {YORB::Ulka::Engine::Lay::Parvel::Layout::IdCodeOf(kEnvName), LayoutFiles::RecordRef{1}}};
  writer.AddSettings(settings);
  LayoutFiles::DrawEnvDescription env;
  env.name = kEnvName;
  writer.AddDrawEnv(env);
  Tools::LayoutData::ModelDescription model;
  model.model = "rock";
  LayoutFiles::Instance instance;
  instance.name = "rock_a";
  instance.base = Tools::LayoutData::AddBgModel(writer, W::kBgPartsKind, "rock", model);
  Tools::LayoutData::BgInstanceDescription bg;
  bg.drawEnvironment = kEnvName;
  instance.typeData = Tools::LayoutData::BgInstanceTypeData(bg);
  // In a block, as the map's models stand: the block's lists are what the
  // weather's passes walk.
  writer.AddDivideMap("b00_00", 0, 0, 0, {writer.AddInstance(instance)});
  return ImageOf(writer.Write());
}

// The weather's draw environments reach the map layout's instances: the
// BG instance property made by the application's creators is the binding
// of its drawable and asks the map's environments (`MapBgEnvironment`, as
// the program hands them): its own is its layout's, applying takes the
// weather's output of the same name, a reset drops it.
TEST_F(MapWeatherTest, TheWeathersDrawEnvironmentsReachTheMapLayoutsInstances) {
  Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable({{kRegion,
                                                                   1,
                                                                   0,
                                                                   "region_a",
                                                                   {{11, 8192, kMainKey, 0, "a_fld"},
                                                                    {kDayWeather, 0, kDayKey, 0, "wtr_a_d"},
                                                                    {12, 1, kSkyKey, 0, "sky_a"}}}}));
  Write(kMainKey, Tools::MapData::WriteLayoutFile({}, MainImageWithRock()));
  Write(kDayKey, Tools::MapData::WriteLayoutFile({}, WeatherImage(kDayFog)));
  Write(kSkyKey, Tools::MapData::WriteLayoutFile({}, SkyImage()));
  SceneModule scene(config_, &window_, &fileThread_, 100);
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  StartWithMapLayouts(impl);
  {
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
    auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
    ASSERT_NE(map, nullptr);
    MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
    ASSERT_NE(weather, nullptr);
    const std::uint32_t command = kRegion | (kDayWeather << 16);
    map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
    ASSERT_TRUE(RunUntilAdopted(impl, *actor, *weather));
    auto* clipMap = dynamic_cast<Application::Scene::Cut::Clip::ILayoutClipMap*>(
        static_cast<Application::Scene::Interfaces::IMapLayoutActor*>(map));
    ASSERT_NE(clipMap, nullptr);
    YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* rock = nullptr;
    for (int frame = 0; frame < kFrameLimit && rock == nullptr; ++frame) {
      for (std::int32_t i = 0; i < clipMap->GetLayoutManagerCount() && rock == nullptr; ++i)
        if (auto* layout = clipMap->GetLayoutManager(i)) rock = layout->FindInstanceObjectByName("rock_a");
      if (rock == nullptr) Frame(impl, *actor);
    }
    ASSERT_NE(rock, nullptr);
    auto* binding =
        dynamic_cast<MapModel::TalmereBGPartsInstanceObjectProperty*>(rock->GetInstanceProperty());
    ASSERT_NE(binding, nullptr);
    W::MapBgEnvironment environment;
    binding->SetEnvironment(&environment);
    // Its own: the main layout's draw-environment object of the name.
    const auto* main =
        dynamic_cast<YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager*>(rock->GetLayoutManager());
    ASSERT_NE(main, nullptr);
    const YORB::Ulka::Engine::Lay::Parvel::LayoutDrawEnvObject* own =
        main->GetDrawEnvContainer()->FindByName(kEnvName);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetDrawEnv(), nullptr);
    EXPECT_EQ(binding->GetInstanceDrawEnvironment(), own->GetDrawEnv());

    // The model view the program hands the drawables lights them with the
    // map's weather.
    const MapModelScene::MapLayoutModelView modelView;
    EXPECT_TRUE(modelView.HasWeatherManager());
    // The model's place among the local lights carries the keys the light
    // instances register with: the map layout holding the main layout and
    // the library block.
    const MapModelScene::MapModelLightPlace place = MapModelScene::ReadLibraryLightPlace(*rock);
    const L::TalmereLayoutManager* mainLayout =
        MapModelScene::LibraryLayoutInfoView::Find(rock->GetLayoutManager());
    ASSERT_NE(mainLayout, nullptr);
    EXPECT_EQ(place.layout, mainLayout);
    EXPECT_EQ(place.layoutKind, mainLayout->GetKind());
    EXPECT_NE(place.layoutKind, 0);
    EXPECT_NE(place.layoutKind, 1);
    EXPECT_NE(place.block, nullptr);
    EXPECT_EQ(place.block, rock->GetBlock());
    W::MapWeatherBinding* weatherBinding = W::GetWeatherBinding();
    ASSERT_NE(weatherBinding, nullptr);
    weatherBinding->ApplyDrawEnvironments(false);
    const auto* output =
        weather->FindDrawEnvironment(kEnvName, MapModel::TalmereDrawEnvBG::kWeatherEnvironmentIndex, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(binding->GetWeatherDrawEnvironment(), output);
    weatherBinding->ApplyDrawEnvironments(true);
    EXPECT_EQ(binding->GetWeatherDrawEnvironment(), nullptr);
    binding->SetEnvironment(nullptr);

    actor->Release();
    container.FlushReleasedActors();
    EXPECT_FALSE(modelView.HasWeatherManager());
  }
  impl.Stop();
  PumpFiles();
}

namespace {

// A map drawable as the material manager sees it: one material carrying
// the parameter, every write kept in order.
class RecordingMaterials final : public MapModel::IMaterialDrawable {
 public:
  explicit RecordingMaterials(std::string parameter) : parameter_(std::move(parameter)) {}
  std::uint32_t GetMaterialCount() const override { return 1; }
  std::int32_t FindMaterialParameter(std::uint32_t material, const char* name) const override {
    return material == 0 && parameter_ == name ? 0 : -1;
  }
  void SetMaterialParameter(std::uint32_t material, const char* name, float value) override {
    writes.push_back({material, name, value});
  }
  struct Write {
    std::uint32_t material;
    std::string name;
    float value;
  };
  std::vector<Write> writes;

 private:
  std::string parameter_;
};

}  // namespace

// The meadow's standing stone: a unit tree of the stone and a time line
// whose material clip stands for the stone (its actor is the tree's stone
// member) and runs always. Loaded with the map, the time line registers
// with its layout's material manager through the time-line kind: the clip's
// parameter becomes one of the world's material names, the time line is
// started (at speed 0) and not tracked, and at every frame the
// manager sets its clips to the weather's time of day (the day's length
// times the fraction, in double precision within a tick) and hands the
// clip's colour to every model of the clip's group, as four component
// writes.
TEST_F(MapWeatherTest, TheMeadowStonesMaterialClipRegistersAndFollowsTheWeathersDay) {
  namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
  namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;
  namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps({16, 2, {}}))
    Write(file.fileKey, file.bytes);
  const Tools::WeatherData::MaterialClipDescription& glow = Tools::MapData::SampleStoneGlowClip();
  Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
  ASSERT_NE(player, nullptr);
  if (player->GetSchedulerParameter() == nullptr) {
    ASSERT_TRUE(player->Initialize(nullptr, 0));
  }
  {
    SceneModule scene(config_, &window_, &fileThread_, 100);
    SceneThreadImpl& impl = scene.GetThread().GetImpl();
    StartWithMapLayouts(impl);
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
    auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
    ASSERT_NE(map, nullptr);
    MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
    ASSERT_NE(weather, nullptr);
    const std::uint32_t command = 1000u | (1u << 16);
    map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
    const auto frame = [&] {
      Frame(impl, *actor);
      const std::int64_t ticks = Tools::WeatherData::kTicksPerFrame;
      player->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    };
    // The stone's time line, once its tree's members are built and it has
    // found its layout's material manager.
    MapLayoutSystem::TalmereTimeLineInstanceObjectProperty* line = nullptr;
    EL::ILayoutInstanceObject* stone = nullptr;
    MapLayoutSystem::LibraryLayoutContent* main = nullptr;
    for (int i = 0; i < kFrameLimit && (line == nullptr || line->GetMaterialTimeLine() == nullptr); ++i) {
      frame();
      L::TalmereLayoutWorld* world = MapLayoutSystem::GetApplicationMapWorld();
      for (L::TalmereLayoutManager* layout :
           world != nullptr ? world->Layouts() : std::vector<L::TalmereLayoutManager*>{}) {
        auto* content = layout != nullptr
                            ? dynamic_cast<MapLayoutSystem::LibraryLayoutContent*>(layout->FindContent())
                            : nullptr;
        EL::LayoutManager* library = content != nullptr ? content->GetLayout() : nullptr;
        EL::ILayoutInstanceObject* tree =
            library != nullptr ? library->FindInstanceObjectByName(Tools::MapData::kSampleStoneName)
                               : nullptr;
        EL::ILayoutUnitInfo* unit = tree != nullptr ? tree->GetUnitInfo() : nullptr;
        if (unit == nullptr) continue;
        main = content;
        stone = unit->FindMember(Tools::MapData::kAnimatedModelMember);
        line = EL::Kinds::PropertyOf<MapLayoutSystem::TalmereTimeLineInstanceObjectProperty>(
            unit->FindMember(Tools::MapData::kAnimatedTimeLineMember));
      }
    }
    ASSERT_NE(main, nullptr);
    ASSERT_NE(stone, nullptr);
    ASSERT_NE(line, nullptr);
    MapLayoutSystem::MapMaterialTimeLine* materials = line->GetMaterialTimeLine();
    ASSERT_NE(materials, nullptr);
    EXPECT_TRUE(materials->IsRegistered());
    MapModel::TalmereMaterialManager* manager = main->GetMaterialManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(&materials->GetManager(), manager);
    EXPECT_TRUE(manager->IsStarted(materials)) << "an always-running clip in a main layout";
    ASSERT_EQ(materials->GetClipCount(), 1u);
    MapModel::IMaterialClip* clip = materials->GetClip(0);
    EXPECT_FALSE(manager->IsTracked(clip));
    EXPECT_STREQ(clip->GetClassName(), "LayTalmereMaterial2Clip");
    EXPECT_EQ(clip->GetRunMode(), glow.first);
    EXPECT_EQ(clip->GetTarget(), glow.second);
    EXPECT_EQ(clip->GetGroup(), glow.fourth);
    EXPECT_EQ(clip->GetGroupName(), glow.name);
    EXPECT_EQ(clip->GetParameterName(), glow.baseName);
    // The world knows the parameter, counted once for every layout.
    L::TalmereLayoutWorld* world = MapLayoutSystem::GetApplicationMapWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->MaterialEntries().count(glow.baseName), 1u);
    // (The weather's tint colours the same parameter: counted too.)
    EXPECT_EQ(world->MaterialEntries().at(glow.baseName)[MapModel::TalmereMaterialManager::kTargetAllLayouts],
              2);
    // The scheduler: played at speed 0 (the manager's loop stands until the
    // layout binds its blocks again, which sets it as the play mode says),
    // its member actor standing for the stone.
    auto* manipulator =
        dynamic_cast<LayCut::LaySchedulerManipulator*>(line->GetKindManipulator()->GetTarget());
    ASSERT_NE(manipulator, nullptr);
    EXPECT_EQ(&materials->GetManipulator(), manipulator) << "the clips are the current schedule's";
    EXPECT_EQ(manipulator->GetSpeed(), 0.0f);
    auto& cutClip = dynamic_cast<MapLayoutSystem::MapMaterialClip&>(*clip).GetClip();
    auto* member = dynamic_cast<LayCut::Actor::LaySchedulerUnitMemberActor*>(
        manipulator->GetScheduler()->GetActor(cutClip.GetActorIndex()));
    ASSERT_NE(member, nullptr) << "the clip's actor is the stone's member actor";
    EXPECT_EQ(member->GetLayoutObject(), stone);

    // A model of the clip's group.
    RecordingMaterials path(glow.baseName);
    MapModel::TalmereMaterialManager::GroupNames names;
    names[static_cast<std::size_t>(glow.fourth)] = glow.name;
    manager->RegisterDrawable(&path, names);
    weather->SetUseFixedTime(1);
    const double end = static_cast<double>(materials->GetLengthInFrames());
    EXPECT_EQ(end, static_cast<double>(Tools::WeatherData::DayTimeLineDescription{}.dayFrames) *
                       Tools::WeatherData::kTicksPerFrame);
    for (std::uint32_t seconds : {0u, 10800u, 43200u, 64800u, 85000u}) {
      SCOPED_TRACE(seconds);
      weather->SetFixedTime(MapEnvironment::WeatherTime{static_cast<std::uint64_t>(seconds), 0.0f});
      frame();
      path.writes.clear();
      frame();
      const double expected = std::floor(end * static_cast<double>(seconds) / 86400.0);
      EXPECT_NEAR(cutClip.GetLocalTime(), expected, 1.0);
      const MapModel::MaterialColour colour = clip->GetColour();
      const float components[4] = {colour.r, colour.g, colour.b, colour.a};
      ASSERT_EQ(path.writes.size(), 4u);
      const char channels[4] = {'R', 'G', 'B', 'A'};
      for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(path.writes[c].material, 0u);
        EXPECT_EQ(path.writes[c].name, glow.baseName + channels[c]);
        EXPECT_EQ(path.writes[c].value, components[c]);
      }
    }
    manager->UnregisterDrawable(&path, names);
    actor->Release();
    container.FlushReleasedActors();
    impl.Stop();
    PumpFiles();
  }
  player->Finalize();
  Player::CutScenePlayer::DeleteGlobalInstance();
}

namespace {

// The program's model host for the map's layouts (instance views with
// their layout, material manager and draw-environment binding) whose
// renderer models are recording doubles: the test has no renderer, and the
// doubles keep every material write.
class RecordingModelHost final : public MapModel::TestDoubles::Host {
 public:
  RecordingModelHost(MapModelScene::SceneMapModelHost& program, MapModel::IBgCullingView& view)
      : Host(view), program_(program) {}
  MapModel::IMapModelInstance* ViewInstance(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance) override {
    return program_.ViewInstance(instance);
  }
  Renderer::DrawEnv* DrawEnvOfEntry(const std::uint8_t* entry) override {
    return program_.DrawEnvOfEntry(entry);
  }

 private:
  MapModelScene::SceneMapModelHost& program_;
};

}  // namespace

// What the meadow's stone clip computes reaches the models' materials on the
// weather's time of day: the map's models are made by the map model
// drawables (over recording renderer models); the clip, its actor bound to
// the stone's drawable, samples its curves at the frame the material
// manager sets from the weather's clock and writes the stone's materials
// through their component parameters; the manager colours the path stones'
// drawing model (the group's first, registered with its material group) the
// same. Every value against the written day line evaluated in double
// precision at the frame of the time of day.
TEST_F(MapWeatherTest, TheMeadowStonesMaterialClipColoursTheModelsOverTheDay) {
  namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
  namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
  namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps({16, 2, {}}))
    Write(file.fileKey, file.bytes);
  const Tools::WeatherData::MaterialClipDescription& glow = Tools::MapData::SampleStoneGlowClip();
  Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
  ASSERT_NE(player, nullptr);
  if (player->GetSchedulerParameter() == nullptr) {
    ASSERT_TRUE(player->Initialize(nullptr, 0));
  }
  {
    SceneModule scene(config_, &window_, &fileThread_, 100);
    SceneThreadImpl& impl = scene.GetThread().GetImpl();
    StartWithMapLayouts(impl);
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    // The map model drawables, as the cut world installs them.
    YORB::Ulka::Engine::Dw::Renderer::DrawManager drawManager;
    MapModelScene::MapLayoutModelView modelView;
    W::MapBgEnvironment environment;
    MapModelScene::MapModelSceneSetup setup;
    setup.container = &container;
    setup.drawManager = &drawManager;
    setup.culling = &modelView;
    setup.map = &modelView;
    setup.environment = &environment;
    MapModelScene::SceneMapModelHost program(setup);
    RecordingModelHost host(program, modelView);
    auto* factory =
        new (MapModel::LayDefaultModelObjectFactory::kCategory) MapModel::LayDefaultModelObjectFactory(host);
    ASSERT_NE(factory, nullptr);
    if (!LayApi::GetLayoutDisplayManager()->RegisterDrawableFactory(factory)) {
      LayApi::SetLayoutDisplayManager(
          new YORB::Ulka::Engine::Lay::Default::External::Dw::LayDefaultDisplayManager());
      ASSERT_TRUE(LayApi::GetLayoutDisplayManager()->RegisterDrawableFactory(factory));
    }
    {
      TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
      auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
      ASSERT_NE(map, nullptr);
      MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
      ASSERT_NE(weather, nullptr);
      const std::uint32_t command = 1000u | (1u << 16);
      map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
      const auto frame = [&] {
        Frame(impl, *actor);
        const std::int64_t ticks = Tools::WeatherData::kTicksPerFrame;
        player->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
      };
      // The stone's time line once it has found its layout's material
      // manager, and the layout holding it.
      MapLayoutSystem::TalmereTimeLineInstanceObjectProperty* line = nullptr;
      EL::ILayoutInstanceObject* stoneInstance = nullptr;
      EL::LayoutManager* library = nullptr;
      for (int i = 0; i < kFrameLimit && (line == nullptr || line->GetMaterialTimeLine() == nullptr); ++i) {
        frame();
        L::TalmereLayoutWorld* world = MapLayoutSystem::GetApplicationMapWorld();
        if (world == nullptr) continue;
        for (L::TalmereLayoutManager* layout : world->Layouts()) {
          auto* content = layout != nullptr
                              ? dynamic_cast<MapLayoutSystem::LibraryLayoutContent*>(layout->FindContent())
                              : nullptr;
          EL::LayoutManager* candidate = content != nullptr ? content->GetLayout() : nullptr;
          EL::ILayoutInstanceObject* tree =
              candidate != nullptr ? candidate->FindInstanceObjectByName(Tools::MapData::kSampleStoneName)
                                   : nullptr;
          EL::ILayoutUnitInfo* unit = tree != nullptr ? tree->GetUnitInfo() : nullptr;
          if (unit == nullptr) continue;
          library = candidate;
          stoneInstance = unit->FindMember(Tools::MapData::kAnimatedModelMember);
          line = EL::Kinds::PropertyOf<MapLayoutSystem::TalmereTimeLineInstanceObjectProperty>(
              unit->FindMember(Tools::MapData::kAnimatedTimeLineMember));
        }
      }
      ASSERT_NE(library, nullptr);
      ASSERT_NE(stoneInstance, nullptr);
      // The test has no renderer to build the block packages into models:
      // the stone's and the path stones' definitions take a stand-in model
      // node (the recording host makes their models) and their instances are
      // built again, as a block builds them once its resources are bound.
      YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode>
          node{new YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode("stand_in_model")};
      const YORB::Ulka::Engine::Math::Matrix identity = MapModel::TestDoubles::Identity();
      for (const char* name : {"rock_a", "rock_b"}) {
        auto* definition =
            dynamic_cast<EL::IBGModelBaseObject*>(library->FindBaseObjectOfKindByName(W::kBgPartsKind, name));
        ASSERT_NE(definition, nullptr) << name;
        definition->SetModelResource(node.Get());
        auto* object = dynamic_cast<YORB::Ulka::Engine::Lay::Parvel::LayoutBaseObject*>(definition);
        ASSERT_NE(object, nullptr);
        for (std::uint32_t i = 0; i < object->GetInstanceCount(); ++i)
          if (EL::ILayoutInstanceObject* instance = object->GetInstance(i))
            definition->BuildInstance(instance, &identity);
      }
      ASSERT_TRUE(stoneInstance->GetBaseObject() != nullptr);
      stoneInstance->GetBaseObject()->BuildInstance(stoneInstance, &identity);
      auto* parts =
          dynamic_cast<MapModel::TalmereBGPartsInstanceObjectProperty*>(stoneInstance->GetInstanceProperty());
      ASSERT_NE(parts, nullptr);
      MapModel::LayDefaultModelObject* stoneDrawable = parts->GetMapDrawable();
      ASSERT_NE(stoneDrawable, nullptr);
      auto* stone =
          dynamic_cast<MapModel::TestDoubles::RecordingModel*>(stoneDrawable->GetModelObject(false));
      // The path stones' group: its drawing model is the one registered
      // under the material group.
      MapModel::TestDoubles::RecordingModel* path = nullptr;
      for (const auto& owned : host.actors) {
        MapModel::LayDefaultModelObject* drawable = owned->GetDrawable();
        if (drawable != nullptr && drawable->GetMaterialGroupNames()[1] == glow.name)
          path = dynamic_cast<MapModel::TestDoubles::RecordingModel*>(drawable->GetModelObject(false));
      }
      ASSERT_NE(line, nullptr);
      ASSERT_NE(line->GetMaterialTimeLine(), nullptr);
      ASSERT_NE(stone, nullptr) << "the stone's drawable has a model";
      ASSERT_NE(path, nullptr) << "a path stone draws the group";
      MapModel::IMaterialClip* clip = line->GetMaterialTimeLine()->GetClip(0);
      ASSERT_NE(clip, nullptr);
      // Every material of the test's models has the parameter.
      stone->materials.parameters = {{glow.baseName}};
      path->materials.parameters = {{"other"}, {glow.baseName}};
      // The path's drawable indexed its materials when it registered; the
      // name is known to the world, so a registration again reads them anew.
      MapModel::TalmereMaterialManager* manager =
          line->GetMaterialTimeLine()->GetManager().IsStarted(line->GetMaterialTimeLine())
              ? &line->GetMaterialTimeLine()->GetManager()
              : nullptr;
      ASSERT_NE(manager, nullptr);
      manager->OnParameterNameAdded(glow.baseName);
      weather->SetUseFixedTime(1);
      const double end = static_cast<double>(line->GetMaterialTimeLine()->GetLengthInFrames());
      const std::int32_t dayFrames = Tools::WeatherData::DayTimeLineDescription{}.dayFrames;
      for (std::uint32_t seconds : {0u, 10800u, 43200u, 64800u, 85000u}) {
        SCOPED_TRACE(seconds);
        weather->SetFixedTime(MapEnvironment::WeatherTime{static_cast<std::uint64_t>(seconds), 0.0f});
        frame();
        stone->materials.writes.clear();
        path->materials.writes.clear();
        frame();
        // The frame of the time of day, in double precision (the manager's
        // single-precision product may land a tick lower).
        const double ticks = std::floor(end * static_cast<double>(seconds) / 86400.0);
        const double dayFrame = ticks / Tools::WeatherData::kTicksPerFrame;
        const char channels[4] = {'R', 'G', 'B', 'A'};
        const MapModel::MaterialColour colour = clip->GetColour();
        const float components[4] = {colour.r, colour.g, colour.b, colour.a};
        for (std::size_t c = 0; c < 4; ++c)
          EXPECT_NEAR(components[c], glow.value[c].At(dayFrame, dayFrames), 1e-4) << channels[c];
        // The clip wrote the stone's material; the manager the path's second.
        ASSERT_EQ(stone->materials.writes.size(), 4u);
        ASSERT_EQ(path->materials.writes.size(), 4u);
        for (std::size_t c = 0; c < 4; ++c) {
          const auto& [material, name, value] = stone->materials.writes[c];
          EXPECT_EQ(material, 0u);
          EXPECT_EQ(name, glow.baseName + channels[c]);
          EXPECT_NEAR(value, glow.value[c].At(dayFrame, dayFrames), 1e-4);
          const auto& [pathMaterial, pathName, pathValue] = path->materials.writes[c];
          EXPECT_EQ(pathMaterial, 1u);
          EXPECT_EQ(pathName, glow.baseName + channels[c]);
          EXPECT_EQ(pathValue, components[c]);
        }
      }
      actor->Release();
      container.FlushReleasedActors();
    }
    // The factory makes drawables with the host, which goes with this scope.
    if (auto* display = LayApi::GetLayoutDisplayManager()) display->ClearDrawableFactories();
    impl.Stop();
    PumpFiles();
  }
  player->Finalize();
  Player::CutScenePlayer::DeleteGlobalInstance();
}

// The meadow's environment sound, as the sample data places it: a type-10
// emitter and a time line, members of one unit tree of the day weather.
// Once the weather is adopted the emitter is the map's environment sound
// and the time line's member actor is bound to it through the unit tree
// both belong to (the clip's request itself needs the program's cut-scene
// world and is checked by the end-to-end run); the camp, whose weather has
// none, has no environment sound.
TEST_F(MapWeatherTest, TheSampleMeadowsEnvironmentSoundIsBoundToItsWeathersTimeLine) {
  Tools::MapData::SampleSoundEmitter wind;
  wind.map = 0;
  wind.name = "se_man0l000_env";
  wind.bank = "amb_wind";
  wind.bankKey = 0x03CA0001u;
  wind.soundType = Tools::MapData::kEnvironmentSoundType;
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps({16, 2, {wind}}))
    Write(file.fileKey, file.bytes);
  namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
  Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
  ASSERT_NE(player, nullptr);
  if (player->GetSchedulerParameter() == nullptr) {
    ASSERT_TRUE(player->Initialize(nullptr, 0));
  }
  struct Case {
    const char* name;
    std::uint32_t region;
    std::uint32_t weather;
    const char* environment;
    std::size_t sounds;
  };
  const Case cases[] = {{"the meadow by day", 1000, 1, "", 1}, {"the forest camp by night", 1020, 2, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The weathers' packages are built as in the program (a weather is
    // adopted once its environment-map clip has its cube textures).
    const SceneWindow window;
    ASSERT_TRUE(window.IsOpen());
    SceneModule scene(config_, &window_, &fileThread_, 100);
    SceneThreadImpl& impl = scene.GetThread().GetImpl();
    StartWithMapLayouts(impl, true);
    {
      TalmereActorContainer container;
      MapScene::MapSceneServices services;
      services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
      MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
      TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
      auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
      ASSERT_NE(map, nullptr);
      MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
      ASSERT_NE(weather, nullptr);
      W::MapWeatherBinding* binding = W::GetWeatherBinding();
      ASSERT_NE(binding, nullptr);
      const std::uint32_t command = c.region | (c.weather << 16);
      map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
      const auto frame = [&] {
        Frame(impl, *actor);
        const std::int64_t ticks = Tools::WeatherData::kTicksPerFrame;
        player->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
      };
      bool adopted = false;
      for (int i = 0; i < kFrameLimit && !adopted; ++i) {
        frame();
        adopted = weather->GetWeatherCount() > 0 && weather->GetPendingLayout() == nullptr;
      }
      ASSERT_TRUE(adopted);
      for (int i = 0; i < 10; ++i) frame();
      // The checks, in a function of their own so that a failed one still
      // releases the map.
      const auto check = [&] {
        const Application::Scene::Actor::Map::Environment::EnvironmentSoundManager& sound =
            binding->GetEnvironmentSound().GetManager();
        EXPECT_EQ(sound.GetEnvironmentName(), c.environment);
        // The emitter and, outside the tree, the instance that binds its bank.
        EXPECT_EQ(binding->GetEnvironmentSound().GetEmitters().GetCount(), 2 * c.sounds);
        const Application::Scene::Actor::Map::Environment::EnvironmentSound* meadow =
            sound.FindSoundByName(wind.name);
        auto* layout = dynamic_cast<W::MapLayoutWeather*>(weather->GetEntry(0).layout);
        ASSERT_NE(layout, nullptr);
        auto* tree = layout->GetLayoutManager()->FindInstanceObjectByName((wind.name + "_unit").c_str());
        if (c.sounds == 0) {
          EXPECT_EQ(meadow, nullptr);
          EXPECT_EQ(tree, nullptr);
          return;
        }
        ASSERT_NE(meadow, nullptr) << sound.DescribeState();
        EXPECT_FALSE(meadow->IsPlaying()) << "no clip of a cut-scene world asked for it";
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(tree->GetUnitInfo(), nullptr);
        auto* emitter = tree->GetUnitInfo()->FindMember(2);
        auto* line = tree->GetUnitInfo()->FindMember(1);
        ASSERT_NE(emitter, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(emitter->GetName(), wind.name.c_str());
        EXPECT_EQ(line->GetUnitRoot(), tree->GetUnitInfo());
        auto* property =
            dynamic_cast<YORB::Ulka::Engine::Lay::Parvel::Layout::ITimeLineInstanceObjectProperty*>(
                line->GetInstanceProperty());
        ASSERT_NE(property, nullptr);
        auto* manipulator = dynamic_cast<
            YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::LaySchedulerManipulator*>(
            property->GetScheduler());
        ASSERT_NE(manipulator, nullptr);
        ASSERT_NE(manipulator->GetScheduler(), nullptr);
        ASSERT_EQ(manipulator->GetScheduler()->GetActorCount(), 2u);
        auto* member = dynamic_cast<
            YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor::LaySchedulerUnitMemberActor*>(
            manipulator->GetScheduler()->GetActor(1));
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->GetInstanceObject(), emitter) << "the clip's actor is not the emitter";
      };
      check();
      actor->Release();
      container.FlushReleasedActors();
    }
    ReleaseMapPackages();
    impl.Stop();
    PumpFiles();
  }
  player->Finalize();
  Player::CutScenePlayer::DeleteGlobalInstance();
}

// The sample day weather's tint of the map's models: its material clip,
// on the weather's own stone, is registered by the weather under (target,
// group, group name, parameter base name), samples its day line at the
// frame of the time of day, and the weather's blend (the weather with
// itself) colours the models of the tint's group through the
// map layouts' material managers. Every value against the written day line
// evaluated in double precision.
TEST_F(MapWeatherTest, TheSampleWeathersTintReachesTheMapsModelsThroughTheMaterialManagers) {
  namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
  namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
  namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps({16, 2, {}}))
    Write(file.fileKey, file.bytes);
  const Tools::WeatherData::MaterialClipDescription tint = Tools::MapData::SampleWeatherTintClip(false);
  const std::string tintTree = std::string("wtr_man0l000_d") + "_tint";
  Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
  ASSERT_NE(player, nullptr);
  if (player->GetSchedulerParameter() == nullptr) {
    ASSERT_TRUE(player->Initialize(nullptr, 0));
  }
  {
    // The weathers' packages are built as in the program (a weather is
    // adopted once its environment-map clip has its cube textures).
    const SceneWindow window;
    ASSERT_TRUE(window.IsOpen());
    SceneModule scene(config_, &window_, &fileThread_, 100);
    SceneThreadImpl& impl = scene.GetThread().GetImpl();
    StartWithMapLayouts(impl, true);
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    YORB::Ulka::Engine::Dw::Renderer::DrawManager drawManager;
    MapModelScene::MapLayoutModelView modelView;
    W::MapBgEnvironment environment;
    MapModelScene::MapModelSceneSetup setup;
    setup.container = &container;
    setup.drawManager = &drawManager;
    setup.culling = &modelView;
    setup.map = &modelView;
    setup.environment = &environment;
    MapModelScene::SceneMapModelHost program(setup);
    RecordingModelHost host(program, modelView);
    auto* factory =
        new (MapModel::LayDefaultModelObjectFactory::kCategory) MapModel::LayDefaultModelObjectFactory(host);
    ASSERT_NE(factory, nullptr);
    if (!LayApi::GetLayoutDisplayManager()->RegisterDrawableFactory(factory)) {
      LayApi::SetLayoutDisplayManager(
          new YORB::Ulka::Engine::Lay::Default::External::Dw::LayDefaultDisplayManager());
      ASSERT_TRUE(LayApi::GetLayoutDisplayManager()->RegisterDrawableFactory(factory));
    }
    {
      TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
      auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
      ASSERT_NE(map, nullptr);
      MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
      ASSERT_NE(weather, nullptr);
      const std::uint32_t command = 1000u | (1u << 16);
      map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
      const auto frame = [&] {
        Frame(impl, *actor);
        const std::int64_t ticks = Tools::WeatherData::kTicksPerFrame;
        player->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
      };
      // The adopted day weather with its tint stone, and the main layout.
      W::MapLayoutWeather* day = nullptr;
      EL::ILayoutInstanceObject* tintStone = nullptr;
      MapLayoutSystem::LibraryLayoutContent* main = nullptr;
      for (int i = 0; i < kFrameLimit && (tintStone == nullptr || main == nullptr); ++i) {
        frame();
        day = weather->GetWeatherCount() > 0 && weather->GetPendingLayout() == nullptr
                  ? dynamic_cast<W::MapLayoutWeather*>(weather->GetEntry(0).layout)
                  : nullptr;
        EL::LayoutManager* engine = day != nullptr ? day->GetEngineLayout() : nullptr;
        EL::ILayoutInstanceObject* tree =
            engine != nullptr ? engine->FindInstanceObjectByName(tintTree.c_str()) : nullptr;
        EL::ILayoutUnitInfo* unit = tree != nullptr ? tree->GetUnitInfo() : nullptr;
        tintStone = unit != nullptr ? unit->FindMember(Tools::MapData::kAnimatedModelMember) : nullptr;
        L::TalmereLayoutWorld* world = MapLayoutSystem::GetApplicationMapWorld();
        for (L::TalmereLayoutManager* layout :
             world != nullptr ? world->Layouts() : std::vector<L::TalmereLayoutManager*>{}) {
          auto* content = layout != nullptr
                              ? dynamic_cast<MapLayoutSystem::LibraryLayoutContent*>(layout->FindContent())
                              : nullptr;
          EL::LayoutManager* library = content != nullptr ? content->GetLayout() : nullptr;
          if (library != nullptr &&
              library->FindInstanceObjectByName(Tools::MapData::kSampleStoneName) != nullptr)
            main = content;
        }
      }
      ASSERT_NE(day, nullptr);
      ASSERT_NE(tintStone, nullptr);
      ASSERT_NE(main, nullptr);
      ASSERT_NE(main->GetMaterialManager(), nullptr);
      // No renderer builds the weather's stone: its definition takes a
      // stand-in model node and its instances are built again.
      YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode>
          node{new YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode("stand_in_model")};
      const YORB::Ulka::Engine::Math::Matrix identity = MapModel::TestDoubles::Identity();
      auto* definition = dynamic_cast<EL::IBGModelBaseObject*>(
          day->GetEngineLayout()->FindBaseObjectOfKindByName(W::kBgPartsKind, "rock_a"));
      ASSERT_NE(definition, nullptr);
      definition->SetModelResource(node.Get());
      auto* object = dynamic_cast<YORB::Ulka::Engine::Lay::Parvel::LayoutBaseObject*>(definition);
      ASSERT_NE(object, nullptr);
      for (std::uint32_t i = 0; i < object->GetInstanceCount(); ++i)
        if (EL::ILayoutInstanceObject* instance = object->GetInstance(i))
          definition->BuildInstance(instance, &identity);
      // The weather holds the clip by target, group, group name and base name.
      const auto& clips = day->GetStates().GetMaterialClips();
      const Application::Scene::Actor::Map::Environment::WeatherLayoutStates::MaterialKey key{
          tint.second, tint.fourth, tint.name, tint.baseName};
      ASSERT_EQ(clips.count(key), 1u);
      MapEnvironment::IWeatherClip* clip = clips.at(key);
      ASSERT_NE(clip, nullptr);
      // A model of the tint's group, as the main layout's models register.
      RecordingMaterials model(tint.baseName);
      MapModel::TalmereMaterialManager::GroupNames names;
      names[static_cast<std::size_t>(tint.fourth)] = tint.name;
      main->GetMaterialManager()->RegisterDrawable(&model, names);
      weather->SetUseFixedTime(1);
      const std::int32_t dayFrames = Tools::WeatherData::DayTimeLineDescription{}.dayFrames;
      const char channels[4] = {'R', 'G', 'B', 'A'};
      for (std::uint32_t seconds : {0u, 10800u, 43200u, 64800u, 85000u}) {
        SCOPED_TRACE(seconds);
        weather->SetFixedTime(MapEnvironment::WeatherTime{static_cast<std::uint64_t>(seconds), 0.0f});
        frame();
        model.writes.clear();
        frame();
        const double fraction = weather->GetTimeOfDayFraction();
        const auto set =
            static_cast<std::int32_t>(static_cast<float>(dayFrames * Tools::WeatherData::kTicksPerFrame) *
                                      static_cast<float>(fraction));
        const double t = static_cast<double>(set) / Tools::WeatherData::kTicksPerFrame;
        YORB::Ulka::Engine::Math::Vector sampled{};
        ASSERT_TRUE(clip->GetMaterialValue(sampled));
        const float components[4] = {sampled.x, sampled.y, sampled.z, sampled.w};
        for (std::size_t c = 0; c < 4; ++c)
          EXPECT_NEAR(components[c], tint.value[c].At(t, dayFrames), 1e-4) << channels[c];
        // The weather layout's own manager colours with its tracked clip,
        // then the weather's blend does: the frame's last colouring.
        ASSERT_EQ(model.writes.size(), 8u);
        const std::size_t first = model.writes.size() - 4;
        for (std::size_t c = 0; c < 4; ++c) {
          const RecordingMaterials::Write& write = model.writes[first + c];
          EXPECT_EQ(write.material, 0u);
          EXPECT_EQ(write.name, tint.baseName + channels[c]);
          EXPECT_NEAR(write.value, tint.value[c].At(t, dayFrames), 1e-4) << channels[c];
        }
      }
      main->GetMaterialManager()->UnregisterDrawable(&model, names);
      actor->Release();
      container.FlushReleasedActors();
    }
    if (auto* display = LayApi::GetLayoutDisplayManager()) display->ClearDrawableFactories();
    ReleaseMapPackages();
    impl.Stop();
    PumpFiles();
  }
  player->Finalize();
  Player::CutScenePlayer::DeleteGlobalInstance();
}

namespace {

// A night weather for the meadow written here: its draw environment and,
// as the sample weathers carry it, the night tint on a stone of its own (a
// unit tree of the stone and the tint's time line).
std::vector<std::uint8_t> NightTintWeatherImage(const Tools::WeatherData::MaterialClipDescription& tint,
                                                const std::string& name) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  LayoutFiles::DrawEnvDescription env;
  env.name = "env_tint";
  writer.AddDrawEnv(env);
  Tools::LayoutData::ModelDescription model;
  model.model = "rock_a";
  const LayoutFiles::RecordRef stone =
      Tools::LayoutData::AddBgModel(writer, W::kBgPartsKind, "rock_a", model);
  Tools::WeatherData::DayTimeLineDescription day;
  day.materials.push_back(tint);
  Tools::LayoutData::UnitDescription root;
  root.unitId = 1;
  Tools::LayoutData::UnitMemberDescription shown;
  shown.id = name + "_model";
  shown.definitionRecord = stone.index;
  shown.memberId = Tools::MapData::kAnimatedModelMember;
  Tools::LayoutData::UnitMemberDescription line;
  line.id = name + "_tl";
  line.definitionRecord = Tools::WeatherData::AddTimeLineObject(writer, name + "_tl",
                                                                Tools::WeatherData::WriteDayTimeLineCut(day))
                              .index;
  line.memberId = Tools::MapData::kAnimatedTimeLineMember;
  root.members = {shown, line};
  LayoutFiles::Instance tree;
  tree.name = name;
  tree.base = writer.AddUnitTree(name + "_tree", root);
  tree.wholeLife = true;
  tree.members = {{0, 0x05, 0, Tools::MapData::kAnimatedModelMember},
                  {0, 0x05, 0, Tools::MapData::kAnimatedTimeLineMember}};
  writer.AddInstance(tree);
  return ImageOf(writer.Write());
}

}  // namespace

// The sample day weather changes to a night weather with the night tint:
// the two weathers' tint clips pair by their keys, and every frame of the
// transition the map's models of the tint's group end the frame with
// lerp(day tint, night tint, progress) through the material managers, each
// tint its day line at the frame of the time of day, in double precision.
TEST_F(MapWeatherTest, TwoWeathersTintsBlendIntoTheMapsModelsOverTheTransition) {
  namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
  namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
  namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;
  std::map<std::string, std::uint32_t> keys;
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps({16, 2, {}})) {
    Write(file.fileKey, file.bytes);
    keys[file.name] = file.fileKey;
  }
  const Tools::WeatherData::MaterialClipDescription dayTint = Tools::MapData::SampleWeatherTintClip(false);
  const Tools::WeatherData::MaterialClipDescription nightTint = Tools::MapData::SampleWeatherTintClip(true);
  ASSERT_EQ(keys.count("man0l000_fld"), 1u);
  ASSERT_EQ(keys.count("wtr_man0l000_d"), 1u);
  ASSERT_EQ(keys.count("sky_man0l000"), 1u);
  Write(kNightKey, Tools::MapData::WriteLayoutFile({}, NightTintWeatherImage(nightTint, "night_tint")));
  Write(R::kRegionTableFileKey,
        Tools::MapData::WriteRegionTable({{kRegion,
                                           1,
                                           0,
                                           "region_a",
                                           {{11, 8192, keys.at("man0l000_fld"), 0, "man0l000_fld"},
                                            {kDayWeather, 0, keys.at("wtr_man0l000_d"), 0, "wtr_man0l000_d"},
                                            {kNightWeather, 0, kNightKey, 0, "wtr_tint_n"},
                                            {12, 1, keys.at("sky_man0l000"), 0, "sky_man0l000"}}}}));
  Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
  ASSERT_NE(player, nullptr);
  if (player->GetSchedulerParameter() == nullptr) {
    ASSERT_TRUE(player->Initialize(nullptr, 0));
  }
  {
    // The weathers' packages are built as in the program (a weather is
    // adopted once its environment-map clip has its cube textures).
    const SceneWindow window;
    ASSERT_TRUE(window.IsOpen());
    SceneModule scene(config_, &window_, &fileThread_, 100);
    SceneThreadImpl& impl = scene.GetThread().GetImpl();
    StartWithMapLayouts(impl, true);
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    YORB::Ulka::Engine::Dw::Renderer::DrawManager drawManager;
    MapModelScene::MapLayoutModelView modelView;
    W::MapBgEnvironment environment;
    MapModelScene::MapModelSceneSetup setup;
    setup.container = &container;
    setup.drawManager = &drawManager;
    setup.culling = &modelView;
    setup.map = &modelView;
    setup.environment = &environment;
    MapModelScene::SceneMapModelHost program(setup);
    RecordingModelHost host(program, modelView);
    auto* factory =
        new (MapModel::LayDefaultModelObjectFactory::kCategory) MapModel::LayDefaultModelObjectFactory(host);
    ASSERT_NE(factory, nullptr);
    if (!LayApi::GetLayoutDisplayManager()->RegisterDrawableFactory(factory)) {
      LayApi::SetLayoutDisplayManager(
          new YORB::Ulka::Engine::Lay::Default::External::Dw::LayDefaultDisplayManager());
      ASSERT_TRUE(LayApi::GetLayoutDisplayManager()->RegisterDrawableFactory(factory));
    }
    YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> node{
        new YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode("stand_in_model")};
    const YORB::Ulka::Engine::Math::Matrix identity = MapModel::TestDoubles::Identity();
    // No renderer builds a weather's stone: its definition takes a stand-in
    // model node and its instances are built again (once).
    std::set<EL::LayoutManager*> built;
    const auto buildStone = [&](MapEnvironment::IWeatherLayout* layout) {
      auto* weatherLayout = dynamic_cast<W::MapLayoutWeatherBase*>(layout);
      EL::LayoutManager* engine = weatherLayout != nullptr ? weatherLayout->GetEngineLayout() : nullptr;
      if (engine == nullptr || built.count(engine) != 0) return;
      auto* definition = dynamic_cast<EL::IBGModelBaseObject*>(
          engine->FindBaseObjectOfKindByName(W::kBgPartsKind, "rock_a"));
      auto* object = dynamic_cast<YORB::Ulka::Engine::Lay::Parvel::LayoutBaseObject*>(definition);
      if (object == nullptr || object->GetInstanceCount() == 0) return;
      definition->SetModelResource(node.Get());
      for (std::uint32_t i = 0; i < object->GetInstanceCount(); ++i)
        if (EL::ILayoutInstanceObject* instance = object->GetInstance(i))
          definition->BuildInstance(instance, &identity);
      built.insert(engine);
    };
    {
      TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
      auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
      ASSERT_NE(map, nullptr);
      MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
      ASSERT_NE(weather, nullptr);
      const std::uint32_t command = kRegion | (kDayWeather << 16);
      map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
      const auto frame = [&] {
        Frame(impl, *actor);
        const std::int64_t ticks = Tools::WeatherData::kTicksPerFrame;
        player->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
        for (std::size_t i = 0; i < weather->GetWeatherCount(); ++i) buildStone(weather->GetEntry(i).layout);
        if (weather->GetPendingLayout() != nullptr) buildStone(weather->GetPendingLayout());
      };
      // The cut player runs too: the day weather's environment-map clip
      // resolves its cubes through it before the weather is adopted.
      bool adopted = false;
      for (int i = 0; i < kFrameLimit && !adopted; ++i) {
        frame();
        adopted = weather->GetWeatherCount() > 0 && weather->GetPendingLayout() == nullptr &&
                  !weather->GetOutputs().IsEmpty();
      }
      ASSERT_TRUE(adopted);
      const auto findMain = [] {
        MapLayoutSystem::LibraryLayoutContent* found = nullptr;
        for (L::TalmereLayoutManager* layout : MapLayoutSystem::GetApplicationMapWorld()->Layouts()) {
          auto* content = layout != nullptr
                              ? dynamic_cast<MapLayoutSystem::LibraryLayoutContent*>(layout->FindContent())
                              : nullptr;
          EL::LayoutManager* library = content != nullptr ? content->GetLayout() : nullptr;
          if (library != nullptr &&
              library->FindInstanceObjectByName(Tools::MapData::kSampleStoneName) != nullptr)
            found = content;
        }
        return found;
      };
      // The weather can be adopted before the region's own layout has its
      // content: on a loaded machine that layout arrives some frames later.
      MapLayoutSystem::LibraryLayoutContent* main = findMain();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      for (int i = 0; i < kFrameLimit && main == nullptr && std::chrono::steady_clock::now() < deadline;
           ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame();
        main = findMain();
      }
      ASSERT_NE(main, nullptr);
      ASSERT_NE(main->GetMaterialManager(), nullptr);
      RecordingMaterials model(dayTint.baseName);
      MapModel::TalmereMaterialManager::GroupNames names;
      names[static_cast<std::size_t>(dayTint.fourth)] = dayTint.name;
      main->GetMaterialManager()->RegisterDrawable(&model, names);
      weather->SetUseFixedTime(1);
      weather->SetFixedTime(MapEnvironment::WeatherTime{43200u, 0.0f});
      for (int i = 0; i < 3; ++i) frame();
      const std::int32_t dayFrames = Tools::WeatherData::DayTimeLineDescription{}.dayFrames;
      const double fraction = weather->GetTimeOfDayFraction();
      const auto set = static_cast<std::int32_t>(
          static_cast<float>(dayFrames * Tools::WeatherData::kTicksPerFrame) * static_cast<float>(fraction));
      const double t = static_cast<double>(set) / Tools::WeatherData::kTicksPerFrame;
      const Application::Scene::Actor::Map::Environment::WeatherLayoutStates::MaterialKey key{
          dayTint.second, dayTint.fourth, dayTint.name, dayTint.baseName};
      const char channels[4] = {'R', 'G', 'B', 'A'};

      // A two-second transition, then command 9 selects the night weather.
      const std::uint8_t duration[12] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      map->OnReceiveEvent(kSetTransitionDuration, duration, sizeof duration);
      map->OnReceiveEvent(M::MapLayoutActor::kSelectWeather, &kNightWeather, sizeof kNightWeather);
      int blended = 0;
      bool sawMidway = false;
      bool nightSampled = false;
      for (int i = 0; i < kFrameLimit; ++i) {
        const float progress = weather->GetTransitionProgress();
        const std::size_t count = weather->GetWeatherCount();
        model.writes.clear();
        frame();
        if (count != 2 || weather->GetWeatherCount() != 2) {
          if (count == 2 && weather->GetWeatherCount() == 1) break;  // the old entry went at 1.0
          continue;
        }
        auto* night = dynamic_cast<W::MapLayoutWeatherBase*>(weather->GetEntry(1).layout);
        ASSERT_NE(night, nullptr);
        if (!night->IsReady() || progress <= 0.0f) continue;
        const auto& nightClips = night->GetStates().GetMaterialClips();
        ASSERT_EQ(nightClips.count(key), 1u) << "the night's tint pairs with the day's";
        YORB::Ulka::Engine::Math::Vector nightValue{};
        ASSERT_TRUE(nightClips.at(key)->GetMaterialValue(nightValue));
        // The blend reads what the clips sampled the frame before: from the
        // frame after the night's clip first sampled its time of day (its
        // stone is built once the night has loaded).
        const bool sampledBefore = nightSampled;
        nightSampled = std::fabs(nightValue.x - nightTint.value[0].At(t, dayFrames)) < 1e-4;
        if (!sampledBefore) continue;
        const std::string what = "progress " + std::to_string(progress);
        ASSERT_GE(model.writes.size(), 4u) << what;
        const std::size_t first = model.writes.size() - 4;
        for (std::size_t c = 0; c < 4; ++c) {
          const RecordingMaterials::Write& write = model.writes[first + c];
          EXPECT_EQ(write.name, dayTint.baseName + channels[c]);
          const double from = dayTint.value[c].At(t, dayFrames);
          const double to = nightTint.value[c].At(t, dayFrames);
          EXPECT_NEAR(write.value, from + (to - from) * static_cast<double>(progress), 1e-4)
              << what << " " << channels[c];
        }
        sawMidway = sawMidway || (progress > 0.3f && progress < 0.7f);
        ++blended;
      }
      EXPECT_GT(blended, 10);
      EXPECT_TRUE(sawMidway);
      ASSERT_EQ(weather->GetWeatherCount(), 1u);
      // The night alone: its tint.
      model.writes.clear();
      frame();
      ASSERT_GE(model.writes.size(), 4u);
      for (std::size_t c = 0; c < 4; ++c)
        EXPECT_NEAR(model.writes[model.writes.size() - 4 + c].value, nightTint.value[c].At(t, dayFrames),
                    1e-4)
            << channels[c];
      main->GetMaterialManager()->UnregisterDrawable(&model, names);
      actor->Release();
      container.FlushReleasedActors();
    }
    if (auto* display = LayApi::GetLayoutDisplayManager()) display->ClearDrawableFactories();
    ReleaseMapPackages();
    impl.Stop();
    PumpFiles();
  }
  player->Finalize();
  Player::CutScenePlayer::DeleteGlobalInstance();
}

// The forest camp's fire light flickers through its keyed light clip: the
// camp's main layout holds a time line that plays looping from its build
// (its instance's first data byte), whose point-light clip binds the
// layout's light "fire" by name and hands it, every frame, the keyed
// intensity and colour (the written keys interpolated in double precision
// at the clip's frame) together with the light's other parameters.
TEST_F(MapWeatherTest, TheCampsFireLightFollowsItsFlickerClip) {
  namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
  namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;
  namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;
  namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps({16, 2, {}}))
    Write(file.fileKey, file.bytes);
  const std::vector<Tools::MapData::FireFlickerKey> keys = Tools::MapData::FireFlickerKeys();
  ASSERT_GE(keys.size(), 2u);
  // The keyed value at frame t of the loop (straight between keys).
  const auto keyed = [&](double t, int channel) {
    const auto value = [&](const Tools::MapData::FireFlickerKey& k) {
      return channel < 0 ? static_cast<double>(k.intensity) : static_cast<double>(k.colour[channel]);
    };
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
      const double a = keys[i].frame, b = keys[i + 1].frame;
      if (t < a || t > b) continue;
      return value(keys[i]) + (value(keys[i + 1]) - value(keys[i])) * (t - a) / (b - a);
    }
    return value(keys.back());
  };
  Player::CutScenePlayer* player = Player::CutScenePlayer::GetGlobalInstance();
  ASSERT_NE(player, nullptr);
  if (player->GetSchedulerParameter() == nullptr) {
    ASSERT_TRUE(player->Initialize(nullptr, 0));
  }
  {
    SceneModule scene(config_, &window_, &fileThread_, 100);
    SceneThreadImpl& impl = scene.GetThread().GetImpl();
    StartWithMapLayouts(impl);
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
    auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
    ASSERT_NE(map, nullptr);
    MapEnvironment::WeatherManager* weather = W::GetWeatherManager();
    ASSERT_NE(weather, nullptr);
    const std::uint32_t command = 1020u | (2u << 16);
    map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
    const auto frame = [&] {
      Frame(impl, *actor);
      const std::int64_t ticks = Tools::WeatherData::kTicksPerFrame;
      player->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    };
    // The time line and the light, once their block is built.
    EL::ILayoutInstanceObject* flicker = nullptr;
    EL::LayoutInstanceObject* fire = nullptr;
    const auto ready = [&] {
      auto* line = EL::Kinds::PropertyOf<MapLayoutSystem::TalmereTimeLineInstanceObjectProperty>(flicker);
      return fire != nullptr && fire->GetLightProperty() != nullptr &&
             fire->GetLightProperty()->GetLightNode() != nullptr && line != nullptr &&
             line->GetKindManipulator() != nullptr;
    };
    for (int i = 0; i < kFrameLimit && !ready(); ++i) {
      frame();
      L::TalmereLayoutWorld* world = MapLayoutSystem::GetApplicationMapWorld();
      for (L::TalmereLayoutManager* layout :
           world != nullptr ? world->Layouts() : std::vector<L::TalmereLayoutManager*>{}) {
        auto* content = layout != nullptr
                            ? dynamic_cast<MapLayoutSystem::LibraryLayoutContent*>(layout->FindContent())
                            : nullptr;
        EL::LayoutManager* library = content != nullptr ? content->GetLayout() : nullptr;
        if (library == nullptr) continue;
        if (EL::ILayoutInstanceObject* found =
                library->FindInstanceObjectByName(Tools::MapData::kFireFlickerName))
          flicker = found;
        if (auto* found = dynamic_cast<EL::LayoutInstanceObject*>(
                library->FindInstanceObjectByName(Tools::MapData::kFireLightName)))
          fire = found;
      }
    }
    ASSERT_NE(flicker, nullptr) << "no flicker time line in the camp's layouts";
    ASSERT_NE(fire, nullptr) << "no fire light";
    ASSERT_NE(fire->GetLightProperty(), nullptr);
    const Renderer::LightNode* node = fire->GetLightProperty()->GetLightNode();
    ASSERT_NE(node, nullptr);
    auto* line = EL::Kinds::PropertyOf<MapLayoutSystem::TalmereTimeLineInstanceObjectProperty>(flicker);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->GetKindManipulator(), nullptr);
    auto* manipulator =
        dynamic_cast<LayCut::LaySchedulerManipulator*>(line->GetKindManipulator()->GetTarget());
    ASSERT_NE(manipulator, nullptr);
    EXPECT_TRUE(manipulator->IsLoop());
    ASSERT_EQ(manipulator->GetClipCount(), 1u);
    auto* clip =
        dynamic_cast<Application::Scene::Cut::Clip::LayTalmerePointLightClip*>(manipulator->GetClip(0));
    ASSERT_NE(clip, nullptr);
    // Let the clip enter and bind (it binds on entering, each loop).
    for (int i = 0; i < 2 * Tools::MapData::kFireFlickerFrames && clip->GetBoundLightNode() != node; ++i)
      frame();
    ASSERT_EQ(clip->GetBoundLightNode(), node) << "the clip did not bind the fire light";
    const Tools::LayoutData::LightDescription light = Tools::MapData::FireLight();
    double lowest = 1e9, highest = -1e9;
    for (int i = 0; i < 2 * Tools::MapData::kFireFlickerFrames; ++i) {
      frame();
      const double t = static_cast<double>(clip->GetLocalTime()) / Tools::WeatherData::kTicksPerFrame;
      SCOPED_TRACE(t);
      EXPECT_NEAR(node->GetIntensity(), keyed(t, -1), 1e-4);
      const YORB::Ulka::Engine::Math::Vector colour = node->GetColor();
      EXPECT_NEAR(colour.x, keyed(t, 0), 1e-4);
      EXPECT_NEAR(colour.y, keyed(t, 1), 1e-4);
      EXPECT_NEAR(colour.z, keyed(t, 2), 1e-4);
      // Its other parameters stay the layout's.
      EXPECT_FLOAT_EQ(node->GetRadius(), light.radius);
      EXPECT_FLOAT_EQ(node->GetDecayRate(), light.decayRate);
      lowest = std::min(lowest, static_cast<double>(node->GetIntensity()));
      highest = std::max(highest, static_cast<double>(node->GetIntensity()));
    }
    EXPECT_GT(highest - lowest,
              0.5 * (Tools::MapData::kFireFlickerHigh - Tools::MapData::kFireFlickerLow) * light.intensity)
        << "the light does not flicker";
    actor->Release();
    container.FlushReleasedActors();
    if (auto* display = LayApi::GetLayoutDisplayManager()) display->ClearDrawableFactories();
    impl.Stop();
    PumpFiles();
  }
  player->Finalize();
  Player::CutScenePlayer::DeleteGlobalInstance();
}

// The forest camp's winds through the program's layout reader: the camp's
// main layout holds the calm and the gust wind sources the cut's wind clip
// keys (found as the program's clip finds them, in the map's layouts), with the
// values the map writer gave them, and a draw environment whose wind
// parameter carries the calm object's name (the clip's target). The wind the
// chains get follows whichever source holds that environment's items: the
// gust's strength while it does, the chains' own once it gives them back.
TEST_F(MapWeatherTest, TheCampsWindSourcesReadBackAndTheChainsWindFollowsTheFedSource) {
  namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;
  namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
  namespace MD = Tools::MapData;
  namespace MC = Application::Scene::Actor::Map::Cut;
  for (const MD::SampleFile& file : MD::WriteSampleMaps({16, 2, {}})) Write(file.fileKey, file.bytes);
  {
    SceneModule scene(config_, &window_, &fileThread_, 100);
    SceneThreadImpl& impl = scene.GetThread().GetImpl();
    StartWithMapLayouts(impl);
    TalmereActorContainer container;
    MapScene::MapSceneServices services;
    services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
    MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
    TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
    auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor);
    ASSERT_NE(map, nullptr);
    const std::uint32_t command = 1020u | (2u << 16);
    map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
    auto* clipMap = dynamic_cast<Application::Scene::Cut::Clip::ILayoutClipMap*>(map);
    ASSERT_NE(clipMap, nullptr);
    // The sources as the program's wind clip finds them: in the map's layouts.
    const auto findSource = [&](const char* name) -> EL::LayoutInstanceObject* {
      for (std::int32_t i = 0; i < clipMap->GetLayoutManagerCount(); ++i)
        if (auto* layout = clipMap->GetLayoutManager(i))
          if (auto* found = dynamic_cast<EL::LayoutInstanceObject*>(layout->FindInstanceObjectOfKindByName(
                  YORB::Ulka::Engine::Lay::Parvel::ObjectKind::kWind, name)))
            return found;
      return nullptr;
    };
    EL::LayoutInstanceObject* calm = nullptr;
    EL::LayoutInstanceObject* gust = nullptr;
    for (int i = 0; i < kFrameLimit && (calm == nullptr || gust == nullptr); ++i) {
      Frame(impl, *actor);
      calm = findSource(MD::kCampCalmWind.instance);
      gust = findSource(MD::kCampGustWind.instance);
    }
    ASSERT_NE(calm, nullptr) << "no calm wind source in the map's layouts";
    ASSERT_NE(gust, nullptr) << "no gust wind source in the map's layouts";
    EXPECT_TRUE(calm->IsReady());
    EXPECT_TRUE(gust->IsReady());
    struct Expected {
      EL::LayoutInstanceObject* source;
      MD::SampleWind wind;
    };
    for (const Expected& e : {Expected{calm, MD::kCampCalmWind}, Expected{gust, MD::kCampGustWind}}) {
      SCOPED_TRACE(e.wind.instance);
      const auto* base = dynamic_cast<const EL::IWindBaseObject*>(e.source->GetBaseObject());
      ASSERT_NE(base, nullptr);
      EXPECT_EQ(base->GetWindValue(), e.wind.value);
      EXPECT_STREQ(base->GetObjectId(), MD::WindObjectName(e.wind).c_str());
    }
    // The environment the clip feeds from, in the calm source's layout.
    auto* layout = dynamic_cast<EL::LayoutManager*>(calm->GetLayoutManager());
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->GetDrawEnvContainer(), nullptr);
    YORB::Ulka::Engine::Lay::Parvel::LayoutDrawEnvObject* target = nullptr;
    const auto& objects = *layout->GetDrawEnvContainer();
    for (auto at = objects.Begin(); objects.IsValid(at); objects.Next(at)) {
      auto* object = objects.GetValue(at);
      const char* name = object != nullptr ? object->GetWindParameterName() : nullptr;
      if (name != nullptr && MD::WindObjectName(MD::kCampCalmWind) == name) target = object;
    }
    ASSERT_NE(target, nullptr) << "no environment's wind parameter carries the calm wind's name";
    ASSERT_GT(target->GetItemCount(), 0);
    // What the clip does at each key, and the strength the chains get.
    const auto feed = [&](EL::LayoutInstanceObject* from, EL::LayoutInstanceObject* to) {
      if (from != nullptr) from->RemoveItemsOf(target);
      to->Clear();
      for (std::int32_t i = 0; i < target->GetItemCount(); ++i) to->AddItem(target->GetItem(i), target);
    };
    const float own = MC::kChainsOwnWindStrength;
    EXPECT_FLOAT_EQ(MC::LayoutWindStrength(clipMap), own) << "nothing fed yet";
    feed(nullptr, calm);
    EXPECT_FLOAT_EQ(MC::LayoutWindStrength(clipMap), 1.0f);
    feed(calm, gust);
    EXPECT_FLOAT_EQ(MC::LayoutWindStrength(clipMap), 4.5f);
    feed(gust, calm);
    EXPECT_FLOAT_EQ(MC::LayoutWindStrength(clipMap), 1.0f);
    EXPECT_FLOAT_EQ(MC::LayoutWindStrength(nullptr), own);
    calm->Clear();
    actor->Release();
    container.FlushReleasedActors();
    if (auto* display = LayApi::GetLayoutDisplayManager()) display->ClearDrawableFactories();
    impl.Stop();
    PumpFiles();
  }
}
