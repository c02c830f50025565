// The world's services to characters, maps and effects: the camera manager
// over the world's camera container, the scene context, the resource loader
// actor, the default draw environment and the resource-tree debug line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/ResourceLoaderActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/World/WorldCameraManager.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/SceneObject/CameraContainer.h"

namespace {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using Application::Scene::Actor::ResourceLoaderActor;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::TalmereSceneContext;
using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Actor::TalmereWorldSetup;
using Application::Scene::World::WorldCameraManager;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

Matrix Translation(float x) {
  Matrix m;
  m.SetIdentity();
  m.m[3][0] = x;
  return m;
}

// A screen's camera takes the id the caller chooses (the screen pass makes
// camera 0 current every frame); the manager's own ids skip it.
TEST(WorldCameraManager, ACameraMadeUnderAChosenIdIsTheOneThatIdSelects) {
  SO::CameraContainer cameras;
  WorldCameraManager manager(&cameras);
  SO::ICamera* screen = manager.CreateCamera("screen", 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetUserValue(), 0);
  EXPECT_EQ(manager.CreateCamera("screen", 5), screen) << "found by name, its id kept";
  EXPECT_EQ(manager.CreateCamera("second", 0), nullptr) << "the id is taken";
  EXPECT_EQ(manager.CreateCamera("", 3), nullptr);
  SO::ICamera* next = manager.CreateCamera("next");
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->GetUserValue(), 0);
  ASSERT_TRUE(manager.ActivateCamera("next"));
  cameras.SetCurrentCameraId(0);  // the screen pass
  EXPECT_EQ(manager.GetCurrentCamera(), screen);
}

