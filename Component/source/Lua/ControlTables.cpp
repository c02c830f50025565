// The metamethods of control tables and of the globals: member lookup
// through the class chain, script methods, the "_inl" alias rule and
// global functions run as methods of the global function class.

#include <cstring>
#include <memory>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "Component/source/Lua/ScriptGlobals.h"
#include "Component/source/Lua/WorkDeclarationSource.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
constexpr const char kAliasSuffix[] = "_inl";
constexpr std::size_t kAliasSuffixBytes = sizeof(kAliasSuffix) - 1;
constexpr const char kScriptMethodMeta[] = "lge.scriptMethod";
constexpr const char kIsAliveKey[] = "_isAlive";

bool EndsWithAlias(const char* key, std::size_t size) {
  return size >= kAliasSuffixBytes &&
         std::memcmp(key + size - kAliasSuffixBytes, kAliasSuffix, kAliasSuffixBytes) == 0;
}

// The name an "_inl" key publishes under: the key without its first
// "_inl". The member rule and the global wrapper share it, so a global
// wrapper looks up exactly the name the alias was stored under.
Utf8String AliasedName(const char* key) {
  Utf8String name(key);
  ReplaceFirstOccurrence(name, Utf8String(kAliasSuffix), "");
  return name;
}

// The key as text for a report, without converting a number in place.
Utf8String KeyText(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) return Utf8String(lua_tostring(L, index));
  if (lua_type(L, index) == LUA_TNUMBER) {
    lua_pushvalue(L, index);
    Utf8String text(lua_tostring(L, -1));
    lua_pop(L, 1);
    return text;
  }
  return Utf8String(lua_typename(L, lua_type(L, index)));
}

// The answer of a dormant or released control: "_isAlive" gives the
// function answering false, any other key is reported and gives the
// function answering nil.
int AnswerDormant(lua_State* L, LuaGameEngineImpl* engine) {
  const bool isAlive = lua_type(L, 2) == LUA_TSTRING && std::strcmp(lua_tostring(L, 2), kIsAliveKey) == 0;
  if (!isAlive) {
    LuaState state(L);
    engine->GetThreadManager()->SetCurrentThreadByState(state);
    engine->GetErrorHandler().ReportDormantAccess(KeyText(L, 2));
  }
  lua_pushstring(L, isAlive ? "__lge_isAlive" : "__lge_returnNil");
  lua_rawget(L, LUA_GLOBALSINDEX);
  return 1;
}

ControlInstance* InstanceAt(lua_State* L, LuaGameEngineImpl* engine, int index) {
  LuaState state(L);
  return engine->ToControlInstance(state, index);
}

void ReportReleasedAssignment(lua_State* L, LuaGameEngineImpl* engine) {
  LuaState state(L);
  engine->GetThreadManager()->SetCurrentThreadByState(state);
  engine->GetErrorHandler().ReportDormantAccess(KeyText(L, 2));
}

// Before a script reaches the metatable of the value at index 1: when it is
// a control table's, members may come in without the engine seeing them.
void WatchMetatable(lua_State* L) {
  if (!lua_getmetatable(L, 1)) return;
  lua_pushstring(L, "__newindex");
  lua_rawget(L, -2);
  const bool control = lua_tocfunction(L, -1) == &ScriptGlobals::AssignMember;
  lua_pop(L, 2);
  if (!control) return;
  if (LuaGameEngineImpl* engine = LuaState(L).GetEngine()) engine->StopKeepingMisses();
}

int CollectScriptMethod(lua_State* L) {
  auto** slot = static_cast<ScriptMethodRecord**>(lua_touserdata(L, 1));
  if (slot && *slot) {
    delete *slot;
    *slot = nullptr;
  }
  return 0;
}

