#pragma once

#include <vector>

#include "Component/source/Lua/Variant.h"

namespace Component::Lua::GameEngine {

class LuaState;

// How one declared argument or result moves between a Variant and the Lua
// stack.
class ParameterType {
 public:
  virtual ~ParameterType() = default;
  // Pushes the value; answers the number of Lua values pushed.
  virtual int ToStack(LuaState& state, const Variant& value) const = 0;
  // Reads the value at the stack index; throws ValueListGetValueException
  // (with the given 1-based position) when it is not of this type.
  virtual Variant FromStack(LuaState& state, int index, int position) const = 0;
  virtual Variant PushDefault() const = 0;
  virtual Yorb::Misc::Utf8String GetDisplayName() const = 0;

  // The process-wide instances of the plain types.
  static const ParameterType& IntegerType();
  static const ParameterType& FloatType();
  static const ParameterType& BooleanType();
  static const ParameterType& StringType();
};

using ParameterTypeList = std::vector<const ParameterType*>;

// The values of a call of a script function: declared argument types,
// argument values, declared result types and the results read back.
class FunctionCallValueList {
 public:
  static constexpr std::size_t kKickReserved = 128;

  FunctionCallValueList(const ParameterTypeList& argumentTypes, const ParameterTypeList& resultTypes);

  // Pushes every argument by its type; answers the number of values pushed.
  int PushArguments(LuaState& state) const;
  // Reads one result per declared type from the stack index on.
  void ReadResults(LuaState& state, int firstIndex);
  void FillDefaults();
  void CopyResults(ReturnValueList& list) const;

  ParameterTypeList argumentTypes;
  ValueVector arguments;
  ParameterTypeList resultTypes;
  ValueVector results;
};

// The same list for starting a script function as a thread.
class FunctionKickValueList : public FunctionCallValueList {
 public:
  FunctionKickValueList(const ParameterTypeList& argumentTypes, const ParameterTypeList& resultTypes);
};

}  // namespace Component::Lua::GameEngine
