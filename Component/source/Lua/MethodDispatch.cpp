#include "Component/source/Lua/MethodDispatch.h"

#include <exception>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/ArgumentLists.h"
#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/LuaThreadManager.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

#if defined(__SANITIZE_ADDRESS__)
#define DISPATCH_FRAME [[gnu::noinline]]
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DISPATCH_FRAME [[gnu::noinline]]
#endif
#endif
#if !defined(DISPATCH_FRAME)
#define DISPATCH_FRAME
#endif

namespace {
constexpr const char kDescriptorMeta[] = "lge.methodDescriptor";
constexpr int kRaise = -2;
constexpr int kWaitOutcome = -1;
constexpr int kStackSlack = 48;

int CollectDescriptor(lua_State* L) {
  auto** slot = static_cast<MethodDescriptor**>(lua_touserdata(L, 1));
  if (slot && *slot) {
    delete *slot;
    *slot = nullptr;
  }
  return 0;
}

bool IsClassRecord(const ControlInstance* record) {
  return record->GetKind() == ControlKind::Class;
}

// Pushes "<full name>: <text>" for a native failure raised into the script.
void PushFailure(lua_State* L, const InternedString& fullName, const char* text) {
  lua_pushfstring(L, "%s: %s", fullName.GetString().GetBuffer(), text ? text : "native exception");
}

// Marks a method's value lists in use for one call and gives them back
// cleared (capacity kept), also when the call leaves by an exception.
class ListsInUse {
 public:
  explicit ListsInUse(CallScratch& lists) : lists_(lists) { lists_.busy = true; }
  ListsInUse(const ListsInUse&) = delete;
  ListsInUse& operator=(const ListsInUse&) = delete;
  ~ListsInUse() {
    if (!lists_.argumentsKept) lists_.arguments.clear();
    lists_.results.clear();
    lists_.busy = false;
  }

 private:
  CallScratch& lists_;
};

// The direct kinds of a list of types when every type has one (integer,
// float, Boolean); false and no kinds otherwise.
bool DirectKindsOf(const ParameterTypeList& types, std::vector<VariantKind>& kinds) {
  kinds.clear();
  for (const ParameterType* type : types) {
    const VariantKind kind = type->GetDirectKind();
    if (kind != VariantKind::Integer && kind != VariantKind::Float && kind != VariantKind::Boolean) {
      kinds.clear();
      return false;
    }
    kinds.push_back(kind);
  }
  return true;
}

// Grows a kept list only when its capacity is short of what a call needs.
[[gnu::always_inline]] inline void ReserveKept(ValueVector& list, std::size_t count) {
  if (list.capacity() < count) list.reserve(count);
}

// The bodies of ReadArguments and PushResults, compiled into Invoke. The
// argument list comes empty.
[[gnu::always_inline]] inline void ReadDeclaredArguments(const MethodDescriptor& method, lua_State* L,
                                                         int top, ValueVector& out, ErrorHandler& errors) {
  // The lists are made with room for twice the values of a call with the
  // declared arguments (self and those); a call that brings more values
  // needs twice its own count.
  if (top > method.GetDeclaredTop()) [[unlikely]]
    ReserveKept(out, 2 * static_cast<std::size_t>(top));
  const int index = ReadArgumentListInline(L, method.argumentTypes, ArgumentStack::kFirstArgument, top, out);
  if (top >= index) {
    errors.ReportTooManyArguments(method.fullName.GetString(), top - index + 1);
    throw Exception(Utf8String());
  }
}

[[gnu::always_inline]] inline int PushDeclaredResults(const MethodDescriptor& method, lua_State* L,
                                                      const ValueVector& results, ErrorHandler& errors) {
  std::size_t valueIndex = 0;
  const std::size_t count = results.size();
  const int pushed = PushResultListInline(L, method.resultTypes, results, count, valueIndex);
  if (valueIndex < count) {
    errors.ReportTooManyResults(method.fullName.GetString(), pushed + 1);
    throw Exception(Utf8String());
  }
  return pushed;
}

// The types' reads and pushes of a call, out of line: a call whose values
// all move directly keeps no room for them in its frame.
[[gnu::noinline]] void ReadGeneralArguments(const MethodDescriptor& method, CallScratch& lists, lua_State* L,
                                            int top, LuaGameEngineImpl& engine) {
  if (lists.argumentsKept) {
    lists.arguments.clear();
    lists.argumentsKept = false;
  }
  ReadDeclaredArguments(method, L, top, lists.arguments, engine.GetErrorHandler());
}

[[gnu::noinline]] int PushGeneralResults(const MethodDescriptor& method, lua_State* L,
                                         const ValueVector& results, LuaGameEngineImpl& engine) {
  return PushDeclaredResults(method, L, results, engine.GetErrorHandler());
}

// One argument read directly into a value that holds no string, as its
// type's direct read in ReadArgumentListInline would make it; false when
// the value needs the type's own read.
[[gnu::always_inline]] inline bool ReadDirectValue(lua_State* L, int index, VariantKind kind, Variant& out) {
  if (kind == VariantKind::Boolean) {
    if (lua_type(L, index) != LUA_TBOOLEAN) return false;
    out.OverwriteInline(Variant::BooleanValue{lua_toboolean(L, index) != 0});
    return true;
  }
  const lua_Number n = lua_tonumber(L, index);
  // Zero needs the type test (nil and other values read as 0); it has a
  // path of its own, so that the number need not outlive a call.
  if (n == 0) [[unlikely]] {
    if (lua_type(L, index) != LUA_TNUMBER) return false;
    // A negative zero stays one as a float: read again, so that the common
    // path keeps nothing across the type test's call.
    if (kind == VariantKind::Integer) {
      out.OverwriteInline(Variant::IntegerValue{0});
    } else {
      out.OverwriteInline(Variant::FloatValue{static_cast<float>(lua_tonumber(L, index))});
    }
    return true;
  }
  if (kind == VariantKind::Integer) {
    out.OverwriteInline(Variant::IntegerValue{TruncateToInt(n)});
  } else {
    out.OverwriteInline(Variant::FloatValue{static_cast<float>(n)});
  }
  return true;
}

}  // namespace

