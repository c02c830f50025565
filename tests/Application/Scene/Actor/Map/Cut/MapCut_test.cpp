// The benchmark world's cut links: the view camera the cut camera drives
// (against a double-precision look-at and perspective) and the cut services
// that hand the set-up clip's map command to the map actor in cut mode.

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/Map/Cut/MapCutCamera.h"
#include "Application/Scene/Actor/Map/Cut/MapCutServices.h"
#include "Application/Scene/Actor/Map/Cut/MapCutWorld.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/World/WorldCameraManager.h"
#include "src/Fw/SceneObject/CameraContainer.h"

namespace {

namespace MC = Application::Scene::Actor::Map::Cut;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

// A point through view and projection in row vectors (as the renderer
// multiplies), in double precision.
Eigen::RowVector4d Project(const Matrix& view, const Matrix& projection, const Eigen::Vector3d& point) {
  Eigen::Matrix4d v, p;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      v(r, c) = view.m[r][c];
      p(r, c) = projection.m[r][c];
    }
  return Eigen::RowVector4d(point.x(), point.y(), point.z(), 1.0) * v * p;
}

struct Shot {
  const char* name;
  Eigen::Vector3d eye, at;
};

// Each shot of the sample cuts' kind: the target lands in the middle of the
// screen in front of the camera, a point above it higher on the screen, a
// point to the camera's right further right, and depth grows with distance
// within 0..1.
TEST(MapCutCamera, TheViewPutsTheTargetInFrontInTheMiddleOfTheScreen) {
  const Shot shots[] = {
      {"crane over the meadow", {-100, 28, -100}, {-10, 4, 0}},
      {"track along the square", {-20, 14, -60}, {30, 0, -5}},
      {"down the aisle", {0, 6, -50}, {0, 4.5, -20}},
      {"straight down the z axis", {0, 0, 10}, {0, 0, -10}},
  };
  YORB::Ulka::Engine::Fw::SceneObject::CameraContainer cameras;
  Application::Scene::World::WorldCameraManager manager(&cameras);
  MC::MapCutCamera camera;
  ASSERT_TRUE(camera.Attach(manager, 16.0f / 9.0f));
  ASSERT_NE(cameras.GetCurrentCamera(), nullptr);
  EXPECT_STREQ(cameras.GetCurrentCamera()->GetName(), MC::MapCutCamera::kCameraName);
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    camera.LookAt({float(shot.eye.x()), float(shot.eye.y()), float(shot.eye.z()), 1},
                  {float(shot.at.x()), float(shot.at.y()), float(shot.at.z()), 1}, {0, 1, 0, 0});
    Matrix view, projection;
    cameras.GetViewMatrix(view);
    cameras.GetProjectionMatrix(projection);
    const Eigen::Vector3d forward = (shot.at - shot.eye).normalized();
    const Eigen::Vector3d right = forward.cross(Eigen::Vector3d::UnitY()).normalized();
    const Eigen::Vector3d up = right.cross(forward);
    const Eigen::RowVector4d target = Project(view, projection, shot.at);
    ASSERT_GT(target.w(), 0.0) << "the target is in front of the camera";
    EXPECT_NEAR(target.x() / target.w(), 0.0, 1e-4);
    EXPECT_NEAR(target.y() / target.w(), 0.0, 1e-4);
    const Eigen::RowVector4d above = Project(view, projection, shot.at + up);
    EXPECT_GT(above.y() / above.w(), 1e-3);
    const Eigen::RowVector4d toRight = Project(view, projection, shot.at + right);
    EXPECT_GT(toRight.x() / toRight.w(), 1e-3);
    const double nearDepth = target.z() / target.w();
    const Eigen::RowVector4d further = Project(view, projection, shot.at + forward * 50.0);
    EXPECT_GT(further.z() / further.w(), nearDepth);
    EXPECT_GE(nearDepth, 0.0);
    EXPECT_LE(further.z() / further.w(), 1.0);
    // The eye as the map actor recovers it from the view (eye = -t R^T).
    const auto& m = view.m;
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(-(m[3][0] * m[i][0] + m[3][1] * m[i][1] + m[3][2] * m[i][2]), shot.eye[i], 1e-3);
  }
}

