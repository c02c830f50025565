#include "src/Lay/Default/External/LayDefaultExternal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/WorldDrawManager.h"
#include "src/Lay/CutScheduler/LaySchedulerManager.h"
#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Default/External/Dw/LayDefaultModelObject.h"
#include "src/Lay/Default/External/Dw/LayDrawManager.h"
#include "src/Lay/Default/External/LayDefaultDisplayManager.h"
#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "tests/src/Lay/Default/External/Dramo/PhysicsSceneDouble.h"

namespace PhysicsTesting = YORB::Ulka::Engine::Lay::Default::External::Dramo::PhysicsTesting;

namespace {

namespace X = YORB::Ulka::Engine::Lay::Default::External;
namespace E = YORB::Ulka::Engine::Lay::Parvel::External;
namespace API = YORB::Ulka::Engine::Lay::Parvel::API;

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Logs "<name>+<n>" when made and "<name>-<n>" when destroyed (n counts the makes).
template <class Manager>
class LoggedManager : public Manager {
 public:
  explicit LoggedManager(std::string name) : name_(std::move(name)) { Log().push_back(name_ + "+"); }
  ~LoggedManager() override { Log().push_back(name_ + "-"); }
  void Cleanup() override { Log().push_back(name_ + ".cleanup"); }

 private:
  std::string name_;
};

template <class Manager>
Manager* Make(const char* base) {
  static int made = 0;
  return new LoggedManager<Manager>(std::string(base) + std::to_string(++made));
}

E::ILayDrawManager* MakeDraw() {
  return Make<E::ILayDrawManager>("draw");
}
E::ILaySchedulerManager* MakeScheduler() {
  return Make<E::ILaySchedulerManager>("scheduler");
}
E::ILaySoundManager* MakeSound() {
  return Make<E::ILaySoundManager>("sound");
}
E::ILayEffectManager* MakeEffect() {
  return Make<E::ILayEffectManager>("effect");
}
E::ILayPhysicsManager* MakePhysics() {
  return Make<E::ILayPhysicsManager>("physics");
}

class DefaultExternalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = X::DefaultExternalManagerMakers();
    Log().clear();
  }
  void TearDown() override { X::DefaultExternalManagerMakers() = saved_; }

 private:
  X::LayExternalManagerMakers saved_;
};

TEST_F(DefaultExternalTest, SetUpFillsTheSlotsInOrderAndTearDownEmptiesThemInReverse) {
  X::DefaultExternalManagerMakers() = {MakeDraw, MakeScheduler, MakeSound, MakeEffect, MakePhysics};
  ASSERT_EQ(API::CreateLayoutSystem(X::InitializeLayDefaultExternal, nullptr), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"draw1+", "scheduler1+", "sound1+", "effect1+", "physics1+"}));
  E::ILayExternalObjectManager* external = API::GetLayExternalObjectManager();
  ASSERT_NE(external, nullptr);
  ASSERT_NE(dynamic_cast<X::LayExternalManagerConnector*>(external->GetConnector()), nullptr);
  EXPECT_NE(external->GetDrawManager(), nullptr);
  EXPECT_NE(external->GetPhysicsManager(), nullptr);
  Log().clear();
  external->CleanupManagers();
  EXPECT_EQ(Log(), (std::vector<std::string>{"scheduler1.cleanup", "effect1.cleanup", "sound1.cleanup",
                                             "physics1.cleanup", "draw1.cleanup"}));

  // A second set-up makes each new manager before the old one goes.
  Log().clear();
  ASSERT_TRUE(X::InitializeLayDefaultExternal(nullptr));
  EXPECT_EQ(Log(), (std::vector<std::string>{"draw2+", "draw1-", "scheduler2+", "scheduler1-", "sound2+",
                                             "sound1-", "effect2+", "effect1-", "physics2+", "physics1-"}));
  Log().clear();
  API::GetLayExternalObjectManager()->CleanupManagers();
  EXPECT_EQ(Log().front(), "scheduler2.cleanup");

  Log().clear();
  EXPECT_EQ(API::DestroyLayoutSystem(X::FinalizeLayDefaultExternal), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"physics2-", "effect2-", "sound2-", "scheduler2-", "draw2-"}));
  EXPECT_EQ(API::GetLayExternalObjectManager(), nullptr);
  EXPECT_EQ(API::GetLayoutDisplayManager(), nullptr);
  EXPECT_EQ(API::GetLayoutWorld(), nullptr);
}

