#pragma once

// The three switches the main thread sets for every character through the
// game manager actor; the character shadow, foot and physics controllers
// read them (GameManagerActor::GetCharacterSwitches of the world's game
// manager actor; these initial values while the world has none).

namespace Application::Scene::Actor::System {

struct CharacterSwitches {
  bool shadow = true;
  bool foot = false;
  bool physics = true;
};

}  // namespace Application::Scene::Actor::System
