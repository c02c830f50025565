#include "Application/Scene/Actor/Light/LightActorCreators.h"

#include "Application/Scene/Actor/Light/LightActor.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"

namespace Application::Scene::Actor::Light {

void RegisterLightActorCreator(TalmereActorFactory& factory) {
  factory.RegisterCreator(
      TalmereActorFactory::kLight,
      [](const char* name, TalmereActorContainer& container, std::uint32_t id,
         TalmereWorld* world) -> TalmereActor* { return new LightActor(name, &container, id, world); });
}

}  // namespace Application::Scene::Actor::Light
