#include "Application/Lua/Script/Client/Control/CommandEventRelationActorBase.h"

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Core/EngineServices.h"

namespace Application::Lua::Script::Client::Control {

Component::Lua::GameEngine::LuaControlBase* CommandEventRelationActorBase::Resolve(
    Component::Lua::GameEngine::LuaGameEngine engine) const {
  Component::Lua::GameEngine::LuaControlBase* control = engine.FindControl(index_);
  if (control == nullptr) return nullptr;
  if (EngineServices::IsClientIndex(engine, index_)) return control;
  const auto* actor = dynamic_cast<const ActorBase*>(control);
  return actor != nullptr && actor->IsInitialized() ? control : nullptr;
}

}  // namespace Application::Lua::Script::Client::Control

namespace Application::Lua::Script::Client::Control {

Component::Lua::GameEngine::Variant CommandEventRelationActorBase::Check(
    Component::Lua::GameEngine::LuaGameEngine engine) const {
  Component::Lua::GameEngine::LuaControlBase* control = Resolve(engine);
  return control != nullptr ? Component::Lua::GameEngine::Variant::Control(control)
                            : Component::Lua::GameEngine::Variant::Nil();
}

}  // namespace Application::Lua::Script::Client::Control
