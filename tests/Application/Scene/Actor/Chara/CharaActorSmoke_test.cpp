#include <gtest/gtest.h>

#include "Application/Scene/Actor/Chara/CharaActorCreators.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"

namespace {

using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::Chara::CharaActor;

TEST(CharaActorSmoke, MadeForKind17) {
  TalmereActorContainer container;
  Application::Scene::Actor::Chara::RegisterCharaActorCreator(container.GetFactory());
  auto* actor = container.CreateActorWithId(TalmereActorFactory::kCharacter, 0x10000001, "pc");
  ASSERT_NE(dynamic_cast<CharaActor*>(actor), nullptr);
}

}  // namespace