TEST_F(DefaultExternalTest, ManagersNotMadeLeaveTheConnectorAnsweringNull) {
  X::DefaultExternalManagerMakers() = {};
  X::DefaultExternalManagerMakers().sound = [] { return static_cast<E::ILaySoundManager*>(nullptr); };
  ASSERT_EQ(API::CreateLayoutSystem(X::InitializeLayDefaultExternal, nullptr), 0);
  X::LayExternalManagerConnector connector;
  EXPECT_EQ(connector.GetSchedulerManager(), nullptr);
  EXPECT_EQ(connector.GetEffectManager(), nullptr);
  EXPECT_EQ(connector.GetSoundManager(), nullptr);
  EXPECT_EQ(connector.GetPhysicsManager(), nullptr);
  EXPECT_EQ(connector.GetDrawManager(), nullptr);
  ASSERT_NE(API::GetLayExternalObjectManager(), nullptr);
  API::GetLayExternalObjectManager()->CleanupManagers();
  EXPECT_EQ(API::DestroyLayoutSystem(X::FinalizeLayDefaultExternal), 0);
  EXPECT_TRUE(Log().empty());
}

TEST_F(DefaultExternalTest, TheLayoutServiceRunsTheDefaultSetUpAndDisplayManager) {
  X::DefaultExternalManagerMakers() = {MakeDraw, nullptr, nullptr, nullptr, nullptr};
  API::LayoutService service(X::DefaultLayoutServiceRoutines());
  service.CreateSystem(nullptr, 0);
  EXPECT_EQ(service.GetCreateResult(), 0);
  service.CreateDisplayManager();
  auto* display = dynamic_cast<X::Dw::LayDefaultDisplayManager*>(API::GetLayoutDisplayManager());
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->GetRenderFrameCount(), 1u);
  EXPECT_EQ(display->GetDrawableFactoryCount(), 0u);
  service.RegisterDrawableFactory(nullptr);
  EXPECT_EQ(display->GetDrawableFactoryCount(), 1u);
  {
    std::unique_ptr<YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutDrawable> made(
        display->CreateDrawable(0));
    EXPECT_NE(dynamic_cast<X::Dw::LayDefaultModelObject*>(made.get()), nullptr);
  }
  EXPECT_NE(API::GetLayExternalObjectManager()->GetDrawManager(), nullptr);
  service.Finalize();
  service.DestroySystem();
  EXPECT_EQ(service.GetDestroyResult(), 0);
  EXPECT_EQ(API::GetLayoutDisplayManager(), nullptr);
  EXPECT_EQ(Log().back().substr(0, 4), "draw");
  EXPECT_EQ(Log().back().back(), '-');
}

TEST(DefaultExternal, TheDefaultSetHoldsTheLayoutSchedulerManager) {
  ASSERT_EQ(API::CreateLayoutSystem(X::InitializeLayDefaultExternal, nullptr), 0);
  auto* scheduler = dynamic_cast<X::Cut::Scheduler::LaySchedulerManager*>(
      API::GetLayExternalObjectManager()->GetSchedulerManager());
  ASSERT_NE(scheduler, nullptr);
  EXPECT_NE(scheduler->GetClipFactory()->Find("IfClip"), nullptr);
  EXPECT_EQ(API::DestroyLayoutSystem(X::FinalizeLayDefaultExternal), 0);
}

