#pragma once

// What a queued client-side event keeps in place of a control argument: the
// control may be gone, or stand for something else, by the time the event
// starts, so the event asks the relation again then. A nil answer refuses
// the event.

#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control {

class CommandEventRelationControlBase {
 public:
  CommandEventRelationControlBase() = default;
  CommandEventRelationControlBase(const CommandEventRelationControlBase&) = delete;
  CommandEventRelationControlBase& operator=(const CommandEventRelationControlBase&) = delete;
  virtual ~CommandEventRelationControlBase() = default;

  // The value the event's script receives in the argument's place; nil
  // refuses the event. A tentative value hands its holder to the receiver.
  virtual Component::Lua::GameEngine::Variant Check(
      Component::Lua::GameEngine::LuaGameEngine engine) const = 0;
};

}  // namespace Application::Lua::Script::Client::Control