[[gnu::always_inline]] inline bool MethodDescriptor::ReadDirectArguments(CallScratch& lists,
                                                                         lua_State* L) const {
  const std::size_t count = directKinds_.size();
  if (!lists.argumentsKept) [[unlikely]] {
    lists.arguments.clear();
    lists.arguments.resize(count);
    lists.argumentsKept = true;
  }
  // The kept list holds `count` values without a string, each written over.
  // Most methods take one or two arguments: those are read without a loop.
  Variant* out = lists.arguments.data();
  const VariantKind* kinds = directKinds_.data();
  constexpr int kFirst = ArgumentStack::kFirstArgument;
  switch (count) {
    case 0:
      return true;
    case 1:
      return ReadDirectValue(L, kFirst, kinds[0], out[0]);
    case 2:
      return ReadDirectValue(L, kFirst, kinds[0], out[0]) && ReadDirectValue(L, kFirst + 1, kinds[1], out[1]);
    default:
      break;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!ReadDirectValue(L, kFirst + static_cast<int>(i), kinds[i], out[i])) return false;
  }
  return true;
}

[[gnu::always_inline]] inline int MethodDescriptor::PushDirectResults(lua_State* L,
                                                                      const ValueVector& results) const {
  const Variant* value = results.data();
  const VariantKind* kind = directResultKinds_.data();
  const VariantKind* const end = kind + directResultKinds_.size();
  int pushed = 0;
  for (; kind != end; ++kind, ++value, ++pushed) {
    if (value->GetKind() != *kind) [[unlikely]] {
      // The types' own pushes take the whole list again.
      lua_pop(L, pushed);
      return -1;
    }
    PushDirectValue(L, *kind, *value);
  }
  return pushed;
}

