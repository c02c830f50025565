#pragma once

#include "Application/Lua/Script/Client/Control/CommandEventRelationControlBase.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Component::Lua::GameEngine {
class LuaControlBase;
}  // namespace Component::Lua::GameEngine

namespace Application::Lua::Script::Client::Control {

// The value an event relation to an actor yields: the actor's control when
// the index is a client index or the control is initialised; nil (null)
// otherwise.
class CommandEventRelationActorBase final : public CommandEventRelationControlBase {
 public:
  explicit CommandEventRelationActorBase(Component::Lua::GameEngine::IndividualIndex index) : index_(index) {}
  Component::Lua::GameEngine::LuaControlBase* Resolve(Component::Lua::GameEngine::LuaGameEngine engine) const;
  Component::Lua::GameEngine::Variant Check(Component::Lua::GameEngine::LuaGameEngine engine) const override;
  Component::Lua::GameEngine::IndividualIndex GetIndex() const { return index_; }

 private:
  Component::Lua::GameEngine::IndividualIndex index_;
};

}  // namespace Application::Lua::Script::Client::Control
