// The program's path to a loaded map: the scene thread's layout set-up with
// the application's hooks, a map actor made by the actor factory, and a map
// command that loads a written region's layout through the real resource
// module, map loader and layout library to the ready state.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/MainModule.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/WindowRecord.h"
#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/Map/LayoutSystem/ApplicationLayout.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutSystem.h"
#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/Scene/MapLayoutSceneActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/SceneModule.h"
#include "Application/Scene/ScenePacket.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "tests/support/FrameUnitSteps.h"
#include "tests/support/ResourceTestFiles.h"
#include "tools/LayoutData/LayoutFiles.h"
#include "tools/MapData/MapDataWriter.h"

namespace {

namespace L = Application::Scene::Actor::Map::Layout;
namespace MapLayoutSystem = Application::Scene::Actor::Map::LayoutSystem;
namespace M = Application::Scene::Actor::Map;
namespace MapScene = Application::Scene::Actor::Map::Scene;
namespace R = Application::Scene::Actor::Map::Resource;
using Application::Scene::SceneModule;
using Application::Scene::SceneThreadImpl;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;

constexpr std::uint32_t kRegion = 7;
constexpr std::uint32_t kLayoutKey = 0x03C10000u;
constexpr std::uint32_t kMissingKey = 0x03C10001u;
constexpr std::uint32_t kMapActorId = 0xC3000001u;
constexpr int kFrameLimit = 200;

constexpr float kOriginX = 10.0f;
constexpr float kOriginZ = 20.0f;
constexpr float kFirstPoint[3] = {1.0f, 2.0f, 3.0f};
constexpr float kSecondPoint[3] = {4.0f, 5.0f, 6.0f};
// Camera record: kind data from byte 20, the first point at byte 32, the
// second at byte 48.
constexpr std::size_t kKindDataStart = 20;
constexpr std::size_t kCameraFirstPoint = 32;
constexpr std::size_t kCameraSecondPoint = 48;

// A layout image of the layout writer: a camera placed, the layout's origin
// at (10, 0, 20).
std::vector<std::uint8_t> LayoutImage() {
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.origin = {kOriginX, 0.0f, kOriginZ};
  writer.AddSettings(settings);
  LayoutFiles::Bytes cameraData(kCameraSecondPoint + 16 - kKindDataStart, 0);
  for (std::size_t i = 0; i < 3; ++i) {
    LayoutFiles::PutF32(cameraData, kCameraFirstPoint - kKindDataStart + 4 * i, kFirstPoint[i]);
    LayoutFiles::PutF32(cameraData, kCameraSecondPoint - kKindDataStart + 4 * i, kSecondPoint[i]);
  }
  const LayoutFiles::RecordRef camera = writer.AddBaseObject(17, "cam", cameraData);
  LayoutFiles::Instance instance;
  instance.name = "cam_1";
  instance.base = camera;
  writer.AddInstance(instance);
  const LayoutFiles::Bytes file = writer.Write();
  return {file.begin() + LayoutFiles::kFileHeaderSize, file.end()};
}

// The map actor's events to its element.
class EventLog : public Application::Scene::Actor::ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t, std::int32_t code, const void* payload, std::uint32_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    events.push_back({code, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
  }
  const std::vector<std::uint8_t>* Find(std::int32_t code) const {
    for (const auto& [c, bytes] : events)
      if (c == code) return &bytes;
    return nullptr;
  }
  std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> events;
};

float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  float value = 0.0f;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

class SceneLayoutLoadFixture : public ::testing::Test {
 protected:
  SceneLayoutLoadFixture() { config_.SetInt(1, 7, 4); }  // boot mode: the scene loads no sheets

  void Write(std::uint32_t key, const std::vector<std::uint8_t>& bytes) {
    root_.WriteId(key, std::string(bytes.begin(), bytes.end()));
  }
  // The file thread is served here, so every frame is exact.
  void PumpFiles() {
    while (fileThread_.GetPriorityQueue().GetCount() + fileThread_.GetNormalQueue().GetCount() > 0)
      fileThread_.Execute();
  }
  // One frame of the map actor as the scene runs it: the actor's update and
  // late update, then the framework's frame (resource module update, the
  // interval hook with both queue passes), then the draw end.
  void Frame(SceneThreadImpl& impl, TalmereActor& actor) {
    PumpFiles();
    actor.Update(TestSupport::FrameUnitStep(1.0f));
    actor.OnUpdateEnd();
    impl.Idle();
    actor.OnDraw3DEnd();
  }

