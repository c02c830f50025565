#include "Application/Lua/Script/Client/Core/ScriptParameters.h"

namespace Application::Lua::Script::Client::Parameter {

ParameterTypeList MakeTypeList(std::initializer_list<ParameterIndex> entries) {
  const auto& table = Component::Lua::GameEngine::Parameter::GetStackOperators();
  ParameterTypeList list;
  list.reserve(entries.size());
  for (ParameterIndex entry : entries) {
    const auto position = static_cast<std::size_t>(entry);
    if (position >= Component::Lua::GameEngine::kBuiltInParameterTypes || position >= table.size()) {
      throw "error";
    }
    list.push_back(table[position]);
  }
  return list;
}

ParameterTypeList MakeEmptyTypeList() {
  return {};
}
ParameterTypeList MakeIntTypeList() {
  return MakeTypeList({ParameterIndex::Integer});
}
ParameterTypeList MakeBoolTypeList() {
  return MakeTypeList({ParameterIndex::Boolean});
}
ParameterTypeList MakeFloatTypeList() {
  return MakeTypeList({ParameterIndex::Float});
}
ParameterTypeList MakeVariableTypeList() {
  return MakeTypeList({ParameterIndex::Variable});
}
ParameterTypeList MakeStringVariableTypeList() {
  return MakeTypeList({ParameterIndex::String, ParameterIndex::Variable});
}
ParameterTypeList MakeStringTypeList() {
  return MakeTypeList({ParameterIndex::String});
}
ParameterTypeList MakeControlTypeList() {
  return MakeTypeList({ParameterIndex::Control});
}
ParameterTypeList MakeStringIntTypeList() {
  return MakeTypeList({ParameterIndex::String, ParameterIndex::Integer});
}

}  // namespace Application::Lua::Script::Client::Parameter
