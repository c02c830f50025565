#pragma once

#include "Application/Main/Element/LuaActorImplInterface.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client {

// The script side's actor implementation: the element's contract plus the
// engine it works on (given again after a client reset).
class LuaActorImplInterface : public Main::Element::LuaActorImplInterface {
 public:
  virtual void SetEngine(Component::Lua::GameEngine::LuaGameEngine engine) = 0;
};

}  // namespace Application::Lua::Script::Client