  ResourceTest::DataRoot root_;
  Application::Misc::SystemConfig config_;
  Application::Misc::WindowRecord window_{};
  Component::Resource::FileThread fileThread_{100, 1000};
};

// What one load of the written region ended in.
struct LoadOutcome {
  M::MapLoadResult result;
  int frames = 0;
  std::int32_t layoutState = -1;
  bool layoutFailed = false;
  bool layoutsGoneWithTheActor = false;
  EventLog events;
};

class SceneLayoutLoadTest : public SceneLayoutLoadFixture {
 protected:
  // The scene thread starts with the application's layout hooks; a map actor
  // made by the actor factory gets the element's command 5 and runs frames
  // until its load is no longer pending.
  LoadOutcome LoadRegion() {
    LoadOutcome outcome;
    SceneModule scene(config_, &window_, &fileThread_, 100);
    SceneThreadImpl& impl = scene.GetThread().GetImpl();
    SceneThreadImpl::LayoutHooks hooks;
    hooks.install = &MapLayoutSystem::InstallSceneLayout;
    hooks.interval = &MapLayoutSystem::RunMapQueuePasses;
    hooks.context = static_cast<Component::Resource::ResourceModuleInterface*>(impl.GetResourceModule());
    impl.SetLayoutHooks(hooks);
    impl.Start();
    EXPECT_NE(dynamic_cast<MapLayoutSystem::TalmereLayoutSystem*>(
                  YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutSystem()),
              nullptr);
    L::TalmereLayoutWorld* world = MapLayoutSystem::GetApplicationMapWorld();
    if (world != nullptr && world->IsInitialized()) {
      TalmereActorContainer container;
      MapScene::MapSceneServices services;
      services.findWorld = &MapLayoutSystem::GetApplicationMapWorld;
      MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
      TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kMapLayout, kMapActorId, "map");
      if (auto* map = dynamic_cast<MapScene::MapLayoutSceneActor*>(actor)) {
        map->SetEventSink(&outcome.events);
        // The element's command 5: the region in the low half, weather 0.
        const std::uint32_t command = kRegion;
        map->OnReceiveEvent(M::MapLayoutActor::kChangeRegion, &command, sizeof command);
        for (; outcome.frames < kFrameLimit; ++outcome.frames) {
          Frame(impl, *actor);
          outcome.result = map->GetMap().GetLoadResult();
          if (outcome.result.state != M::MapLoadResult::State::kPending) break;
        }
        for (const L::TalmereLayoutManager* layout : world->Layouts()) {
          if (layout->GetFileKey() != kLayoutKey) continue;
          outcome.layoutState = layout->GetLoadState();
          outcome.layoutFailed = layout->GetLoadResult().failed;
        }
        actor->Release();
        container.FlushReleasedActors();
        outcome.layoutsGoneWithTheActor = world->Layouts().empty();
      } else {
        ADD_FAILURE() << "the factory made no map actor";
      }
    } else {
      ADD_FAILURE() << "the application's layout world was not installed";
    }
    impl.Stop();
    PumpFiles();
    return outcome;
  }

  void WriteRegion() {
    // The region's map layout and its weather layout, which is never
    // written (a missing weather layout is logged; the map goes on).
    Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable({{kRegion,
                                                                     1,
                                                                     0,
                                                                     "region_a",
                                                                     {{11, 8192, kLayoutKey, 0, "a_fld"},
                                                                      {1, 0, kMissingKey, 0, "wtr_a"}}}}));
  }
};

TEST_F(SceneLayoutLoadTest, AMapCommandLoadsAWrittenRegionThroughTheSceneThreadsLayout) {
  WriteRegion();
  Write(kLayoutKey, Tools::MapData::WriteLayoutFile({}, LayoutImage()));
  const LoadOutcome outcome = LoadRegion();
  EXPECT_EQ(outcome.result.state, M::MapLoadResult::State::kReady) << outcome.result.reason;
  EXPECT_LT(outcome.frames, kFrameLimit);
  // Through the real loader and set up by the layout library.
  EXPECT_GE(outcome.layoutState, L::TalmereLayoutManager::kAllBlocksRequested);
  EXPECT_FALSE(outcome.layoutFailed);
  EXPECT_TRUE(outcome.layoutsGoneWithTheActor);

  // The application camera announced itself when its record was set and
  // withdrew when its layout went: owner 0 (no map object under the layout's
  // file key), its id, second and first point with the layout origin added.
  const std::vector<std::uint8_t>* announced = outcome.events.Find(22);
  ASSERT_NE(announced, nullptr);
  ASSERT_EQ(announced->size(), 60u);
  EXPECT_EQ(FloatAt(*announced, 0), 0.0f);
  EXPECT_STREQ(reinterpret_cast<const char*>(announced->data() + 4), "cam");
  const float origin[3] = {kOriginX, 0.0f, kOriginZ};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(FloatAt(*announced, 28 + 4 * i), kSecondPoint[i] + origin[i]) << i;
    EXPECT_EQ(FloatAt(*announced, 44 + 4 * i), kFirstPoint[i] + origin[i]) << i;
  }
  EXPECT_EQ(FloatAt(*announced, 40), 0.0f);
  EXPECT_EQ(FloatAt(*announced, 56), 0.0f);
  const std::vector<std::uint8_t>* withdrawn = outcome.events.Find(23);
  ASSERT_NE(withdrawn, nullptr);
  ASSERT_EQ(withdrawn->size(), 60u);
  EXPECT_STREQ(reinterpret_cast<const char*>(withdrawn->data() + 4), "cam");
}

