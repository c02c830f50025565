#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Component/source/Lua/Variant.h"

namespace Component::Lua::GameEngine {

class LuaGameEngineImpl;
class LuaState;

// How one declared argument or result moves between Variants and the Lua
// stack. One stateless object per type, kept for the whole process in the
// registry below; lists of types point into it and never own entries.
class ParameterType {
 public:
  virtual ~ParameterType() = default;
  // Appends the Variant(s) of the value at the stack index and moves the
  // index past what it consumed.
  virtual void FromStack(LuaState& state, int& index, ValueVector& out, int argumentNumber,
                         bool asArgument) const = 0;
  // Pushes the value(s) starting at values[valueIndex], moves the value
  // index past what it used and answers the number of Lua values pushed.
  // A kind the type does not take throws std::bad_cast.
  virtual int ToStack(LuaState& state, const ValueVector& values, std::size_t& valueIndex) const = 0;
  // Appends the bytes of the value(s) at the stack index (see
  // ArgumentDigest) and moves the index past them.
  virtual void Serialize(LuaState& state, int& index, std::vector<std::uint8_t>& out) const = 0;
  virtual void PushDefault(ValueVector& out) const = 0;
  virtual bool IsStackType(LuaState& state, int index) const = 0;
  virtual bool IsValueType(const Variant& value) const = 0;
  // The name error reports give the type.
  virtual Yorb::Misc::Utf8String GetTypeName() const = 0;
  virtual bool IsSame(const ParameterType& other) const { return this == &other; }

  // The kind of the plain integer, float and boolean types, whose values a
  // bound call reads and pushes without the virtual path; Empty for every
  // other type.
  VariantKind GetDirectKind() const { return directKind_; }

  // A bound call's argument: missing (past the stack top) reads as nil.
  void ReadArgument(LuaState& state, int& index, ValueVector& out, int argumentNumber) const;
  // A value a script function handed back: missing reads as nil when the
  // type takes nil, otherwise it is reported and Exception is thrown.
  void ReadValue(LuaState& state, int& index, ValueVector& out) const;
  // Pushes values[valueIndex] or, past the end, nil when the type takes it;
  // otherwise reports the missing value and throws Exception.
  int PushValue(LuaState& state, int baseTop, const ValueVector& values, std::size_t& valueIndex) const;
  // One value by itself (a list of one).
  int PushOne(LuaState& state, const Variant& value) const;

  // The first four built-in types.
  static const ParameterType& IntegerType();
  static const ParameterType& FloatType();
  static const ParameterType& BooleanType();
  static const ParameterType& StringType();

 protected:
  VariantKind directKind_ = VariantKind::Empty;
};

// The name callers of the marshalling layer use for the interface.
using StackOperatorInterface = ParameterType;
using ParameterTypeList = std::vector<const ParameterType*>;

// The built-in types in their fixed order: the position picks the type.
enum class ParameterIndex : std::size_t {
  Integer = 0,
  Float = 1,
  Boolean = 2,
  String = 3,
  Control = 4,
  AutoReleaseTentative = 5,
  Nil = 6,
  Table = 7,
  IndividualIndex = 8,
  Variable = 9,
  ControlArray = 10,
  ManyTentativeControlArray = 11,
  IntegerArray = 12,
  VariantVectorArray = 13,
};
constexpr std::size_t kBuiltInParameterTypes = 14;

namespace Parameter {
// The process-wide registry: the fourteen built-in types, then the compound
// types in the order they were first registered. Made once, under a lock.
const std::vector<const ParameterType*>& GetStackOperators();
const ParameterType& Get(ParameterIndex index);
// A compound type trying the candidates in order; one entry per distinct
// candidate list, kept for the process's life.
const ParameterType& RegisterStackOperator(const ParameterTypeList& candidates);
}  // namespace Parameter

// Reads a bound call's arguments, one per type, from the stack index first
// on, as ReadArgument does for each (numbers and booleans of the plain types
// are read directly); answers the stack index past the last value read.
int ReadArgumentList(LuaState& state, const ParameterTypeList& types, int first, ValueVector& out);
// The same for a caller that has read the stack top.
int ReadArgumentList(LuaState& state, const ParameterTypeList& types, int first, int top, ValueVector& out);
// Pushes a bound call's results, one per type, as PushValue does for each
// (values of the plain types pushed directly); answers the values pushed and
// moves valueIndex past the values used.
int PushResultList(LuaState& state, const ParameterTypeList& types, const ValueVector& values,
                   std::size_t& valueIndex);

// The SHA-1 digest of the serialised values at the stack from the first
// index, one per type of the list.
std::vector<std::uint8_t> ArgumentDigest(LuaState& state, int firstIndex, const ParameterTypeList& types);

class FunctionCallValueList;

// Fills a call's values once the function to call is known to exist, so a
// call of a function the script does not define builds nothing.
class CallValueSource {
 public:
  virtual void Fill(FunctionCallValueList& values) const = 0;

 protected:
  ~CallValueSource() = default;
};

// The values of a call of a script function: declared argument types,
// argument values, declared result types and the results read back.
class FunctionCallValueList {
 public:
  // Room made by the first value: calls carry a few values, and a larger
  // reservation costs every call two heap blocks of kilobytes.
  static constexpr std::size_t kKickReserved = 8;

  FunctionCallValueList(const ParameterTypeList& argumentTypes, const ParameterTypeList& resultTypes);

  // Pushes every argument by its type; answers the number of values pushed.
  // A caller that knows the state's engine gives it: control values then
  // push without asking the state for it.
  int PushArguments(LuaState& state, LuaGameEngineImpl* engine = nullptr) const;
  // Reads one result per declared type from the stack index on; a missing
  // result a type cannot take as nil is reported and throws Exception.
  void ReadResults(LuaState& state, int firstIndex);
  void FillDefaults();
  void CopyResults(ReturnValueList& list) const;

  ParameterTypeList argumentTypes;
  ValueVector arguments;
  ParameterTypeList resultTypes;
  ValueVector results;
  // The argument (a text given again call after call, such as an event's
  // name) that a push with the engine takes from the strings the engine
  // holds: one registry read instead of making the string. The string is
  // the same either way.
  static constexpr std::size_t kNoHeldText = static_cast<std::size_t>(-1);
  std::size_t heldText = kNoHeldText;
};

// The same list for starting a script function as a thread.
class FunctionKickValueList : public FunctionCallValueList {
 public:
  FunctionKickValueList(const ParameterTypeList& argumentTypes, const ParameterTypeList& resultTypes);
};

}  // namespace Component::Lua::GameEngine
