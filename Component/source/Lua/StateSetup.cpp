#include <cstring>
#include <memory>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/RunLevelStore.h"
#include "Component/source/Lua/ScriptGlobals.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
// The first text every state runs: the engine's require over its module
// loader, the fallbacks the control metamethods hand out, and no
// collectgarbage for scripts.
constexpr const char kBootstrapText[] =
    "require = nil\n"
    "function require(filename, listener)\n"
    "  if _luaGameEngineRequire(filename, listener, true) == true then\n"
    "    _luaGameEngineLoad(filename, listener)\n"
    "  end\n"
    "  _luaGameEngineRequireEnd()\n"
    "end\n"
    "function __lge_isAlive()\n"
    "  return false\n"
    "end\n"
    "function __lge_returnNil()\n"
    "  return nil\n"
    "end\n"
    "collectgarbage = nil";

// The root record's control: no methods, no limits, ignores everything.
class NilControl final : public LuaControlBase {
 public:
  void RegisterMethods(const RegistrationContext&) override {}
  LuaObject* CreateInstance() override { return nullptr; }
  void OnRegistered(LuaGameEngine, const IndividualIndex&) override {}
};

void* SetupKeyOf(std::uintptr_t key) {
  return reinterpret_cast<void*>(key);
}

void SetGlobalFunction(lua_State* L, const char* name, lua_CFunction function) {
  lua_pushstring(L, name);
  lua_pushcfunction(L, function);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

void SetGlobalClosure(lua_State* L, const char* name, lua_CFunction function) {
  // The upvalue is the value on top of the stack.
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_pushcclosure(L, function, 1);
  lua_rawset(L, LUA_GLOBALSINDEX);
}
}  // namespace

const char* BootstrapText() {
  return kBootstrapText;
}

std::size_t BootstrapTextBytes() {
  return sizeof kBootstrapText - 1;
}