[[gnu::always_inline]] inline int MethodDescriptor::RunWith(CallScratch& lists, lua_State* L,
                                                            LuaGameEngineImpl& engine,
                                                            ControlInstance* record, LuaThread* thread,
                                                            int top) {
  const ListsInUse inUse(lists);
  ValueVector& results = lists.results;
  if (top != directTop_ || !ReadDirectArguments(lists, L)) [[unlikely]] {
    ReadGeneralArguments(*this, lists, L, top, engine);
  }
  ExecuteParameters& parameters = lists.parameters;
  parameters.thread.SetThread(thread);
  parameters.index = record->GetIndex();
  parameters.stack.SetState(L);
  parameters.reader.state = L;
  try {
    holder->Execute(record->GetObject(), parameters);
  } catch (const Functor::ExecuteException&) {
    engine.GetErrorHandler().ReportWrongSelfClass(fullName.GetString());
    return 0;
  }
  if (thread) {
    if (thread->IsWaiting()) {
      // The resumption pushes the results by these types.
      thread->SetWaitResultTypes(resultTypes);
      return kWait;
    }
    // A tentative control that released itself has no results to give.
    if (thread->GetControl() == record && record->TryReleaseTentative(engine)) return 0;
  }
  if (results.size() == directResultCount_) [[likely]] {
    const int pushed = PushDirectResults(L, results);
    if (pushed >= 0) [[likely]]
      return pushed;
  }
  return PushGeneralResults(*this, L, results, engine);
}

[[gnu::always_inline]] inline int MethodDescriptor::Run(lua_State* L, LuaGameEngineImpl& engine,
                                                        ControlInstance* record, LuaThread* thread, int top) {
  if (!scratch_.busy) [[likely]]
    return RunWith(scratch_, L, engine, record, thread, top);
  return RunNested(L, engine, record, thread, top);
}

int MethodDescriptor::RunNested(lua_State* L, LuaGameEngineImpl& engine, ControlInstance* record,
                                LuaThread* thread, int top) {
  CallScratch own;
  ReserveLists(own);
  return RunWith(own, L, engine, record, thread, top);
}

void MethodDescriptor::ReserveLists(CallScratch& lists) const {
  lists.arguments.reserve(2 * (argumentTypes.size() + 1));
  lists.results.reserve(2 * resultTypes.size());
  lists.parameters.engine = LuaGameEngine(engine);
  lists.parameters.thread = CurrentThread(nullptr, engine);
  lists.parameters.reader.types = &argumentTypes;
}

void MethodDescriptor::ReserveLists() {
  declaredTop_ = static_cast<int>(argumentTypes.size()) + 1;
  directTop_ = DirectKindsOf(argumentTypes, directKinds_) ? declaredTop_ : kNoDirectTop;
  directResultCount_ =
      DirectKindsOf(resultTypes, directResultKinds_) ? directResultKinds_.size() : kNoDirectCount;
  ReserveLists(scratch_);
}

