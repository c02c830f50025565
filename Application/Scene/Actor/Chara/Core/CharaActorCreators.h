#pragma once

// Registers the character actor's creator (kind 17) with an actor factory.

#include <memory>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/NamePlate/CharaNamePlateList.h"

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::Chara::Core {

// `services` is copied; what it points to outlives the factory's actors.
void RegisterCharaActorCreator(TalmereActorFactory& factory, const CharaActorServices& services = {});

// The same, and the characters' name plates drawn through `plates`: the
// creator keeps a deferred plate list for it and leaves the list with the
// world it makes a character in (world service 12) when the world has no
// name-plate drawer yet. The plates are placed with the factory's camera
// actor on a display of the size given.
void RegisterCharaActorCreator(TalmereActorFactory& factory, const CharaActorServices& services,
                               std::shared_ptr<Chara::NamePlate::CharaNamePlateOutput> plates,
                               float displayWidth, float displayHeight);

}  // namespace Application::Scene::Actor::Chara::Core
