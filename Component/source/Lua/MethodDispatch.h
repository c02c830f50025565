#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Component/source/Lua/ArrayView.h"
#include "Component/source/Lua/CallRecord.h"
#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaObject.h"
#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Variant.h"

struct lua_State;

namespace Component::Lua::GameEngine {

class ControlInstance;
struct ControlCell;
class ErrorHandler;
class LuaGameEngineImpl;
class LuaThread;
class LuaThreadManager;

// Reads a bound call's arguments by their declared types (for methods that
// read the stack themselves).
struct TypedArgumentReader {
  lua_State* state;
  int first;
  const ParameterTypeList* types;
  bool flag = false;
};

// Everything a bound method sees of one call; valid for the call only (the
// method's descriptor keeps one between calls and sets what a call changes).
class ExecuteParameters {
 public:
  ExecuteParameters(LuaGameEngine engineIn, const CurrentThread& threadIn, IndividualIndex indexIn,
                    const ValueVector* argumentsIn, lua_State* state, const ParameterTypeList* types,
                    ValueVector* resultsIn)
      : engine(engineIn),
        thread(threadIn),
        index(indexIn),
        arguments(argumentsIn),
        stack(state),
        reader{state, ArgumentStack::kFirstArgument, types},
        results(resultsIn) {}

  LuaGameEngine engine;
  CurrentThread thread;
  IndividualIndex index;
  ArgumentList arguments;
  ArgumentStack stack;
  TypedArgumentReader reader;
  // Appended to through the value appenders while the parameters are const.
  mutable ReturnValueList results;
};

namespace Functor {

// Runs the native function of one method on a control's object.
class FunctionHolderInterface : public LgeBase {
 public:
  virtual ~FunctionHolderInterface() = default;
  virtual void Execute(LuaObject* object, const ExecuteParameters& parameters) = 0;
};

// Calls a member of Class through its typed member pointer (the compiler
// adjusts the object); an object not of Class throws ExecuteException.
template <class Class, class Method = void (Class::*)(const ExecuteParameters&)>
class MemberFunctionHolder final : public FunctionHolderInterface {
 public:
  explicit MemberFunctionHolder(Method method) : method_(method) {}
  void Execute(LuaObject* object, const ExecuteParameters& parameters) override {
    // The exact class is the common case and needs no walk of the bases;
    // the call is then the member's own. The same type description is the
    // same class; another one (a copy in another library, a derived class)
    // is left to the cast.
    if (object && &typeid(*object) == &typeid(Class)) [[likely]]
      return (static_cast<Class*>(object)->*method_)(parameters);
    ExecuteConverted(object, parameters);
  }

 private:
  [[gnu::noinline]] void ExecuteConverted(LuaObject* object, const ExecuteParameters& parameters) {
    Class* typed = dynamic_cast<Class*>(object);
    if (!typed) throw ExecuteException();
    (typed->*method_)(parameters);
  }

  Method method_;
};

}  // namespace Functor

// The value lists of one bound call, kept with their capacity between
// calls, and the parameters a call hands its method, which point at them:
// a call sets only what differs from the last one (thread, record, state).
struct CallScratch {
  CallScratch() = default;
  CallScratch(const CallScratch&) = delete;
  CallScratch& operator=(const CallScratch&) = delete;

  ValueVector arguments;
  ValueVector results;
  ExecuteParameters parameters{
      LuaGameEngine(), CurrentThread(nullptr, nullptr), 0, &arguments, nullptr, nullptr, &results};
  bool busy = false;
  // The arguments hold the last call's values read directly (numbers and
  // Booleans, no string among them), left for the next such call to
  // overwrite in place instead of cleared and appended again.
  bool argumentsKept = false;
};

// The control table a method's call last came with and the cell found in
// it. Tables do not move and a table keeps its cell alive, so while the
// engine's cell epoch is the one they were seen under, the same address is
// the same table with the same cell; the record is still read from the
// cell, so a record that goes is seen at once.
class RememberedSelf {
 public:
  // The cell of the control table at the stack index (self's, 1, unless
  // given; null for a table that carries none); isTable is false, and null
  // answered, for a value that is no table.
  ControlCell* Find(lua_State* L, LuaGameEngineImpl& engine, bool& isTable, int index = 1);
  // The cell remembered for the table at that address (lua_topointer's
  // answer) seen under that cell epoch; null when it is not the one
  // remembered, which Find then looks up.
  ControlCell* Remembered(const void* self, std::uint64_t cellEpoch) const {
    return self != nullptr && self == table_ && epoch_ == cellEpoch ? cell_ : nullptr;
  }

 private:
  const void* table_ = nullptr;
  ControlCell* cell_ = nullptr;
  std::uint64_t epoch_ = 0;
};

// One script-visible native method: its holder, declared types and names.
// Owned by the closure that scripts call (its first upvalue's userdata).
class MethodDescriptor {
 public:
  // What Invoke answers besides a count of results.
  static constexpr int kWait = -1;