// Stores the alias when the method the alias function named (its two
// results on top of the stack) is a function of its owner. Does not raise.
bool StoreAlias(lua_State* L, LuaGameEngineImpl* engine, const char* key) {
  LuaState state(L);
  const char* targetText = lua_tostring(L, -2);
  const char* methodText = lua_tostring(L, -1);
  ControlInstance* owner = nullptr;
  if (targetText && std::strcmp(targetText, "self") == 0) {
    owner = engine->ToControlInstance(state, 1);
  } else if (targetText) {
    owner = engine->FindByName(engine->Intern(Utf8String(targetText)));
  }
  if (!owner || !methodText) return false;
  lua_pushstring(L, methodText);
  engine->LookupMember(state, owner);
  if (!lua_isfunction(L, -1)) return false;
  const Utf8String name = AliasedName(key);
  lua_pushstring(L, name.GetBuffer());
  lua_pushvalue(L, -2);
  lua_rawset(L, 1);
  return true;
}

// The "_inl" rule for the function at index 3 assigned under the key at
// index 2 of the table at index 1: true when it stored an alias. The
// alias function is called unprotected, so this frame holds no object
// with a destructor and no address-taken local.
bool ApplyAlias(lua_State* L, LuaGameEngineImpl* engine, const char* key) {
  const std::size_t size = lua_objlen(L, 2);
  if (engine->GetWrapperSuffix().IsEmpty() || !EndsWithAlias(key, size)) return false;
  const int top = lua_gettop(L);
  lua_pushvalue(L, 3);
  lua_call(L, 0, 2);  // an error here leaves the assignment as that error
  const bool applied = StoreAlias(L, engine, key);
  lua_settop(L, top);
  return applied;
}

// Stores the function at index 3 under the key at index 2 of the table at
// index 1 as a method of the instance.
void StoreScriptMethod(lua_State* L, LuaGameEngineImpl* engine, ControlInstance* instance, const char* key) {
  LuaState state(L);
  lua_pushvalue(L, 3);
  const bool empty = state.IsEmptyFunction();
  lua_pop(L, 1);
  const InternedString methodName = engine->Intern(Utf8String(key));
  Utf8String full = instance->GetName().GetString();
  full += ":";
  full += key;
  auto record = std::make_unique<ScriptMethodRecord>();
  record->instanceName = instance->GetName();
  record->methodName = methodName;
  record->fullName = engine->Intern(full);
  record->callNames = CallNamesRef::Make(record->instanceName, record->methodName, record->fullName);
  record->isInit = methodName == engine->GetInitFunctionName() ? 1 : 0;
  record->engine = engine;

  lua_pushvalue(L, 2);
  // The holder is pointer-sized: the record lives on the native heap.
  auto** slot = static_cast<ScriptMethodRecord**>(lua_newuserdata(L, sizeof(ScriptMethodRecord*)));
  record->holder = slot;
  *slot = record.release();
  if (luaL_newmetatable(L, kScriptMethodMeta)) {
    lua_pushcfunction(L, &CollectScriptMethod);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lua_pushnumber(L, -1);
  lua_pushvalue(L, 3);
  engine->NoteScriptMethodMade();
  lua_pushcclosure(L, empty ? &LuaState::EmptyFunction : &ScriptMethodClosure, 3);
  lua_rawset(L, 1);
}

int CallGlobalFunction(lua_State* L) {
  LuaGameEngineImpl* engine = LuaState(L).GetEngine();
  const int n = lua_gettop(L);
  if (!engine) return 0;
  lua_pushstring(L, engine->GetGlobalFunctionClass().GetBuffer());
  lua_rawget(L, LUA_GLOBALSINDEX);
  const int owner = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_gettable(L, owner);
  lua_pushvalue(L, owner);
  for (int i = 1; i <= n; ++i) lua_pushvalue(L, i);
  lua_call(L, n + 1, LUA_MULTRET);
  return lua_gettop(L) - owner;
}

// The table that receives global functions: the class table of the global
// function class's control, or the control's own table when it has no
// class. Pushed; false (nothing pushed) when there is none.
bool PushGlobalFunctionTable(lua_State* L, LuaGameEngineImpl* engine) {
  if (engine->GetGlobalFunctionClass().IsEmpty()) return false;
  ControlInstance* record = engine->FindByName(engine->Intern(engine->GetGlobalFunctionClass()));
  if (!record) return false;
  LuaState state(L);
  if (ControlInstance* parent = record->GetParent()) {
    lua_pushstring(L, parent->GetName().GetString().GetBuffer());
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return engine->PushInstanceTable(state, parent);
  }
  return engine->PushInstanceTable(state, record);
}
}  // namespace

