#include "Component/source/Lua/ParameterType.h"

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/LuaState.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
class IntegerParameter final : public ParameterType {
 public:
  int ToStack(LuaState& state, const Variant& value) const override {
    state.PushNumber(static_cast<double>(value.GetInteger()));
    return 1;
  }
  Variant FromStack(LuaState& state, int index, int position) const override {
    if (!state.IsNumberType(index)) ThrowValueListGetValueException(GetDisplayName(), position - 1);
    return Variant::Integer(static_cast<std::int64_t>(state.ToNumber(index)));
  }
  Variant PushDefault() const override { return Variant::Integer(0); }
  Utf8String GetDisplayName() const override { return Utf8String("int"); }
};

class FloatParameter final : public ParameterType {
 public:
  int ToStack(LuaState& state, const Variant& value) const override {
    state.PushNumber(value.GetFloat());
    return 1;
  }
  Variant FromStack(LuaState& state, int index, int position) const override {
    if (!state.IsNumberType(index)) ThrowValueListGetValueException(GetDisplayName(), position - 1);
    return Variant::Float(state.ToNumber(index));
  }
  Variant PushDefault() const override { return Variant::Float(0.0); }
  Utf8String GetDisplayName() const override { return Utf8String("float"); }
};

class BooleanParameter final : public ParameterType {
 public:
  int ToStack(LuaState& state, const Variant& value) const override {
    state.PushBoolean(value.GetBoolean());
    return 1;
  }
  Variant FromStack(LuaState& state, int index, int position) const override {
    if (!state.IsBoolean(index)) ThrowValueListGetValueException(GetDisplayName(), position - 1);
    return Variant::Boolean(state.ToBoolean(index));
  }
  Variant PushDefault() const override { return Variant::Boolean(false); }
  Utf8String GetDisplayName() const override { return Utf8String("bool"); }
};

class StringParameter final : public ParameterType {
 public:
  int ToStack(LuaState& state, const Variant& value) const override {
    state.PushString(value.GetString());
    return 1;
  }
  Variant FromStack(LuaState& state, int index, int position) const override {
    if (!state.IsStringType(index)) ThrowValueListGetValueException(GetDisplayName(), position - 1);
    return Variant::String(Utf8String(state.ToString(index)));
  }
  Variant PushDefault() const override { return Variant::String(Utf8String()); }
  Utf8String GetDisplayName() const override { return Utf8String("string"); }
};
}  // namespace

const ParameterType& ParameterType::IntegerType() {
  static const IntegerParameter type;
  return type;
}
const ParameterType& ParameterType::FloatType() {
  static const FloatParameter type;
  return type;
}
const ParameterType& ParameterType::BooleanType() {
  static const BooleanParameter type;
  return type;
}
const ParameterType& ParameterType::StringType() {
  static const StringParameter type;
  return type;
}

FunctionCallValueList::FunctionCallValueList(const ParameterTypeList& argumentTypesIn,
                                             const ParameterTypeList& resultTypesIn)
    : argumentTypes(argumentTypesIn), resultTypes(resultTypesIn) {
  arguments.reserve(argumentTypes.size());
  results.reserve(resultTypes.size());
}

int FunctionCallValueList::PushArguments(LuaState& state) const {
  int pushed = 0;
  for (std::size_t i = 0; i < argumentTypes.size() && i < arguments.size(); ++i) {
    pushed += argumentTypes[i]->ToStack(state, arguments[i]);
  }
  return pushed;
}

void FunctionCallValueList::ReadResults(LuaState& state, int firstIndex) {
  results.clear();
  results.reserve(resultTypes.size());
  for (std::size_t i = 0; i < resultTypes.size(); ++i) {
    results.push_back(
        resultTypes[i]->FromStack(state, firstIndex + static_cast<int>(i), static_cast<int>(i) + 1));
  }
}

void FunctionCallValueList::FillDefaults() {
  results.clear();
  for (const ParameterType* type : resultTypes) results.push_back(type->PushDefault());
}

void FunctionCallValueList::CopyResults(ReturnValueList& list) const {
  for (const Variant& value : results) list.GetValues().push_back(value);
}

FunctionKickValueList::FunctionKickValueList(const ParameterTypeList& argumentTypesIn,
                                             const ParameterTypeList& resultTypesIn)
    : FunctionCallValueList(argumentTypesIn, resultTypesIn) {
  arguments.reserve(kKickReserved);
}

}  // namespace Component::Lua::GameEngine