TEST(MapCutCamera, DegenerateInputKeepsTheFrame) {
  YORB::Ulka::Engine::Fw::SceneObject::CameraContainer cameras;
  Application::Scene::World::WorldCameraManager manager(&cameras);
  MC::MapCutCamera camera;
  ASSERT_TRUE(camera.Attach(manager, 1.5f));
  camera.LookAt({1, 2, 3, 1}, {4, 2, 3, 1}, {0, 1, 0, 0});
  const Matrix before = camera.GetView();
  camera.LookAt({5, 5, 5, 1}, {5, 5, 5, 1}, {0, 1, 0, 0});  // no direction
  camera.SetFieldOfView(0.0f);                              // refused
  camera.SetFieldOfView(std::nanf(""));                     // refused
  EXPECT_EQ(std::memcmp(&before, &camera.GetView(), sizeof before), 0);
  EXPECT_FLOAT_EQ(camera.GetFieldOfView(), MC::MapCutCamera::kDefaultFieldOfView);
  Application::Scene::World::WorldCameraManager none;
  EXPECT_FALSE(camera.Attach(none, 1.0f));
}

// The view camera is one of the manager's cameras: made (or found) by name,
// made current, given every view by name and released on detach, next to
// the cameras others made in the same container.
TEST(MapCutCamera, TheViewGoesThroughTheWorldsCameraManager) {
  YORB::Ulka::Engine::Fw::SceneObject::CameraContainer cameras;
  Application::Scene::World::WorldCameraManager manager(&cameras);
  ASSERT_NE(manager.CreateCamera("other"), nullptr);
  ASSERT_NE(cameras.CreateCamera("own id", 2), nullptr);
  // The screen pass makes camera 0 current every frame: the view is drawn.
  ASSERT_TRUE(manager.ActivateCamera("other"));
  {
    MC::MapCutCamera camera;
    ASSERT_TRUE(camera.Attach(manager, 1.5f));
    ASSERT_NE(manager.GetCurrentCamera(), nullptr);
    EXPECT_STREQ(manager.GetCurrentCamera()->GetName(), MC::MapCutCamera::kCameraName);
    EXPECT_EQ(manager.GetCurrentCamera()->GetUserValue(), MC::MapCutCamera::kViewCameraId)
        << "the main screen's camera";
    camera.LookAt({1, 2, 3, 1}, {4, 2, 3, 1}, {0, 1, 0, 0});
    Matrix view, projection;
    manager.GetCurrentView(view);
    manager.GetCurrentProjection(projection);
    EXPECT_EQ(std::memcmp(&view, &camera.GetView(), sizeof view), 0);
    EXPECT_EQ(std::memcmp(&projection, &camera.GetProjection(), sizeof projection), 0);
    cameras.SetCurrentCameraId(0);
    ASSERT_NE(manager.GetCurrentCamera(), nullptr);
    EXPECT_STREQ(manager.GetCurrentCamera()->GetName(), MC::MapCutCamera::kCameraName);
    // A second attachment finds the same camera.
    const std::int32_t made = cameras.GetCameraCount();
    ASSERT_TRUE(camera.Attach(manager, 1.5f));
    EXPECT_EQ(cameras.GetCameraCount(), made);
    camera.Detach();
    EXPECT_EQ(manager.FindCamera(MC::MapCutCamera::kCameraName), nullptr);
    EXPECT_EQ(manager.GetCurrentCamera(), nullptr) << "the current camera was released";
    // Detached, the view is kept and reaches no camera.
    camera.LookAt({7, 2, 3, 1}, {4, 2, 3, 1}, {0, 1, 0, 0});
    EXPECT_NE(manager.FindCamera("other"), nullptr);
  }
}

// The map actor as the cut services reach it.
class MapDouble : public Application::Scene::Interfaces::IMapLayoutActor {
 public:
  Application::Scene::Interfaces::IWeatherManager* GetWeatherManager() override { return nullptr; }
  void GetMapCommand(std::int32_t& command, std::int32_t& parameter) const override {
    command = 0;
    parameter = 0;
  }
  void SetMapValue(std::int32_t) override {}
  void RunMapCommand(std::int32_t command, std::int32_t parameter,
                     Application::Scene::Interfaces::MapLoadMode mode) override {
    calls.push_back("Run " + std::to_string(command) + " " + std::to_string(parameter) + " " +
                    std::to_string(static_cast<std::int32_t>(mode)));
  }
  void EndMapCommand(std::int32_t, bool) override {}
  bool FocusOnObject(const char* name, float) override {
    calls.push_back(std::string("Focus ") + name);
    return true;
  }
  bool SetFocusOption(bool on) override { return on; }
  std::int32_t RequestLoad(const char* name, const Vector&, float radius) override {
    calls.push_back(std::string("Load ") + name + " " + std::to_string(int(radius)));
    return ++lastLoad;
  }
  void CancelLoad(std::int32_t id) override { calls.push_back("Cancel " + std::to_string(id)); }
  std::int32_t ShowHideObjects(const char*, std::int32_t, const char*, bool, std::int32_t,
                               std::int32_t) override {
    return 0;
  }
  std::int32_t PlayObjectAction(const char*, const char*, bool, std::int32_t, std::int32_t) override {
    return 0;
  }
  void SetEnvironmentChanged() override {}
  std::vector<std::string> calls;
  std::int32_t lastLoad = 0;
};

