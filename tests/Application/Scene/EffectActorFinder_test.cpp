// The program's actor finder: effects made for a scene object id get the
// effect actor of the world's actor with that id in their actor slots.

#include "Application/Scene/EffectActorFinder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "Application/Scene/ISceneWorld.h"
#include "Application/Scene/Model/ITalmereEffectActorSource.h"
#include "Application/Scene/Vfx/ITalmereVfxActor.h"
#include "src/Common/TaskManager.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/VfxActor.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
namespace SO = Engine::Fw::SceneObject;
namespace VI = Engine::Vfx::IVfxObject;
using Application::Scene::EffectActorFinder;

// A world that knows its actors by id and nothing else.
class IdWorld final : public Application::Scene::ISceneWorld {
 public:
  SO::IWorld* GetEngineWorld() override { return nullptr; }
  void SetMainModule(Application::Main::MainModule*) override {}
  void TickStep(std::int32_t, bool) override {}
  void DispatchPacket(std::uint16_t, std::uint32_t, const void*, std::uint16_t) override {}
  void Update(YORB::Ulka::Engine::Common::FrameTicks) override {}
  void DrawDebug3D() override {}
  void ResetPhysics() override {}
  void ModifyJoint() override {}
  void UpdateCamera(Engine::Common::FrameTicks) override {}
  void PreStep() override {}
  void FrameStep() override {}
  SO::Actor* FindActorById(std::uint32_t id) override {
    auto found = actors.find(id);
    return found != actors.end() ? found->second : nullptr;
  }
  std::map<std::uint32_t, SO::Actor*> actors;
};

class AppEffectActor final : public Application::Scene::Vfx::ITalmereVfxActor {
 public:
  AppEffectActor() : ITalmereVfxActor("application") {}
  void SetFlagA(bool) override {}
  bool IsFlagA() const override { return false; }
  void SetFlagB(bool) override {}
  bool IsFlagB() const override { return false; }
  Engine::Math::Matrix* GetAimedJointMatrix(Engine::Math::Matrix* out, std::int32_t) override { return out; }
};

// An actor of the application's kind: its current effect actor comes first.
class AppActor final : public SO::Actor, public Application::Scene::Model::ITalmereEffectActorSource {
 public:
  explicit AppActor(const char* name) : Actor(name, 1, nullptr) {}
  Application::Scene::Vfx::ITalmereVfxActor* GetCurrentEffectActor() override { return current; }
  Application::Scene::Vfx::ITalmereVfxActor* current = nullptr;
};

struct EffectActorFinderTest : ::testing::Test {
  EffectActorFinderTest() {
    context = manager.CreateDefaultContext();
    plain.SetId(7);
    plain.CreateVfxActor();
    bare.SetId(8);
    withCurrent.SetId(9);
    withCurrent.CreateVfxActor();
    withCurrent.current = appActor;
    withoutCurrent.SetId(10);
    withoutCurrent.CreateVfxActor();
    for (SO::Actor* a : {static_cast<SO::Actor*>(&plain), static_cast<SO::Actor*>(&bare),
                         static_cast<SO::Actor*>(&withCurrent), static_cast<SO::Actor*>(&withoutCurrent)})
      world.actors[a->GetId()] = a;
  }

  Engine::Common::TaskManager tasks{Engine::Common::TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  // Effect actors come from the scene objects' memory category.
  struct Owned {
    AppEffectActor* actor = new (SO::VfxActor::kMemoryCategory) AppEffectActor();
    ~Owned() { delete actor; }
  } owned;
  AppEffectActor* appActor = owned.actor;
  SO::Actor plain{"plain", 1, nullptr};
  SO::Actor bare{"bare", 1, nullptr};
  AppActor withCurrent{"current"};
  AppActor withoutCurrent{"engine only"};
  IdWorld world;
  Engine::Vfx::Vek::Manager manager;
  Engine::Vfx::Vek::Context* context = nullptr;
  EffectActorFinder finder;
};

TEST_F(EffectActorFinderTest, OwnerIdsFindTheirActorsEffectActor) {
  ASSERT_TRUE(finder.Install(context, &world));
  const struct {
    const char* name;
    std::uint32_t owner;
    VI::IActor* expected;
  } cases[] = {
      {"no owner", 0, nullptr},
      {"an id the world does not know", 99, nullptr},
      {"an actor without an effect actor", 8, nullptr},
      {"an engine actor: its effect actor", 7, plain.GetVfxActor()},
      {"an application actor: its current effect actor", 9, appActor},
      {"an application actor without one: the engine's", 10, withoutCurrent.GetVfxActor()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(finder.Find(c.owner), c.expected);
    // The context asks the same.
    ASSERT_TRUE(static_cast<bool>(context->GetActorFinder()));
    EXPECT_EQ(context->GetActorFinder()(c.owner), c.expected);
  }
  EXPECT_NE(plain.GetVfxActor(), nullptr);
  EXPECT_NE(withoutCurrent.GetVfxActor(), nullptr);
  finder.Uninstall();
}

TEST_F(EffectActorFinderTest, InstalledOnceWithContextAndWorldAndTakenBack) {
  EXPECT_FALSE(finder.Install(nullptr, &world));
  EXPECT_FALSE(finder.Install(context, nullptr));
  EXPECT_FALSE(static_cast<bool>(context->GetActorFinder()));
  ASSERT_TRUE(finder.Install(context, &world));
  EXPECT_FALSE(finder.Install(context, &world));
  EXPECT_TRUE(finder.IsInstalled());
  finder.Uninstall();
  EXPECT_FALSE(finder.IsInstalled());
  // Effects made from now on start with empty slots.
  EXPECT_FALSE(static_cast<bool>(context->GetActorFinder()));
  finder.Uninstall();  // a second time does nothing
  ASSERT_TRUE(finder.Install(context, &world));
  EXPECT_EQ(context->GetActorFinder()(7), plain.GetVfxActor());
  finder.Uninstall();
}

}  // namespace