TEST_F(SceneLayoutLoadTest, ALayoutTheLibraryRefusesOrAMissingFileEndsTheLoadFailed) {
  struct Case {
    const char* name;
    bool writeLayout;
    std::size_t imageBytes;  // 0: the whole image
  };
  const Case cases[] = {{"image cut short", true, 16}, {"layout file missing", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRegion();
    if (c.writeLayout) {
      std::vector<std::uint8_t> image = LayoutImage();
      if (c.imageBytes != 0) image.resize(c.imageBytes);
      Write(kLayoutKey, Tools::MapData::WriteLayoutFile({}, image));
    }
    const LoadOutcome outcome = LoadRegion();
    EXPECT_EQ(outcome.result.state, M::MapLoadResult::State::kFailed);
    EXPECT_NE(outcome.result.reason.find("03C10000"), std::string::npos) << outcome.result.reason;
    EXPECT_LT(outcome.frames, kFrameLimit);
    EXPECT_TRUE(outcome.layoutsGoneWithTheActor);
  }
}

// The program's own path: the benchmark path files the layout hooks and the
// map actor's creator; the actor is made and commanded through the element
// container's scene packets and runs in the scene world's frame.
TEST_F(SceneLayoutLoadFixture, TheBenchmarkPathsSceneLoadsARegionFromAMapCommand) {
  Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable(
                                    {{kRegion, 1, 0, "region_a", {{11, 8192, kLayoutKey, 0, "a_fld"}}}}));
  Write(kLayoutKey, Tools::MapData::WriteLayoutFile({}, LayoutImage()));
  SceneModule scene(config_, &window_, &fileThread_, 100);
  Application::Main::MainModule module(config_, nullptr, nullptr, &scene, nullptr, window_);
  module.EnableBenchmarkPath();
  SceneThreadImpl& impl = scene.GetThread().GetImpl();
  impl.Start();
  EXPECT_NE(dynamic_cast<MapLayoutSystem::TalmereLayoutSystem*>(
                YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutSystem()),
            nullptr);
  ASSERT_NE(MapLayoutSystem::GetApplicationMapWorld(), nullptr);
  EXPECT_TRUE(MapLayoutSystem::GetApplicationMapWorld()->IsInitialized());

  Application::Main::Element::TalmereElementContainer& path = module.GetContainer();
  ASSERT_TRUE(path.CreateActor(kMapActorId, TalmereActorFactory::kMapLayout));
  const std::uint32_t command = kRegion;
  ASSERT_TRUE(path.SendEvent(kMapActorId, M::MapLayoutActor::kChangeRegion, &command, sizeof command));
  M::MapLoadResult result;
  int frames = 0;
  for (; frames < kFrameLimit; ++frames) {
    PumpFiles();
    Application::Scene::ScenePacket tick(0, Application::Scene::ScenePacket::kTypeFrameTick, nullptr, 0);
    scene.Send(tick);
    impl.Idle();
    M::MapLayoutActor* map = M::MapLayoutActor::GetMapLayoutActor();
    if (map == nullptr) continue;
    // A scene without a display runs no 3D draw pass: its end, where the map
    // actor checks whether loading ended, is stood in for here.
    map->OnDraw3DEnd();
    result = map->GetLoadResult();
    if (result.state != M::MapLoadResult::State::kPending) break;
  }
  EXPECT_EQ(result.state, M::MapLoadResult::State::kReady) << result.reason;
  EXPECT_LT(frames, kFrameLimit);
  bool loaded = false;
  for (const L::TalmereLayoutManager* layout : MapLayoutSystem::GetApplicationMapWorld()->Layouts())
    loaded = loaded || (layout->GetFileKey() == kLayoutKey &&
                        layout->GetLoadState() >= L::TalmereLayoutManager::kAllBlocksRequested);
  EXPECT_TRUE(loaded);
  impl.Stop();
  PumpFiles();
  EXPECT_EQ(MapLayoutSystem::GetApplicationMapWorld(), nullptr);
  EXPECT_EQ(M::MapLayoutActor::GetMapLayoutActor(), nullptr);
}

}  // namespace
