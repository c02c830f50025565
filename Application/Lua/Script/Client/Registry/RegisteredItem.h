#pragma once

// What the item registries ask of an item control. The item controls are
// built elsewhere; they implement this beside their control base.

#include <cstdint>

#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client {

class RegisteredItem {
 public:
  virtual ~RegisteredItem() = default;
  // The item's 64-bit id (client-made items have -128 to -97).
  virtual std::int64_t GetItemId() const = 0;
  // The last registration of the item's id let it go.
  virtual void ReleaseItem(Component::Lua::GameEngine::LuaGameEngine engine) = 0;
  // The shared work of the item's id took data from the server; the item
  // calls its script's work-update callback.
  virtual void OnSharedWorkUpdated(Component::Lua::GameEngine::LuaGameEngine engine) = 0;
};

}  // namespace Application::Lua::Script::Client
