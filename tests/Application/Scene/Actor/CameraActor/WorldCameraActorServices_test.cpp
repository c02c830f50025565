// The camera actor over its world: the cut and main cameras live in the
// world's camera manager, the actor's view and cut mode switch the manager's
// current camera and its matrices, the rest reaches the wrapped services,
// and the cameras go with the actor.

#include "Application/Scene/Actor/CameraActor/WorldCameraActorServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/Actor/CameraActor/CameraActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/World/WorldCameraManager.h"

namespace {

namespace A = Application::Scene::Actor;
using A::System::CameraActor;
using A::System::ICameraActorServices;
using Matrix = YORB::Ulka::Engine::Math::Matrix;

// What is not the camera manager's: recorded.
class RestServices : public ICameraActorServices {
 public:
  void SetUseDrawEnvLightEnvironment(bool use) override { calls.push_back(use ? "lights on" : "lights off"); }
  void CreateCamera(const char* name) override { calls.push_back(std::string("create ") + name); }
  void SwitchCamera(const char* name) override { calls.push_back(std::string("switch ") + name); }
  std::int32_t CreateListener() override {
    calls.push_back("listener");
    return -1;
  }
  std::vector<std::string> calls;
};

struct CameraWorld {
  explicit CameraWorld(ICameraActorServices* rest) : world(Setup(rest)) {}
  static A::TalmereWorldSetup Setup(ICameraActorServices* rest) {
    A::TalmereWorldSetup setup;
    setup.registerCreators = [rest](A::TalmereWorld&, A::TalmereActorFactory& factory) {
      A::System::RegisterWorldCameraActorCreator(factory, rest);
    };
    return setup;
  }
  CameraActor* Make(const char* name) {
    return dynamic_cast<CameraActor*>(world.GetTalmereActorContainer()->CreateActorWithId(
        A::TalmereActorFactory::kCamera, 0x30000001, name));
  }
  A::TalmereWorld world;
};

bool SameMatrix(const Matrix& a, const Matrix& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(WorldCameraActorServices, TheCamerasLiveInTheWorldsManagerAndGoWithTheActor) {
  RestServices rest;
  CameraWorld scene(&rest);
  Application::Scene::World::WorldCameraManager& manager = scene.world.GetCameraManager();
  CameraActor* camera = scene.Make("main_camera");
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(manager.FindCamera(CameraActor::kCutCameraName), nullptr);
  ASSERT_NE(manager.FindCamera("main_camera"), nullptr);
  // Made out of cut mode: the main camera is the current one.
  ASSERT_NE(manager.GetCurrentCamera(), nullptr);
  EXPECT_STREQ(manager.GetCurrentCamera()->GetName(), "main_camera");
  // The camera-manager operations never reach the wrapped services; the rest does.
  EXPECT_EQ(rest.calls, (std::vector<std::string>{"listener", "lights on"}));

  // Cut mode: the cut camera takes the current (main) camera's view and
  // projection and becomes current.
  Matrix view;
  view.SetIdentity();
  view.m[3][0] = 4.0f;
  Matrix projection;
  projection.SetIdentity();
  projection.m[2][3] = 1.0f;
  ASSERT_TRUE(manager.SetCameraView("main_camera", view));
  ASSERT_TRUE(manager.SetCameraProjection("main_camera", projection));
  camera->EnterCutMode();
  EXPECT_STREQ(manager.GetCurrentCamera()->GetName(), CameraActor::kCutCameraName);
  EXPECT_TRUE(SameMatrix(*manager.FindCamera(CameraActor::kCutCameraName)->GetMatrixA(), view));
  EXPECT_TRUE(SameMatrix(*manager.FindCamera(CameraActor::kCutCameraName)->GetMatrixB(), projection));
  camera->LeaveCutMode();
  EXPECT_STREQ(manager.GetCurrentCamera()->GetName(), "main_camera");

  // Released with the actor.
  scene.world.GetTalmereActorContainer()->ReleaseActor(camera);
  scene.world.GetTalmereActorContainer()->FlushReleasedActors();
  EXPECT_EQ(manager.FindCamera(CameraActor::kCutCameraName), nullptr);
  EXPECT_EQ(manager.FindCamera("main_camera"), nullptr);
  EXPECT_EQ(manager.GetCurrentCamera(), nullptr);
}

TEST(WorldCameraActorServices, WithoutAManagerTheWrappedServicesTakeEverything) {
  RestServices rest;
  A::System::WorldCameraActorServices services(nullptr, &rest);
  services.CreateCamera("a");
  services.SwitchCamera("a");
  services.SetUseDrawEnvLightEnvironment(false);
  EXPECT_EQ(rest.calls, (std::vector<std::string>{"create a", "switch a", "lights off"}));
  // And without either, the defaults: identity matrices.
  A::System::WorldCameraActorServices bare(nullptr, nullptr);
  Matrix view;
  view.m[0][1] = 5.0f;
  bare.GetCurrentView(view);
  Matrix identity;
  identity.SetIdentity();
  EXPECT_TRUE(SameMatrix(view, identity));
}

}  // namespace
