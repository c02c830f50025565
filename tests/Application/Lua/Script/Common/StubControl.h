#pragma once

#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Common {

// A control with no methods, for values that name a control.
class StubControl : public Component::Lua::GameEngine::LuaControlBase {
 public:
  void RegisterMethods(const Component::Lua::GameEngine::RegistrationContext&) override {}
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new StubControl; }
  void OnRegistered(Component::Lua::GameEngine::LuaGameEngine,
                    const Component::Lua::GameEngine::IndividualIndex&) override {}
};

}  // namespace Application::Lua::Script::Common