  // The engine whose state holds the closure.
  LuaGameEngineImpl* engine = nullptr;
  std::unique_ptr<Functor::FunctionHolderInterface> holder;
  ParameterTypeList argumentTypes;
  ParameterTypeList resultTypes;
  InternedString className;
  InternedString methodName;
  InternedString fullName;
  // The three names above in the block every call record of this method shares.
  CallNamesRef callNames;
  // The key in the class table: the method name and the wrapper suffix.
  Yorb::Misc::Utf8String scriptName;

  // Runs the method for the record with the stack top the call came with;
  // answers the results pushed or kWait. Engine exceptions (too many
  // arguments or results, a missing result) and ValueListGetValueException
  // leave to the caller.
  int Invoke(LuaState& state, LuaGameEngineImpl& engine, ControlInstance* record, LuaThread* thread, int top);
  // The body of Invoke, compiled into the dispatcher (defined with it).
  inline int Run(lua_State* L, LuaGameEngineImpl& engine, ControlInstance* record, LuaThread* thread,
                 int top);
  void ReadArguments(LuaState& state, ValueVector& out, ErrorHandler& errors) const;
  // Gives the kept value lists room for twice the declared counts; called
  // once the types are set.
  void ReserveLists();
  // The stack top of a call with the declared arguments (self and those).
  int GetDeclaredTop() const { return declaredTop_; }
  int PushResults(LuaState& state, const ValueVector& results, ErrorHandler& errors) const;
  // The cell of the control table at stack index 1 (null for a table that
  // carries none); isTable is false, and null answered, for a value that
  // is no table.
  ControlCell* CellOfSelf(lua_State* L, LuaGameEngineImpl& engine, bool& isTable);

 private:
  // Run on the given value lists, which are not in use: the results empty,
  // the arguments empty or kept.
  inline int RunWith(CallScratch& lists, lua_State* L, LuaGameEngineImpl& engine, ControlInstance* record,
                     LuaThread* thread, int top);
  // Gives the lists their room and the parameters what every call shares.
  void ReserveLists(CallScratch& lists) const;
  // Reads the arguments of a call with the declared count whose types all
  // read directly; false when a value needs its type's own read.
  inline bool ReadDirectArguments(CallScratch& lists, lua_State* L) const;
  // Pushes results of the declared count whose types all push directly;
  // answers their count, or -1 (nothing left pushed) when a value is not of
  // its type's kind.
  inline int PushDirectResults(lua_State* L, const ValueVector& results) const;
  // Run for a call made while another call of this method is in progress.
  int RunNested(lua_State* L, LuaGameEngineImpl& engine, ControlInstance* record, LuaThread* thread, int top);

  // The lists of the call in progress: a call allocates nothing once they
  // have grown; a nested call of the same method makes lists of its own.
  CallScratch scratch_;
  RememberedSelf self_;
  int declaredTop_ = 1;
  // When every argument type reads directly (integer, float, Boolean):
  // their direct kinds and the declared top, which a call must have to
  // read them directly; no stack top is kNoDirectTop.
  static constexpr int kNoDirectTop = -1;
  std::vector<VariantKind> directKinds_;
  int directTop_ = kNoDirectTop;
  // The same for the result types: their kinds and count, which a call's
  // results must have to be pushed directly; no list has kNoDirectCount.
  static constexpr std::size_t kNoDirectCount = static_cast<std::size_t>(-1);
  std::vector<VariantKind> directResultKinds_;
  std::size_t directResultCount_ = kNoDirectCount;
};

// What a method a script assigned to a control table carries.
struct ScriptMethodRecord {
  void* holder = nullptr;
  InternedString instanceName;
  InternedString methodName;
  InternedString fullName;
  // The three names above in the block every call record of this method shares.
  CallNamesRef callNames;
  std::uint8_t isInit = 0;
  // The engine whose state holds the closure.
  LuaGameEngineImpl* engine = nullptr;
  RememberedSelf self;
};

// The C function of every native method (upvalues: the descriptor's holder
// userdata, -1).
int MethodClosure(lua_State* L);
// The C function around a script method (upvalues: the record's holder
// userdata, -1, the script function).
int ScriptMethodClosure(lua_State* L);

// Files a native method of the registering control under its name and the
// engine's wrapper suffix. Result types that cannot be pushed back
// (IndividualIndex, VariantVectorArray) refuse the method with a warning.
void AddMethod(const RegistrationContext& context, const char* name,
               std::unique_ptr<Functor::FunctionHolderInterface> holder, const ParameterTypeList& arguments,
               const ParameterTypeList& results);

template <class Class, class Method>
void AddMethod(const RegistrationContext& context, const char* name, Method method,
               const ParameterTypeList& arguments, const ParameterTypeList& results) {
  AddMethod(context, name, std::make_unique<Functor::MemberFunctionHolder<Class, Method>>(method), arguments,
            results);
}

}  // namespace Component::Lua::GameEngine