namespace {

// What the native side of a call asks its C function to do.
struct DispatchOutcome {
  int results;  // or kWaitOutcome, kRaise
  LuaThread* thread;
};

// The whole native side of one call. Everything with a destructor lives
// here, so that the caller can yield or raise with none alive: the caller
// raises or waits only once this body's scope has ended. Under
// AddressSanitizer it keeps a frame of its own, so that the C function's
// frame has no address-taken local, whose guard bytes a jump out of the
// frame would leave behind on the fiber's stack; elsewhere the compiler may
// fold it into the C function (one frame fewer on every call).
DISPATCH_FRAME DispatchOutcome Dispatch(lua_State* L) {
  auto* const* slot = static_cast<MethodDescriptor* const*>(lua_touserdata(L, lua_upvalueindex(1)));
  MethodDescriptor* descriptor = slot ? *slot : nullptr;
  LuaGameEngineImpl* engine = descriptor ? descriptor->engine : nullptr;
  if (!engine) return {0, nullptr};
  bool isTable = true;
  const ControlCell* cell = descriptor->CellOfSelf(L, *engine, isTable);
  if (!isTable) {
    engine->GetErrorHandler().ReportMissingSelf(descriptor->fullName.GetString());
    return {0, nullptr};
  }
  ControlInstance* record = cell ? cell->instance : nullptr;
  if (!record || IsClassRecord(record)) {
    engine->GetErrorHandler().ReportClassAsSelf(descriptor->fullName.GetString());
    return {0, nullptr};
  }
  LuaThreadManager* manager = engine->GetThreadManager();
  LuaThread* previous = manager->GetCurrentThread();
  LuaThread* thread = manager->FindThread(LuaState(L));
  if (thread) {
    thread->EnterBoundCall(record, descriptor->callNames);
    manager->SetCurrentThread(thread);
  }
  const int top = lua_gettop(L);
  try {
    const int n = descriptor->Run(L, *engine, record, thread, top);
    if (n == MethodDescriptor::kWait && thread) {
      manager->SetCurrentThread(previous);
      return {kWaitOutcome, thread};
    }
    if (thread) thread->LeaveBoundCall();
    return {n < 0 ? 0 : n, nullptr};
  } catch (const ValueListGetValueException& failure) {
    if (thread) thread->EndCall();
    engine->GetErrorHandler().ReportArgumentTypeError(descriptor->fullName.GetString(),
                                                      failure.GetArgumentNumber(), failure.GetMessage());
    lua_settop(L, top);
    return {0, nullptr};
  } catch (const Exception&) {
    if (thread) {
      thread->EndCall();
      if (ControlInstance* own = thread->GetControl())
        manager->RemoveThreadSlot(own->GetCell(), thread->GetThreadId());
    }
    lua_settop(L, top);
    return {0, nullptr};
  } catch (const std::exception& failure) {
    // A bad cast of a result and other native failures must not unwind
    // through the library's frames: they become a script error raised
    // after this frame is gone.
    if (thread) thread->EndCall();
    lua_settop(L, top);
    PushFailure(L, descriptor->fullName, failure.what());
    return {kRaise, nullptr};
  } catch (...) {
    if (thread) thread->EndCall();
    lua_settop(L, top);
    PushFailure(L, descriptor->fullName, nullptr);
    return {kRaise, nullptr};
  }
}

// The script method's side of a call before the script function runs:
// the checks and the method context. Answers false when the call ends.
struct ScriptMethodEntry {
  bool entered;
  LuaThread* thread;
};

ScriptMethodEntry EnterScriptMethod(lua_State* L, ScriptMethodRecord* record) {
  // The record knows its engine: the registry's engine key is a hashed read.
  LuaGameEngineImpl* engine = record ? record->engine : nullptr;
  if (!engine) return {false, nullptr};
  ErrorHandler& errors = engine->GetErrorHandler();
  bool isTable = true;
  const ControlCell* cell = record->self.Find(L, *engine, isTable);
  if (!isTable) {
    errors.ReportMissingSelf(record->fullName.GetString());
    return {false, nullptr};
  }
  ControlInstance* instance = cell ? cell->instance : nullptr;
  if (!instance || IsClassRecord(instance)) {
    errors.ReportClassAsSelf(record->fullName.GetString());
    return {false, nullptr};
  }
  LuaThreadManager* manager = engine->GetThreadManager();
  LuaThread* thread = manager->FindThread(LuaState(L));
  if (thread) {
    thread->EnterBoundCall(instance, record->callNames);
    manager->SetCurrentThread(thread);
  }
  return {true, thread};
}
}  // namespace

ControlCell* RememberedSelf::Find(lua_State* L, LuaGameEngineImpl& engine, bool& isTable, int index) {
  // Null for every value that is no table, userdata or function, so a
  // number or nil never meets a remembered table.
  const void* self = lua_topointer(L, index);
  if (ControlCell* known = Remembered(self, engine.GetCellEpoch())) return known;
  isTable = lua_istable(L, index);
  if (!isTable) return nullptr;
  ControlCell* cell = engine.ToControlCellOfTable(L, index);
  if (cell) {
    table_ = self;
    cell_ = cell;
    epoch_ = engine.GetCellEpoch();
  }
  return cell;
}

ControlCell* MethodDescriptor::CellOfSelf(lua_State* L, LuaGameEngineImpl& engine, bool& isTable) {
  return self_.Find(L, engine, isTable);
}

int MethodDescriptor::Invoke(LuaState& state, LuaGameEngineImpl& engine, ControlInstance* record,
                             LuaThread* thread, int top) {
  return Run(state.Get(), engine, record, thread, top);
}

