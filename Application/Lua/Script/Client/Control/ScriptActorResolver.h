#pragma once

#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"

namespace Application::Lua::Script::Client::Control {

// The client's rule for an actor index that a packed block names: the
// control with the index, when the index is one the client allocated
// itself, or the control stands for an item (a tentative control), or the
// actor is initialised and is no shadow actor; null otherwise.
class ScriptActorResolver final : public Common::ActorResolver {
 public:
  Component::Lua::GameEngine::LuaControlBase* ResolveActor(
      Component::Lua::GameEngine::LuaGameEngine engine,
      Component::Lua::GameEngine::IndividualIndex index) const override;
};

}  // namespace Application::Lua::Script::Client::Control
