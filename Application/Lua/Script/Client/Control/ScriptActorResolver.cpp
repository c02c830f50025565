#include "Application/Lua/Script/Client/Control/ScriptActorResolver.h"

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Common/EventRequestParameters.h"
#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

GE::LuaControlBase* ScriptActorResolver::ResolveActor(GE::LuaGameEngine engine,
                                                      GE::IndividualIndex index) const {
  GE::LuaControlBase* control = engine.FindControl(index);
  if (control == nullptr) return nullptr;
  if (Common::IsClientIndex(index)) return control;
  if (dynamic_cast<GE::LuaTentativeControlBase*>(control) != nullptr) return control;
  const auto* actor = dynamic_cast<const ActorBase*>(control);
  return actor != nullptr && actor->IsInitialized() && !actor->IsShadowActor() ? control : nullptr;
}

}  // namespace Application::Lua::Script::Client::Control