namespace Fw = YORB::Ulka::Engine::Fw;

// The physics library's scene as the world hands it out: the engine's
// physics face and the layout's.
class WorldPhysics : public PhysicsTesting::SceneDouble, public Fw::SceneObject::IPhysicsScene {
 public:
  std::uint32_t GetFlagWord() const override { return 0; }
};

class EngineWorld : public Fw::SceneObject::IWorld {
 public:
  Fw::SceneObject::IActorContainer* GetActorContainer() override { return nullptr; }
  Fw::SceneObject::IResourceSceneGraph* GetResourceSceneGraph() override { return nullptr; }
  Fw::SceneObject::ICameraContainer* GetCameraContainer() override { return nullptr; }
  Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override { return nullptr; }
  Fw::SceneObject::IPhysicsScene* GetPhysicsScene() override { return physics; }
  Fw::SceneObject::IDrawManager* GetDrawManager() override { return draw; }
  Fw::SceneObject::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return nullptr; }
  Fw::SceneObject::IBGLayoutController* GetBGLayoutController() override { return nullptr; }

  Fw::SceneObject::IPhysicsScene* physics = nullptr;
  Fw::SceneObject::IDrawManager* draw = nullptr;
};

// The default draw and physics managers work on what the layout world's
// engine world holds, found again at every use.
TEST(DefaultExternal, TheDefaultDrawAndPhysicsManagersUseTheLayoutWorldsEngineWorld) {
  ASSERT_EQ(API::CreateLayoutSystem(X::InitializeLayDefaultExternal, nullptr), 0);
  E::ILayExternalObjectManager* external = API::GetLayExternalObjectManager();
  auto* draw = dynamic_cast<X::Dw::LayDrawManager*>(external->GetDrawManager());
  auto* physics = dynamic_cast<X::Dramo::LayPhysicsManager*>(external->GetPhysicsManager());
  ASSERT_NE(draw, nullptr);
  ASSERT_NE(physics, nullptr);

  // No engine world yet: no culler, no scene, so nothing is made.
  EXPECT_EQ(X::LayoutWorldOcclusionCuller(), nullptr);
  EXPECT_EQ(X::LayoutWorldPhysicsScene(), nullptr);
  EXPECT_EQ(draw->CreateOccluder(0), X::Dw::LayDrawManager::kNoOccluder);
  EXPECT_EQ(physics->CreateRigidBody(), nullptr);

  // A world whose objects lack the layout's faces still gives nothing.
  EngineWorld world;
  YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutWorldConfig config;
  config.engineWorld = &world;
  ASSERT_TRUE(API::GetLayoutWorld()->Initialize(&config));
  EXPECT_EQ(X::LayoutWorldOcclusionCuller(), nullptr);
  EXPECT_EQ(X::LayoutWorldPhysicsScene(), nullptr);

  YORB::Ulka::Engine::Dw::Renderer::DrawManager renderer;
  Fw::Framework::Draw::WorldDrawManager worldDraw(renderer);
  WorldPhysics scene;
  world.draw = &worldDraw;
  world.physics = &scene;
  EXPECT_EQ(X::LayoutWorldOcclusionCuller(), &renderer.GetOcclusionCuller());
  EXPECT_EQ(X::LayoutWorldPhysicsScene(), static_cast<X::Dramo::ILayPhysicsScene*>(&scene));

  const std::int32_t occluder = draw->CreateOccluder(1);
  EXPECT_NE(occluder, X::Dw::LayDrawManager::kNoOccluder);
  EXPECT_EQ(draw->GetOccluderCount(), 1u);
  EXPECT_TRUE(draw->DestroyOccluder(occluder));
  X::Dramo::LayRigidBodyManipulator* body = physics->CreateRigidBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(scene.bodies.size(), 1u);
  body->Release();

  EXPECT_EQ(API::DestroyLayoutSystem(X::FinalizeLayDefaultExternal), 0);
}

}  // namespace
