#pragma once

// Registers the creator of the camera actor (kind 12) with an actor factory.

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::System {

class ICameraActorServices;

// `services` (not owned, may be null for the defaults) is handed to every
// camera actor made.
void RegisterCameraActorCreator(TalmereActorFactory& factory, ICameraActorServices* services);

}  // namespace Application::Scene::Actor::System
