#pragma once

#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Common::Control::Global {

// Receives a newly created script actor before its "_onInit" starts (the
// actor initialisation queue hands it the settings gathered for it).
class InitializerInterface {
 public:
  virtual ~InitializerInterface() = default;
  virtual void Initialize(Component::Lua::GameEngine::LuaControlBase* control) = 0;
};

}  // namespace Application::Lua::Script::Common::Control::Global