// The cut manager actor's switches as its mode services hear them.
class RecordingCutMode final : public Application::Scene::Actor::CutModeServices {
 public:
  void SetCharacterFlag(const std::vector<Application::Scene::Actor::TalmereActor*>&, int group, int bit,
                        bool on) override {
    calls.push_back("flag " + std::to_string(group) + " " + std::to_string(bit) + (on ? " on" : " off"));
  }
  void SetWeatherRunning(bool on) override { calls.push_back(on ? "weather on" : "weather off"); }
  std::vector<std::string> calls;
};

// The light-target clip's character and weather switches reach the world's
// cut manager actor (none without one).
TEST(MapCutServices, TheCharacterAndWeatherSwitchesReachTheCutManagerActor) {
  RecordingCutMode mode;
  Application::Scene::Actor::CutManagerActor manager{
      Application::Scene::Actor::CutManagerServices{nullptr, &mode}};
  Application::Scene::Actor::CutManagerActor* current = nullptr;
  MC::MapCutCamera camera;
  MC::MapCutServices services([]() -> Application::Scene::Interfaces::IMapLayoutActor* { return nullptr; },
                              camera, [&current] { return current; });
  services.SetCharacterFlag1(false);
  EXPECT_TRUE(mode.calls.empty());
  current = &manager;
  services.SetCharacterFlag1(false);
  services.SetCharacterFlag3A(1);
  services.SetCutWeather(false);
  services.SetCharacterFlag3B(0);
  const std::vector<std::string> expected = {"flag 1 1 off", "flag 1 3 on", "weather off", "flag 2 1 off",
                                             "flag 2 3 off"};
  EXPECT_EQ(mode.calls, expected);
  EXPECT_FALSE(manager.GetCharacterFlagState(1));
  EXPECT_FALSE(manager.GetCharacterFlagState(2));
}

TEST(MapCutServices, TheSetUpsMapCommandRunsInCutModeAndTheCutCameraDrivesTheView) {
  MapDouble map;
  MapDouble* current = nullptr;
  MC::MapCutCamera camera;
  MC::MapCutServices services(
      [&current]() -> Application::Scene::Interfaces::IMapLayoutActor* { return current; }, camera);
  // No map actor yet: the command is kept, nothing runs.
  services.SetMapCommand(5, 1000, 1);
  EXPECT_EQ(services.GetMapCommandCount(), 1);
  current = &map;
  services.SetMapCommand(5, 1010 | (2 << 16), 1);
  services.FocusOnPosition("plaza", 30.0f, {}, false);
  services.FocusOnPosition("", 30.0f, {}, false);
  services.LoadSlot("plaza", 0, 64.0f, {});
  const std::vector<std::string> expected = {
      "Run 5 " + std::to_string(1010 | (2 << 16)) + " " +
          std::to_string(static_cast<std::int32_t>(Application::Scene::Interfaces::MapLoadMode::kCut)),
      "Focus plaza", "Load plaza 64"};
  EXPECT_EQ(map.calls, expected);
  EXPECT_EQ(services.GetLastMapCommand(), 5);
  EXPECT_EQ(services.GetLastMapParameter(), 1010 | (2 << 16));

  services.SetCutCamera({3, 4, 5, 1}, {3, 4, 15, 1}, {0, 1, 0, 0});
  EXPECT_FLOAT_EQ(camera.GetEye().z, 5.0f);
  EXPECT_FLOAT_EQ(camera.GetLookAt().z, 15.0f);
}

