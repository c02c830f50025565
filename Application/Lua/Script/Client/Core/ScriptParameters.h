#pragma once

#include <initializer_list>

#include "Component/source/Lua/ParameterType.h"

// The shared builders of the type lists bound methods declare.
namespace Application::Lua::Script::Client::Parameter {

using Component::Lua::GameEngine::ParameterIndex;
using Component::Lua::GameEngine::ParameterTypeList;

// A list of built-in types by position; a position past the table throws
// the text "error".
ParameterTypeList MakeTypeList(std::initializer_list<ParameterIndex> entries);
ParameterTypeList MakeEmptyTypeList();
ParameterTypeList MakeIntTypeList();
ParameterTypeList MakeBoolTypeList();
ParameterTypeList MakeFloatTypeList();
ParameterTypeList MakeVariableTypeList();
ParameterTypeList MakeStringVariableTypeList();
ParameterTypeList MakeStringTypeList();
ParameterTypeList MakeControlTypeList();
ParameterTypeList MakeStringIntTypeList();

}  // namespace Application::Lua::Script::Client::Parameter
