#pragma once

// Registers the creators of the effect actor (kind 23) and the effect-debug
// actor (kind 28) with an actor factory.

namespace Application::Scene::Interfaces {
class IVfxEffectFactory;
}
namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::Effect {

// `effects` makes the effect actors' effect instances (null: none yet); it
// must outlive the factory's actors.
void RegisterEffectActorCreators(TalmereActorFactory& factory,
                                 Interfaces::IVfxEffectFactory* effects = nullptr);

}  // namespace Application::Scene::Actor::Effect