TEST(WorldCameraManager, CamerasByNameTheCurrentOneAndItsMatrices) {
  SO::CameraContainer cameras;
  WorldCameraManager manager(&cameras);
  SO::ICamera* main = manager.CreateCamera("main");
  SO::ICamera* cut = manager.CreateCamera("talmere_cutcamera");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(cut, nullptr);
  EXPECT_NE(main->GetUserValue(), cut->GetUserValue()) << "each camera its own id";
  EXPECT_EQ(manager.CreateCamera("main"), main) << "a name is made once";
  EXPECT_EQ(manager.CreateCamera(""), nullptr);
  EXPECT_EQ(manager.CreateCamera(nullptr), nullptr);
  EXPECT_TRUE(manager.SetCameraView("main", Translation(3.0f)));
  EXPECT_TRUE(manager.SetCameraProjection("main", Translation(4.0f)));
  EXPECT_TRUE(manager.SetCameraView("talmere_cutcamera", Translation(5.0f)));
  EXPECT_FALSE(manager.SetCameraView("other", Translation(6.0f)));

  struct Step {
    const char* name;
    bool (*activate)(WorldCameraManager&);
    bool accepted;
    float viewX;
  };
  const Step steps[] = {
      {"nothing current: identity", [](WorldCameraManager&) { return true; }, true, 0.0f},
      {"by name", [](WorldCameraManager& m) { return m.ActivateCamera("main"); }, true, 3.0f},
      {"an unknown name changes nothing", [](WorldCameraManager& m) { return m.ActivateCamera("none"); },
       false, 3.0f},
      {"by object", [](WorldCameraManager& m) { return m.ActivateCamera(m.FindCamera("talmere_cutcamera")); },
       true, 5.0f},
      {"a null object changes nothing",
       [](WorldCameraManager& m) { return m.ActivateCamera(static_cast<SO::ICamera*>(nullptr)); }, false,
       5.0f},
      {"back by name", [](WorldCameraManager& m) { return m.ActivateCamera("main"); }, true, 3.0f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(step.activate(manager), step.accepted);
    Matrix view;
    manager.GetCurrentView(view);
    EXPECT_FLOAT_EQ(view.m[3][0], step.viewX);
  }
  Matrix projection;
  manager.GetCurrentProjection(projection);
  EXPECT_FLOAT_EQ(projection.m[3][0], 4.0f);
  EXPECT_EQ(manager.GetCurrentCamera(), main);

  SO::CameraContainer others;
  WorldCameraManager elsewhere(&others);
  EXPECT_FALSE(manager.ActivateCamera(elsewhere.CreateCamera("main"))) << "a camera of another container";

  EXPECT_TRUE(manager.ReleaseCamera("main"));
  EXPECT_EQ(manager.GetCurrentCamera(), nullptr) << "the released current camera leaves id 0, none here";
  EXPECT_FALSE(manager.ReleaseCamera("main"));
  EXPECT_FALSE(manager.IsThirdPersonView());
  manager.SetThirdPersonView(true);
  EXPECT_TRUE(manager.IsThirdPersonView());
}

TEST(WorldCameraManager, IdsAnotherOwnerGaveAreSkipped) {
  SO::CameraContainer cameras;
  // The map's cut camera takes id 0 and another owner id 1.
  SO::ICamera* view = cameras.CreateCamera("view", 0);
  SO::ICamera* other = cameras.CreateCamera("other", 1);
  WorldCameraManager manager(&cameras);
  SO::ICamera* main = manager.CreateCamera("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetUserValue(), 2);
  EXPECT_TRUE(manager.ActivateCamera("main"));
  EXPECT_EQ(cameras.GetCurrentCamera(), main);
  EXPECT_TRUE(manager.ActivateCamera("other"));
  EXPECT_EQ(cameras.GetCurrentCamera(), other);
  EXPECT_TRUE(manager.ReleaseCamera("other"));
  EXPECT_EQ(cameras.GetCurrentCamera(), view) << "id 0 again";
}

TEST(WorldCameraManager, WithoutAContainerNothingIsMade) {
  WorldCameraManager manager;
  EXPECT_EQ(manager.CreateCamera("main"), nullptr);
  EXPECT_FALSE(manager.ActivateCamera("main"));
  Matrix view = Translation(2.0f);
  manager.GetCurrentView(view);
  EXPECT_FLOAT_EQ(view.m[3][0], 0.0f);
}

// A camera actor that follows an actor and sees 0.8 radians.
class CameraDouble : public TalmereActor, public Application::Scene::Interfaces::ICameraActor {
 public:
  using TalmereActor::TalmereActor;
  void EnterCutMode() override {}
  void LeaveCutMode() override {}
  void SetDesiredEye(const Vector&) override {}
  void SetDesiredLookAt(const Vector&) override {}
  void SetFieldOfView(float) override {}
  void RestartScreenEnv() override {}
  Application::Scene::Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() override { return nullptr; }
  float GetViewAngle() const override { return 0.8f; }
  std::uint32_t GetFollowedActorId() const override { return followed; }
  std::uint32_t followed = kNoFollowedActor;
};

class Character : public TalmereActor {
 public:
  using TalmereActor::TalmereActor;
  bool IsPrepared() const override { return prepared; }
  bool prepared = false;
};

constexpr std::uint32_t kCameraId = 0xC0000004u;
constexpr std::uint32_t kCharacterId = 0xC1000010u;
constexpr std::uint32_t kPlayerId = 0xC1000011u;

TalmereWorldSetup WorldWithCameraAndCharacters(std::vector<std::string>* lines = nullptr) {
  TalmereWorldSetup setup;
  setup.registerCreators = [](TalmereWorld&, TalmereActorFactory& factory) {
    factory.RegisterCreator(TalmereActorFactory::kCamera,
                            [](const char* name, TalmereActorContainer& container, std::uint32_t id,
                               TalmereWorld* world) -> TalmereActor* {
                              return new CameraDouble(name, TalmereActorFactory::kCamera, &container, id,
                                                      world);
                            });
    factory.RegisterCreator(TalmereActorFactory::kCharacter,
                            [](const char* name, TalmereActorContainer& container, std::uint32_t id,
                               TalmereWorld* world) -> TalmereActor* {
                              return new Character(name, TalmereActorFactory::kCharacter, &container, id,
                                                   world);
                            });
  };
  if (lines != nullptr) setup.report = [lines](const char* line) { lines->emplace_back(line); };
  return setup;
}

TEST(TalmereSceneContext, TheCameraItsTargetAndTheCutAsTheWorldHasThemNow) {
  TalmereWorld world(WorldWithCameraAndCharacters());
  const TalmereSceneContext& context = world.GetSceneContext();
  Vector position{9.0f, 9.0f, 9.0f, 9.0f};
  EXPECT_EQ(context.GetCameraActor(), nullptr);
  EXPECT_FALSE(context.GetCameraPosition(position));
  EXPECT_FLOAT_EQ(context.GetCameraViewAngle(), 0.0f);
  EXPECT_EQ(context.GetCameraFollowId(), TalmereSceneContext::kNoActor);
  EXPECT_EQ(context.GetCameraTarget(), nullptr);
  EXPECT_FALSE(context.IsCameraTargetReady());
  Matrix view, projection;
  EXPECT_FALSE(context.GetCutCamera(view, projection)) << "no cut manager actor";
  EXPECT_FALSE(context.GetBackgroundFocus(position)) << "a world that plays no cuts";
  EXPECT_EQ(context.GetCurrentDrawEnv(), nullptr) << "no draw manager";

  TalmereActorContainer& actors = *world.GetTalmereActorContainer();
  auto* camera =
      static_cast<CameraDouble*>(actors.CreateActorWithId(TalmereActorFactory::kCamera, kCameraId, "cam"));
  auto* followed =
      static_cast<Character*>(actors.CreateActorWithId(TalmereActorFactory::kCharacter, kCharacterId, "npc"));
  auto* player =
      static_cast<Character*>(actors.CreateActorWithId(TalmereActorFactory::kCharacter, kPlayerId, "player"));
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(followed, nullptr);
  ASSERT_NE(player, nullptr);
  camera->SetPosition(Vector{1.0f, 2.0f, 3.0f, 1.0f});
  actors.OnScenePacket(14, kPlayerId, nullptr, 0);  // the player is the focus actor

  EXPECT_EQ(context.GetCameraActor(), camera);
  EXPECT_TRUE(context.GetCameraPosition(position));
  EXPECT_FLOAT_EQ(position.z, 3.0f);
  EXPECT_FLOAT_EQ(context.GetCameraViewAngle(), 0.8f);
  EXPECT_EQ(context.GetCameraTarget(), player) << "following nobody: the default target";
  camera->followed = kCharacterId;
  EXPECT_EQ(context.GetCameraFollowId(), kCharacterId);
  EXPECT_EQ(context.GetCameraTarget(), followed);
  EXPECT_FALSE(context.IsCameraTargetReady());
  followed->prepared = true;
  EXPECT_TRUE(context.IsCameraTargetReady());
}

TEST(TalmereWorld, TheResourceLoaderActorIsMadeOnceAndAgainAfterItIsReleased) {
  TalmereWorld world;
  ResourceLoaderActor* loader = world.GetResourceLoaderActor();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(world.GetResourceLoaderActor(), loader);
  EXPECT_EQ(loader->Load(0x1234u, nullptr, 0), nullptr) << "no resource module: nothing is read";
  EXPECT_NE(loader->GetResourceRoot(), nullptr);
  world.GetTalmereActorContainer()->ReleaseAllTopLevel();
  world.FlushReleasedActors();
  ResourceLoaderActor* again = world.GetResourceLoaderActor();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(world.GetTalmereActorContainer()->FindActor(again->GetId()), again);
}

TEST(TalmereWorld, TheCameraManagerUsesTheWorldsCameraContainer) {
  TalmereWorld world;
  SO::ICamera* camera = world.GetCameraManager().CreateCamera("main");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(world.GetCameraContainer()->FindCamera("main"), camera);
  EXPECT_TRUE(world.GetCameraManager().ActivateCamera("main"));
  EXPECT_EQ(world.GetCameraContainer()->GetCurrentCamera(), camera);
}

TEST(TalmereWorld, AResourceTreeDumpIsOneLineWithItsFilesAndBytes) {
  std::vector<std::string> lines;
  TalmereWorld world(WorldWithCameraAndCharacters(&lines));
  auto* root = new Res::ResourceNode("model");
  root->AddRef();
  const std::uint32_t sizes[] = {100, 0, 28};
  for (std::uint32_t size : sizes) {
    auto* file = new Res::ResourceNode("file");
    file->SetDataSize(size);
    root->AddChild(file);
  }
  world.DumpResourceTree(root);
  world.DumpResourceTree(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "TalmereWorld: resource tree model: 2 files, 128 bytes\n");
  root->Release();
}

}  // namespace