// The view's cuts between cameras in a scene: the cameras begun after the
// first since the cut's set-up (the loading block's camera holds the view
// while the map loads; each shot's camera follows); a new set-up starts the
// count again.
TEST(MapCutServices, CameraSwitchesCountTheCamerasBegunAfterTheSetUpsFirst) {
  MC::MapCutCamera camera;
  MC::MapCutServices services([]() -> Application::Scene::Interfaces::IMapLayoutActor* { return nullptr; },
                              camera);
  Application::Scene::Cut::Clip::ICutManagerServices& cut = services;
  EXPECT_EQ(services.GetCameraSwitches(), 0u);
  services.SetMapCommand(5, 1000, 1);
  cut.OnCutCameraBegun();
  EXPECT_EQ(services.GetCameraSwitches(), 0u) << "the loading block's camera";
  for (std::uint32_t shot = 1; shot <= 3; ++shot) {
    cut.OnCutCameraBegun();
    EXPECT_EQ(services.GetCameraSwitches(), shot);
  }
  services.SetMapCommand(5, 1010, 1);
  EXPECT_EQ(services.GetCameraSwitches(), 0u) << "the next cut's set-up";
  cut.OnCutCameraBegun();
  cut.OnCutCameraBegun();
  EXPECT_EQ(services.GetCameraSwitches(), 1u);
}

// The focus clips' arguments reach the map through the cut's background
// focus: a value picks the cut camera's look-at (0) or eye (1), once or, when
// following, at every camera; a position stays; a character is followed
// (its position without an "EID_BODY_DYN" joint) and, once gone, its last
// position stays. Nothing holds before the cut's map command, and a new map
// command drops the focus. A load slot asked again cancels its request.
TEST(MapCutServices, TheFocusClipsChooseTheMapsCutFocus) {
  using Application::Scene::Actor::TalmereActor;
  using Application::Scene::Actor::TalmereActorContainer;
  MapDouble map;
  MC::MapCutCamera camera;
  MC::MapCutServices services([&map]() -> Application::Scene::Interfaces::IMapLayoutActor* { return &map; },
                              camera);
  TalmereActorContainer container;
  constexpr std::int32_t kCharacter = Application::Scene::Actor::TalmereActorFactory::kCharacter;
  container.GetFactory().RegisterCreator(kCharacter,
                                         [](const char* name, TalmereActorContainer& owner, std::uint32_t id,
                                            Application::Scene::Actor::TalmereWorld*) -> TalmereActor* {
                                           return new TalmereActor(name, kCharacter, &owner, id);
                                         });
  TalmereActor* chara = container.CreateActorWithId(kCharacter, 0xC3000020, "chara_c");
  ASSERT_NE(chara, nullptr);
  chara->SetPosition(Vector{5.0f, 0.0f, 6.0f, 1.0f});

  const Vector eye1{1, 2, 3, 1}, at1{1, 2, 13, 1}, eye2{7, 8, 9, 1}, at2{7, 8, 19, 1};
  const Vector spot{-40, 1, 22, 1};
  struct Step {
    const char* name;
    std::function<void()> act;
    bool valid;
    Vector expected;
  };
  const std::vector<Step> steps = {
      {"before any map command", [&] { services.FocusOnPosition("plaza", 30, spot, false); }, false, {}},
      {"the map command", [&] { services.SetMapCommand(5, 1010, 0); }, false, {}},
      {"value 0, no camera yet", [&] { services.FocusOnValue("plaza", 30, 0, false, false); }, false, {}},
      {"value 0 takes the look-at",
       [&] {
         services.SetCutCamera(eye1, at1, {0, 1, 0, 0});
       },
       true, at1},
      {"not following keeps it",
       [&] {
         services.SetCutCamera(eye2, at2, {0, 1, 0, 0});
       },
       true, at1},
      {"value 1 following", [&] { services.FocusOnValue("plaza", 30, 1, true, false); }, false, {}},
      {"takes the eye",
       [&] {
         services.SetCutCamera(eye1, at1, {0, 1, 0, 0});
       },
       true, eye1},
      {"and the next eye",
       [&] {
         services.SetCutCamera(eye2, at2, {0, 1, 0, 0});
       },
       true, eye2},
      {"a position", [&] { services.FocusOnPosition("plaza", 30, spot, false); }, true, spot},
      {"a character",
       [&] { services.FocusOnCharacter("plaza", 30, chara, true, false); },
       true,
       {5, 0, 6, 1}},
      {"followed as it moves",
       [&] {
         chara->SetPosition(Vector{9.0f, 1.0f, -3.0f, 1.0f});
       },
       true,
       {9, 1, -3, 1}},
      {"gone, its last position stays",
       [&] {
         chara->Release();
         container.FlushReleasedActors();
       },
       true,
       {9, 1, -3, 1}},
      {"a new map command drops the focus", [&] { services.SetMapCommand(5, 1020, 0); }, false, {}},
  };
  for (const Step& step : steps) {
    step.act();
    Vector focus{};
    EXPECT_EQ(services.GetBackgroundFocus(focus), step.valid) << step.name;
    if (!step.valid) continue;
    EXPECT_EQ(focus.x, step.expected.x) << step.name;
    EXPECT_EQ(focus.y, step.expected.y) << step.name;
    EXPECT_EQ(focus.z, step.expected.z) << step.name;
  }
  using Focus = Application::Scene::Cut::Scheduler::CutBackgroundControl::FocusMode;
  EXPECT_EQ(services.GetBackgroundControl().GetFocusMode(), Focus::kNone);

  map.calls.clear();
  services.LoadSlot("plaza", 3, 64.0f, {});
  services.LoadSlot("plaza", 3, 80.0f, {});
  services.LoadSlot("plaza", 32, 80.0f, {});
  const std::vector<std::string> expected = {"Load plaza 64", "Cancel 1", "Load plaza 80"};
  EXPECT_EQ(map.calls, expected);
  EXPECT_EQ(services.GetBackgroundControl().GetLoadSlot(3), 2);
}

}  // namespace

