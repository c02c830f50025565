#include "Application/Scene/Actor/Effect/EffectActorCreators.h"

#include "Application/Scene/Actor/Effect/EffectActor.h"
#include "Application/Scene/Actor/Effect/EffectDebugActor.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"

namespace Application::Scene::Actor::Effect {

void RegisterEffectActorCreators(TalmereActorFactory& factory, Interfaces::IVfxEffectFactory* effects) {
  factory.RegisterCreator(TalmereActorFactory::kEffect,
                          [effects](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                    TalmereWorld* world) -> TalmereActor* {
                            return new EffectActor(name, &container, id, world, effects);
                          });
  factory.RegisterCreator(
      TalmereActorFactory::kEffectDebug,
      [](const char* name, TalmereActorContainer& container, std::uint32_t id,
         TalmereWorld* world) -> TalmereActor* { return new EffectDebugActor(name, &container, id, world); });
}

}  // namespace Application::Scene::Actor::Effect