void MethodDescriptor::ReadArguments(LuaState& state, ValueVector& out, ErrorHandler& errors) const {
  out.clear();
  ReserveKept(out, 2 * (argumentTypes.size() + 1));
  ReadDeclaredArguments(*this, state.Get(), lua_gettop(state.Get()), out, errors);
}

int MethodDescriptor::PushResults(LuaState& state, const ValueVector& results, ErrorHandler& errors) const {
  return PushDeclaredResults(*this, state.Get(), results, errors);
}

int MethodClosure(lua_State* L) {
  const DispatchOutcome outcome = Dispatch(L);
  if (outcome.results == kWaitOutcome) return outcome.thread->WaitHere();
  if (outcome.results == kRaise) return lua_error(L);
  return outcome.results;
}

int ScriptMethodClosure(lua_State* L) {
  auto* const* slot = static_cast<ScriptMethodRecord* const*>(lua_touserdata(L, lua_upvalueindex(1)));
  ScriptMethodRecord* record = slot ? *slot : nullptr;
  const int n = lua_gettop(L);
  const ScriptMethodEntry entry = EnterScriptMethod(L, record);
  if (!entry.entered) return 0;
  if (n > kStackSlack && !lua_checkstack(L, n)) luaL_error(L, "stack overflow");
  lua_pushvalue(L, lua_upvalueindex(3));
  for (int i = 1; i <= n; ++i) lua_pushvalue(L, i);
  // Unprotected: a script error leaves the context to the protected call
  // that catches it, which closes every context opened inside it.
  lua_call(L, n, LUA_MULTRET);
  if (entry.thread) entry.thread->LeaveBoundCall();
  return lua_gettop(L) - n;
}

void AddMethod(const RegistrationContext& context, const char* name,
               std::unique_ptr<Functor::FunctionHolderInterface> holder, const ParameterTypeList& arguments,
               const ParameterTypeList& results) {
  LuaGameEngineImpl* engine = context.engine.GetImpl();
  ControlInstance* instance = context.instance;
  if (!engine || !instance || !engine->HasState()) return;
  for (const ParameterType* type : results) {
    if (type == &Parameter::Get(ParameterIndex::IndividualIndex) ||
        type == &Parameter::Get(ParameterIndex::VariantVectorArray)) {
      Utf8String text("method refused, its result type cannot be pushed: ");
      text += instance->GetName().GetString();
      text += ":";
      text += name;
      engine->GetErrorHandler().ReportWarning(text);
      return;
    }
  }
  auto descriptor = std::make_unique<MethodDescriptor>();
  descriptor->engine = engine;
  descriptor->holder = std::move(holder);
  descriptor->argumentTypes = arguments;
  descriptor->resultTypes = results;
  descriptor->ReserveLists();
  descriptor->className = instance->GetName();
  descriptor->methodName = engine->Intern(Utf8String(name));
  Utf8String full = instance->GetName().GetString();
  full += ":";
  full += name;
  descriptor->fullName = engine->Intern(full);
  descriptor->callNames =
      CallNamesRef::Make(descriptor->className, descriptor->methodName, descriptor->fullName);
  descriptor->scriptName = Utf8String(name);
  descriptor->scriptName += engine->GetWrapperSuffix();

  LuaState worker = engine->GetWorkerThread();
  lua_State* L = worker.Get();
  const int top = lua_gettop(L);
  if (!engine->PushInstanceTable(worker, instance)) {
    lua_settop(L, top);
    return;
  }
  const int table = lua_gettop(L);
  lua_pushstring(L, descriptor->scriptName.GetBuffer());
  auto** slot = static_cast<MethodDescriptor**>(lua_newuserdata(L, sizeof(MethodDescriptor*)));
  *slot = descriptor.release();
  if (luaL_newmetatable(L, kDescriptorMeta)) {
    lua_pushcfunction(L, &CollectDescriptor);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lua_pushnumber(L, -1);
  lua_pushcclosure(L, &MethodClosure, 2);
  lua_rawset(L, table);
  engine->NoteMemberChange(instance);
  lua_settop(L, top);
}

}  // namespace Component::Lua::GameEngine

#undef DISPATCH_FRAME
