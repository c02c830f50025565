#pragma once

// Registers the light actor's creator (kind 26) with an actor factory.

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::Light {

void RegisterLightActorCreator(TalmereActorFactory& factory);

}  // namespace Application::Scene::Actor::Light
