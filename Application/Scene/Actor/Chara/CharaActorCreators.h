#pragma once

// Registers the character actor's creator (kind 17) with an actor factory.

#include "Application/Scene/Actor/Chara/CharaActor.h"

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::Chara {

// `services` is copied; what it points to outlives the factory's actors.
void RegisterCharaActorCreator(TalmereActorFactory& factory, const CharaActorServices& services = {});

}  // namespace Application::Scene::Actor::Chara
