#pragma once

// Registers the creators of the system actors with an actor factory: common
// resource (kind 11), game manager (14) and boot-up (15).

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::System {

void RegisterSystemActorCreators(TalmereActorFactory& factory);

}  // namespace Application::Scene::Actor::System
