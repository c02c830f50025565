#include "Application/Scene/Actor/System/SystemActorCreators.h"

#include <gtest/gtest.h>

#include "Application/Scene/Actor/BenchmarkWorld.h"
#include "Application/Scene/Actor/System/BootupActor.h"
#include "Application/Scene/Actor/System/CommonResourceActor.h"
#include "Application/Scene/Actor/System/GameManagerActor.h"

namespace {

using Application::Scene::Actor::BenchmarkWorld;
using Application::Scene::Actor::BenchmarkWorldSettings;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::TalmereWorld;
namespace System = Application::Scene::Actor::System;

// The benchmark world's factory makes the system actors once their
// registration is given in its settings, and the world finds its game
// manager actor.
TEST(SystemActorCreators, TheBenchmarkWorldMakesTheSystemActorsByKind) {
  BenchmarkWorldSettings settings;
  settings.registerActorCreators = &System::RegisterSystemActorCreators;
  TalmereWorld world(BenchmarkWorld::MakeSetup(settings));
  auto& container = *world.GetTalmereActorContainer();
  EXPECT_NE(dynamic_cast<System::CommonResourceActor*>(container.CreateActorWithId(
                TalmereActorFactory::kCommonResource, System::CommonResourceActor::kFixedId, nullptr)),
            nullptr);
  auto* manager = dynamic_cast<System::GameManagerActor*>(
      container.CreateActorWithId(TalmereActorFactory::kGameManager, 0xC0000004, nullptr));
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(world.GetGameManagerActor(), manager);
  EXPECT_TRUE(System::GameManagerActor::GetCharacterSwitches(&world).physics);
  EXPECT_NE(dynamic_cast<System::BootupActor*>(
                container.CreateActorWithId(TalmereActorFactory::kBootup, 0xC1000005, nullptr)),
            nullptr);
}

}  // namespace
