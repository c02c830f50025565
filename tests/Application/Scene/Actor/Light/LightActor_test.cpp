#include "Application/Scene/Actor/Light/LightActor.h"

#include <gtest/gtest.h>

#include "Application/Scene/Actor/Light/LightActorCreators.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"

namespace {

using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::TickRecord;
using Application::Scene::Actor::Light::LightActor;
using Application::Scene::Actor::Light::RegisterLightActorCreator;
using Application::Scene::Interfaces::ILightActor;
using YORB::Ulka::Engine::Math::Vector;

TEST(LightActor, TheFactoryMakesItForKind26AndCutsFindItByItsInterface) {
  TalmereActorContainer container;
  RegisterLightActorCreator(container.GetFactory());
  TalmereActor* actor = container.CreateActorWithId(TalmereActorFactory::kLight, 0xC2000001, "cutlight");
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->GetKind(), ILightActor::kActorKind);
  auto* light = dynamic_cast<ILightActor*>(actor);
  ASSERT_NE(light, nullptr);

  light->SetPosition(Vector{1.0f, 2.0f, 3.0f, 1.0f});
  Vector position{};
  actor->GetPosition(position);
  EXPECT_FLOAT_EQ(position.y, 2.0f);
  light->BindModel(nullptr);
  EXPECT_EQ(static_cast<LightActor*>(actor)->GetBoundModel(), nullptr);

  // No behaviour of its own: hooks and events change nothing.
  const std::uint32_t value = 5;
  actor->OnReceiveEvent(0, &value, sizeof(value));
  actor->OnTick(TickRecord{});
  actor->OnDraw();
  actor->GetPosition(position);
  EXPECT_FLOAT_EQ(position.x, 1.0f);
}

}  // namespace

TEST(LightActor, ClipsReachItThroughItsOwnClipListener) {
  Application::Scene::Actor::TalmereActorContainer container;
  Application::Scene::Actor::Light::LightActor light("light", &container, 0xC1000003u, nullptr);
  auto* listener = light.GetClipListener();
  EXPECT_NE(dynamic_cast<Application::Scene::Actor::Light::LightActorClipListener*>(listener), nullptr);
  listener->SetVisible(&light, false);
  EXPECT_FALSE(light.IsEnabled());
}
