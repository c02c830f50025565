#pragma once

#include <cstdint>
#include <initializer_list>

#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/ParameterType.h"

// The parameter types and wait answers the controls' script methods name
// when they register and when their resume checkers answer.
namespace Application::Lua::Script::Client::Control::ScriptTypes {

inline const Component::Lua::GameEngine::ParameterType* Of(Component::Lua::GameEngine::ParameterIndex index) {
  return &Component::Lua::GameEngine::Parameter::Get(index);
}

// The compound type that takes the first of the members that fits a value.
inline const Component::Lua::GameEngine::ParameterType* Compound(
    std::initializer_list<Component::Lua::GameEngine::ParameterIndex> members) {
  Component::Lua::GameEngine::ParameterTypeList list;
  for (Component::Lua::GameEngine::ParameterIndex member : members) list.push_back(Of(member));
  return &Component::Lua::GameEngine::Parameter::RegisterStackOperator(list);
}

// A resume checker's answer as the number it writes.
inline constexpr std::int32_t Status(Component::Lua::GameEngine::ResumeStatus status) {
  return static_cast<std::int32_t>(status);
}

}  // namespace Application::Lua::Script::Client::Control::ScriptTypes