namespace ScriptGlobals {

int IndexMember(lua_State* L) {
  LuaGameEngineImpl* engine = LuaState(L).GetEngine();
  if (!engine) return 0;
  lua_settop(L, 2);
  bool dormant = false;
  ControlInstance* instance = nullptr;
  {
    LuaState state(L);
    instance = engine->ToControlInstance(state, 1);
    // A released control's table answers as a dormant control's does.
    dormant = !instance || instance->TryReleaseTentative(*engine);
    if (!dormant && instance->GetParent()) {
      lua_pushvalue(L, 2);
      engine->LookupMember(state, instance->GetParent());
      if (!lua_isnil(L, -1)) return 1;
      lua_pop(L, 1);
    }
  }
  if (dormant) return AnswerDormant(L, engine);
  if (instance->IsActor() && lua_type(L, 2) == LUA_TSTRING && engine->GetWorkDeclarationSource()) {
    const WorkDeclarationSource::WorkKeyAnswer answer =
        engine->GetWorkDeclarationSource()->ResolveWorkKey(L, 1, *instance, lua_tostring(L, 2));
    if (answer == WorkDeclarationSource::WorkKeyAnswer::Pushed) {
      // The work object is now a member of the table.
      engine->NoteMemberChange(instance);
      return 1;
    }
    if (answer == WorkDeclarationSource::WorkKeyAnswer::NoSuchClass) {
      // Work error texts are empty: only the kind and the trace reach the script.
      engine->GetErrorHandler().PushScriptErrorText(L, Utf8String());
      return lua_error(L);
    }
  }
  LuaState state(L);
  engine->GetThreadManager()->SetCurrentThreadByState(state);
  engine->GetErrorHandler().ReportUnknownMember(KeyText(L, 2));
  lua_pushnil(L);
  return 1;
}

// The module whose chunk assigns the function is one of the record's
// scripts: a reload requests it again.
static void NoteLoadingScript(lua_State* L, LuaGameEngineImpl* engine, ControlInstance* instance) {
  instance->AddScript(engine->GetLoadingModuleName(LuaState(L)));
}

int AssignMember(lua_State* L) {
  LuaGameEngineImpl* engine = LuaState(L).GetEngine();
  lua_settop(L, 3);
  // Data of controls lives in work variables: only functions are kept,
  // under string keys.
  if (!engine || lua_type(L, 2) != LUA_TSTRING || !lua_isfunction(L, 3)) return 0;
  // No object with a destructor may live in this frame: the alias rule
  // calls script code that may raise.
  ControlInstance* instance = InstanceAt(L, engine, 1);
  if (!instance) {
    ReportReleasedAssignment(L, engine);
    return 0;
  }
  engine->NoteMemberChange(instance);
  const char* key = lua_tostring(L, 2);
  if (ApplyAlias(L, engine, key)) return 0;
  StoreScriptMethod(L, engine, instance, key);
  NoteLoadingScript(L, engine, instance);
  return 0;
}

// rawset, getmetatable and setmetatable as the library has them, and as the
// debug library's getmetatable, setmetatable and getregistry, with the
// engine told: a raw store may bring a member into a control table without
// its __newindex, and a script holding a control table's metatable (or the
// registry, where the metamethods are) may let members in unseen.
int RawSet(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  luaL_checkany(L, 3);
  lua_settop(L, 3);
  // A table that is no record's (a plain table, or one whose cell a script
  // removed) ends every record's misses.
  if (LuaGameEngineImpl* engine = LuaState(L).GetEngine()) {
    engine->NoteMemberChange(InstanceAt(L, engine, 1));
    // A raw store may replace or remove the table's cell.
    engine->NoteCellChange();
  }
  lua_rawset(L, 1);
  return 1;
}

int GetMetatable(lua_State* L) {
  luaL_checkany(L, 1);
  WatchMetatable(L);
  if (!lua_getmetatable(L, 1)) {
    lua_pushnil(L);
    return 1;
  }
  luaL_getmetafield(L, 1, "__metatable");
  return 1;
}

int SetMetatable(lua_State* L) {
  const int type = lua_type(L, 2);
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
  if (luaL_getmetafield(L, 1, "__metatable")) luaL_error(L, "cannot change a protected metatable");
  WatchMetatable(L);
  lua_settop(L, 2);
  lua_setmetatable(L, 1);
  return 1;
}

int DebugGetMetatable(lua_State* L) {
  luaL_checkany(L, 1);
  WatchMetatable(L);
  if (!lua_getmetatable(L, 1)) lua_pushnil(L);
  return 1;
}

int DebugSetMetatable(lua_State* L) {
  const int type = lua_type(L, 2);
  luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
  WatchMetatable(L);
  lua_settop(L, 2);
  lua_pushboolean(L, lua_setmetatable(L, 1));
  return 1;
}

int DebugGetRegistry(lua_State* L) {
  if (LuaGameEngineImpl* engine = LuaState(L).GetEngine()) engine->StopKeepingMisses();
  lua_pushvalue(L, LUA_REGISTRYINDEX);
  return 1;
}

int CompareControls(lua_State* L) {
  LuaGameEngineImpl* engine = LuaState(L).GetEngine();
  if (engine) {
    LuaState state(L);
    ControlInstance* first = engine->ToControlInstance(state, 1);
    ControlInstance* second = engine->ToControlInstance(state, 2);
    if (first && first->TryReleaseTentative(*engine)) {
      engine->GetErrorHandler().ReportCompareDormant(1);
    } else if (second && second->TryReleaseTentative(*engine)) {
      engine->GetErrorHandler().ReportCompareDormant(0);
    }
  }
  lua_pushboolean(L, 0);
  return 1;
}

int CollectCell(lua_State* L) {
  LuaGameEngineImpl* engine = LuaState(L).GetEngine();
  auto* cell = static_cast<ControlCell*>(lua_touserdata(L, 1));
  if (engine) engine->NoteCellChange();
  // At close the engine destroys the records itself.
  if (!engine || engine->IsClosing() || !cell || !cell->instance) return 0;
  ControlInstance::Destroy(*engine, cell->instance);
  return 0;
}

int AssignGlobal(lua_State* L) {
  lua_settop(L, 3);
  LuaGameEngineImpl* engine = LuaState(L).GetEngine();
  const bool scriptFunction = lua_isfunction(L, 3) && !lua_iscfunction(L, 3);
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
  const bool reserved =
      key && (std::strcmp(key, "__lge_defineWork") == 0 || std::strcmp(key, "__lge_setLoopInterval") == 0);
  if (!engine || !scriptFunction || !key || reserved || !PushGlobalFunctionTable(L, engine)) {
    lua_rawset(L, 1);
    return 0;
  }
  // [g, key, f, owner]: an ordinary assignment, so the owner's __newindex
  // makes the method (and applies the alias rule).
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 3);
  lua_settable(L, 4);
  lua_settop(L, 3);
  key = lua_tostring(L, 2);
  const std::size_t size = lua_objlen(L, 2);
  if (EndsWithAlias(key, size)) {
    const Utf8String name = AliasedName(key);
    lua_pushstring(L, name.GetBuffer());
  } else {
    lua_pushvalue(L, 2);
  }
  lua_pushvalue(L, -1);
  lua_pushcclosure(L, &CallGlobalFunction, 1);
  lua_rawset(L, 1);
  return 0;
}

}  // namespace ScriptGlobals

}  // namespace Component::Lua::GameEngine
