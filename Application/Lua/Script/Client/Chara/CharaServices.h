#pragma once

// The client services a character control works through. The program wiring
// makes one record per script client and gives it to the character class's
// prototype; every instance keeps the pointer.

#include <functional>

#include "Application/Lua/Script/Client/Chara/CharaElementOperations.h"
#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Client::Name {
class DisplayNameResolver;
class TextModuleAdapter;
}  // namespace Application::Lua::Script::Client::Name

namespace Application::Lua::Script::Client::WorkSync {
class ActorWorkSyncRegistry;
}  // namespace Application::Lua::Script::Client::WorkSync

namespace Application::Lua::Script::Client::Chara {

struct CharaServices {
  CharaElementOperations* elements = nullptr;
  CharaNameplateOperations* nameplates = nullptr;
  Name::DisplayNameResolver* resolver = nullptr;
  Name::TextModuleAdapter* adapter = nullptr;
  WorkSync::ActorWorkSyncRegistry* workSync = nullptr;
  // Registers further methods on the character class after its own.
  std::function<void(const Component::Lua::GameEngine::RegistrationContext&)> registerMoreMethods;
};

}  // namespace Application::Lua::Script::Client::Chara