void LuaGameEngineImpl::BuildState() {
  errorHandler_->ClearPendingError();
  closing_ = 0;
  // Every table is new: misses kept of the old state's are void, and no
  // script holds a metatable of the new one yet.
  NoteMemberChange();
  missesKept_ = true;
  LuaState& state = stateOwner_->Get();
  lua_State* L = state.Get();
  state.AtPanic(&ScriptGlobals::Panic);

  for (std::uintptr_t key = static_cast<std::uintptr_t>(ControlKind::Class); key <= kThreadTableKey; ++key) {
    lua_pushlightuserdata(L, SetupKeyOf(key));
    lua_createtable(L, 0, 0);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }

  lua_pushlightuserdata(L, SetupKeyOf(kThreadTableKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_State* main = lua_newthread(L);
  lua_pushlightuserdata(L, SetupKeyOf(kEngineKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_pop(L, 1);
  lua_State* worker = lua_newthread(main);
  lua_xmove(main, L, 1);
  lua_pushlightuserdata(L, &mainThread_);
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_pop(L, 2);
  mainThread_ = LuaState(main);
  workerThread_ = LuaState(worker);

  mainThread_.SetEngine(this);
  lua_pushlightuserdata(main, SetupKeyOf(kLoopFunctionKey));
  lua_pushstring(main, kDefaultLoopFunction);
  // Every loop call reads the name: a reference reaches it by index.
  lua_pushvalue(main, -1);
  loopNameRef_ = luaL_ref(main, LUA_REGISTRYINDEX);
  lua_rawset(main, LUA_REGISTRYINDEX);

  const struct {
    const char* name;
    lua_CFunction function;
  } metamethods[] = {{"__index", &ScriptGlobals::IndexMember},
                     {"__newindex", &ScriptGlobals::AssignMember},
                     {"__eq", &ScriptGlobals::CompareControls},
                     {"__gc", &ScriptGlobals::CollectCell}};
  for (const auto& entry : metamethods) {
    lua_pushstring(main, entry.name);
    lua_pushcfunction(main, entry.function);
    lua_rawset(main, LUA_REGISTRYINDEX);
  }

  // The new manager and index table replace the old ones; exactly one of
  // each is left however often the state is built.
  auto manager = std::make_unique<LuaThreadManager>(mainThread_, workerThread_, this);
  threadManager_ = std::move(manager);
  indexTable_ = std::make_unique<IndividualIndexTable>();

  luaL_openlibs(main);

  ControlCell* cell = NewInstanceTable(mainThread_, ControlKind::Class);
  lua_pop(main, 1);
  rootInstance_ = new ControlInstance(new NilControl, cell, InternedString(), false);
  registry_.Add(rootInstance_);
  if (LuaControlBase* control = rootInstance_->GetControl()) {
    control->RegisterMethods(RegistrationContext{GetFacade(), rootInstance_});
  }
  rootInstance_->SetDormant(true);
  rootInstance_->SetKindGlobalControl();

  updateList_.clear();
  pendingLoopList_.clear();
  heldIndexes_.clear();
  loopScheduler_.Clear();
  timers_->Clear();

  mainThread_.LoadBuffer(kBootstrapText, BootstrapTextBytes(), Utf8String());
  mainThread_.PCall(0, 0);

  InstallGlobals(mainThread_);
  errorHandler_->SetThreadView(threadManager_.get());
}

void LuaGameEngineImpl::InstallGlobals(LuaState& state) {
  lua_State* L = state.Get();
  const int top = lua_gettop(L);
  lua_pushlightuserdata(L, nullptr);
  SetGlobalClosure(L, "_luaGameEngineRequire", &ScriptGlobals::Require);
  lua_pushlightuserdata(L, nullptr);
  SetGlobalClosure(L, "_luaGameEngineLoad", &ScriptGlobals::LoadModule);
  SetGlobalFunction(L, "_luaGameEngineRequireEnd", &ScriptGlobals::RequireEnd);
  lua_pushnil(L);
  SetGlobalClosure(L, "__lge_getWork", &ScriptGlobals::GetWork);
  SetGlobalFunction(L, "assert", &ScriptGlobals::Assert);
  SetGlobalFunction(L, "error", &ScriptGlobals::Error);
  SetGlobalFunction(L, "type", &ScriptGlobals::Type);
  lua_pushstring(L, "_pcall");
  lua_pushstring(L, "pcall");
  lua_rawget(L, LUA_GLOBALSINDEX);
  lua_rawset(L, LUA_GLOBALSINDEX);
  SetGlobalFunction(L, "pcall", &ScriptGlobals::ProtectedCall);
  lua_pushstring(L, "_time");
  lua_pushcfunction(L, &ScriptGlobals::Clock);
  lua_pushstring(L, "_clock");
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
  lua_rawset(L, LUA_GLOBALSINDEX);
  SetGlobalFunction(L, "__lge_setLoopInterval", &ScriptGlobals::SetLoopInterval);
  SetGlobalFunction(L, "__lge_getIndividualIndex", &ScriptGlobals::GetIndividualIndex);
  // Chunks come from text only: the library runs byte code unverified.
  SetGlobalFunction(L, "load", &ScriptGlobals::LoadFromReader);
  SetGlobalFunction(L, "loadstring", &ScriptGlobals::LoadString);
  SetGlobalFunction(L, "loadfile", &ScriptGlobals::LoadFile);
  SetGlobalFunction(L, "dofile", &ScriptGlobals::DoFile);
  // The raw store and the metatable access of both libraries, watched for
  // members that come into control tables past their __newindex.
  SetGlobalFunction(L, "rawset", &ScriptGlobals::RawSet);
  SetGlobalFunction(L, "getmetatable", &ScriptGlobals::GetMetatable);
  SetGlobalFunction(L, "setmetatable", &ScriptGlobals::SetMetatable);
  lua_pushstring(L, "debug");
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (lua_istable(L, -1)) {
    const struct {
      const char* name;
      lua_CFunction function;
    } debugFunctions[] = {{"getmetatable", &ScriptGlobals::DebugGetMetatable},
                          {"setmetatable", &ScriptGlobals::DebugSetMetatable},
                          {"getregistry", &ScriptGlobals::DebugGetRegistry}};
    for (const auto& entry : debugFunctions) {
      lua_pushstring(L, entry.name);
      lua_pushcfunction(L, entry.function);
      lua_rawset(L, -3);
    }
  }
  lua_pop(L, 1);

  // Only assignments to globals are watched; reading an undefined global
  // gives nil as usual.
  lua_createtable(L, 0, 1);
  lua_pushstring(L, "__newindex");
  lua_pushcfunction(L, &ScriptGlobals::AssignGlobal);
  lua_rawset(L, -3);
  lua_setmetatable(L, LUA_GLOBALSINDEX);

  lua_pushstring(L, "_lge_runlevels");
  lua_createtable(L, 0, 0);
  lua_createtable(L, 0, 1);
  lua_pushstring(L, "__newindex");
  lua_pushcfunction(L, &ScriptGlobals::DeclareRunLevel);
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);

  lua_pushlightuserdata(L, SetupKeyOf(kRunLevelKey));
  auto** slot = static_cast<RunLevelStore**>(lua_newuserdata(L, sizeof(RunLevelStore*)));
  *slot = nullptr;
  lua_createtable(L, 0, 1);
  lua_pushstring(L, "__gc");
  lua_pushcfunction(L, &ScriptGlobals::CollectRunLevels);
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  *slot = new RunLevelStore;
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_settop(L, top);
}

}  // namespace Component::Lua::GameEngine