namespace Application::Scene::Actor::Map::Cut::mapcut_layout_scene_test {

namespace MC = Application::Scene::Actor::Map::Cut;
namespace AppClip = Application::Scene::Cut::Clip;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

// The layout clips find the scene through the cut's world: the sky clips
// write the renderer's two sky sets, the sun's child clips read the eye of
// the camera the scene is drawn with.
TEST(MapCutWorld, TheLayoutClipsReachTheSkySetsAndTheViewEye) {
  MC::MapCutWorld world(Application::Scene::Actor::TalmereWorldSetup{});
  AppClip::ICutSceneWorld& cutWorld = world;
  auto* scene = dynamic_cast<AppClip::ILayoutClipScene*>(&cutWorld);
  ASSERT_NE(scene, nullptr);
  const AppClip::SkySets sets = scene->GetSkySets();
  auto& sky = world.GetRendererLayerSet().sky;
  EXPECT_EQ(sets.extended, sky.extended);
  EXPECT_EQ(sets.basic, sky.basic);
  // A written set is what the renderer keeps.
  sets.basic[AppClip::kBasicSkyFloats - 1] = 0.5f;
  EXPECT_FLOAT_EQ(sky.basic[96], 0.5f);

  world.GetViewCamera().LookAt({3.0f, 4.0f, -5.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
  Vector eye{};
  ASSERT_TRUE(scene->GetCameraPosition(eye));
  EXPECT_FLOAT_EQ(eye.x, 3.0f);
  EXPECT_FLOAT_EQ(eye.y, 4.0f);
  EXPECT_FLOAT_EQ(eye.z, -5.0f);
  EXPECT_FLOAT_EQ(eye.w, 1.0f);
}

// Without a camera actor the world's scene context reads the cut world's
// own camera.
TEST(MapCutWorld, TheSceneContextSeesWithTheViewCamera) {
  MC::MapCutWorld world(Application::Scene::Actor::TalmereWorldSetup{});
  EXPECT_FLOAT_EQ(world.GetSceneContext().GetCameraViewAngle(), MC::MapCutCamera::kDefaultFieldOfView);
  world.GetViewCamera().SetFieldOfView(1.2f);
  EXPECT_FLOAT_EQ(world.GetSceneContext().GetCameraViewAngle(), 1.2f);
  EXPECT_EQ(world.GetSceneContext().GetCameraActor(), nullptr);
  // The view camera is the current camera of the world's camera manager.
  const auto* current = world.GetCameraManager().GetCurrentCamera();
  ASSERT_NE(current, nullptr);
  EXPECT_STREQ(current->GetName(), MC::MapCutCamera::kCameraName);
  world.GetViewCamera().LookAt({3.0f, 4.0f, -5.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
  Matrix view;
  world.GetCameraManager().GetCurrentView(view);
  EXPECT_EQ(std::memcmp(&view, &world.GetViewCamera().GetView(), sizeof view), 0);
}

}  // namespace Application::Scene::Actor::Map::Cut::mapcut_layout_scene_test
