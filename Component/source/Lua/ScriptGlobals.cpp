#include "Component/source/Lua/ScriptGlobals.h"

#include <cstdio>
#include <new>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LpbLoader.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/RunLevelStore.h"
#include "Component/source/Lua/TentativeHandle.h"
#include "Component/source/Lua/WorkDeclarationSource.h"

namespace Component::Lua::GameEngine {

namespace {
constexpr char kByteCodeMark = '\033';
constexpr const char kByteCodeRefused[] = "byte code is not accepted";
constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr int kFileBlockBytes = 4096;
constexpr double kLoopIntervalLimit = 9223372036854775808.0;

LuaGameEngineImpl* EngineOf(lua_State* L) {
  return LuaState(L).GetEngine();
}

// Loads text only; leaves the function, or nil and a message.
int LoadText(lua_State* L, const char* bytes, std::size_t size, const char* name) {
  if (size > 0 && bytes[0] == kByteCodeMark) {
    lua_pushnil(L);
    lua_pushstring(L, kByteCodeRefused);
    return 2;
  }
  if (luaL_loadbuffer(L, bytes, size, name) != 0) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  return 1;
}

// Reads the whole file into a Lua string on the stack; false with a message
// there when it cannot be read.
bool ReadFileText(lua_State* L, const char* fileName) {
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) {
    lua_pushfstring(L, "cannot open %s", fileName);
    return false;
  }
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  char block[kFileBlockBytes];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) luaL_addlstring(&buffer, block, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  luaL_pushresult(&buffer);
  if (failed) {
    lua_pop(L, 1);
    lua_pushfstring(L, "cannot read %s", fileName);
    return false;
  }
  return true;
}

int LoadNamedFile(lua_State* L, const char* fileName) {
  if (!ReadFileText(L, fileName)) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  std::size_t size = 0;
  const char* text = lua_tolstring(L, -1, &size);
  lua_pushfstring(L, "@%s", fileName);
  const int results = LoadText(L, text, size, lua_tostring(L, -1));
  // [text, name, results...] -> [results...]
  lua_remove(L, -results - 1);
  lua_remove(L, -results - 1);
  return results;
}
// Pushes prefix + the argument's text (a string or number at the index; 0:
// none) + line feed + trace, for the caller to raise. False, nothing
// pushed, without an engine.
bool PushRaisedText(lua_State* L, const char* prefix, int index) {
  LuaGameEngineImpl* engine = EngineOf(L);
  if (!engine || !engine->GetThreadManager()) return false;
  engine->GetThreadManager()->SetCurrentThreadByState(LuaState(L));
  Yorb::Misc::Utf8String text(prefix);
  const int type = index > 0 && index <= lua_gettop(L) ? lua_type(L, index) : LUA_TNONE;
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    lua_pushvalue(L, index);
    text += lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  engine->GetErrorHandler().PushScriptErrorText(L, text);
  return true;
}

// The engine's name for the kind of the value at index 1.
const char* EngineTypeName(lua_State* L) {
  LuaGameEngineImpl* engine = EngineOf(L);
  if (engine && lua_istable(L, 1)) {
    LuaState state(L);
    if (ControlInstance* instance = engine->ToControlInstance(state, 1)) {
      switch (instance->GetKind()) {
        case ControlKind::Module:
          return "module";
        case ControlKind::Class:
          return "class";
        default:
          return "actor";
      }
    }
  }
  if (engine && engine->GetHandlePool() && lua_type(L, 1) == LUA_TUSERDATA &&
      lua_objlen(L, 1) == sizeof(TentativeHandle)) {
    const auto* handle = static_cast<const TentativeHandle*>(lua_touserdata(L, 1));
    if (engine->GetHandlePool()->IsHandleBlock(handle->id)) return "member";
  }
  return lua_typename(L, lua_type(L, 1));
}
}  // namespace

namespace {

// Element i of the declaration table at index 3 (raw read) into text: a
// string, or with stringOnly clear also a number. False otherwise.
bool ElementText(lua_State* L, int i, bool stringOnly, std::string& text) {
  lua_rawgeti(L, 3, i);
  const bool usable = stringOnly ? lua_type(L, -1) == LUA_TSTRING : lua_isstring(L, -1) != 0;
  if (usable) {
    std::size_t size = 0;
    const char* bytes = lua_tolstring(L, -1, &size);
    text.assign(bytes, size);
  }
  lua_pop(L, 1);
  return usable;
}

// Builds the entry of the declaration table at index 3 and stores it under
// name. False when memory ran out.
bool RecordRunLevel(lua_State* L, RunLevelStore& store, const char* name) {
  try {
    RunLevelEntry entry;
    ElementText(L, 1, false, entry.level);
    ElementText(L, 2, true, entry.mode);
    entry.isOverride = entry.mode == "_override" ? 1 : 0;
    if (!ElementText(L, 3, true, entry.authority)) entry.authority = "programmer";
    lua_rawgeti(L, 3, 4);
    entry.checkFlag = lua_isboolean(L, -1) && lua_toboolean(L, -1) ? 1 : 0;
    lua_pop(L, 1);
    store.Declare(name, entry);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

RunLevelStore* RunLevelsOf(lua_State* L) {
  lua_pushlightuserdata(L, reinterpret_cast<void*>(LuaGameEngineImpl::kRunLevelKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto** slot = static_cast<RunLevelStore**>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return slot ? *slot : nullptr;
}

namespace ScriptGlobals {

int Panic(lua_State* L) {
  LuaGameEngineImpl* engine = EngineOf(L);
  const char* text = lua_tostring(L, -1);
  if (engine) engine->GetErrorHandler().ReportPanic(Yorb::Misc::Utf8String(text ? text : "panic"));
  return 0;
}

// The loader's answer for a script's require; the work runs here so that
// the C function below holds nothing with a destructor when it waits.
static int RequireStep(lua_State* L) {
  LuaGameEngineImpl* engine = EngineOf(L);
  LpbLoader* loader = engine ? engine->GetLoader() : nullptr;
  size_t length = 0;
  const char* name = lua_tolstring(L, 1, &length);
  if (!loader || !name) return LpbLoader::kNothingToLoad;
  void* token = lua_islightuserdata(L, 2) ? lua_touserdata(L, 2) : nullptr;
  ExecuteScriptListenerInterface* listener = loader->ListenerOf(token);
  const int result = loader->Require(LuaState(L), Yorb::Misc::Utf8String(name, static_cast<int>(length)),
                                     listener, lua_toboolean(L, 3) != 0);
  if (result == LpbLoader::kNothingToLoad && token) loader->DropToken(token);
  return result;
}

static void LoadStep(lua_State* L) {
  LuaGameEngineImpl* engine = EngineOf(L);
  LpbLoader* loader = engine ? engine->GetLoader() : nullptr;
  size_t length = 0;
  const char* name = lua_tolstring(L, 1, &length);
  if (!loader || !name) return;
  void* token = lua_islightuserdata(L, 2) ? lua_touserdata(L, 2) : nullptr;
  loader->LoadAndRun(LuaState(L), Yorb::Misc::Utf8String(name, static_cast<int>(length)),
                     loader->ListenerOf(token));
  if (token) loader->DropToken(token);
}

int Require(lua_State* L) {
  const int result = RequireStep(L);
  if (result == LpbLoader::kSuspend) return LuaThread::SuspendForWait(L);
  lua_pushboolean(L, result == LpbLoader::kCompileNow);
  return 1;
}

int LoadModule(lua_State* L) {
  LoadStep(L);
  return 0;
}

int RequireEnd(lua_State*) {
  return 0;
}

namespace {
// Whether the value at index is a number equal to its truncation.
bool IsIntegralWorkPosition(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  const lua_Number n = lua_tonumber(L, index);
  return n == static_cast<lua_Number>(static_cast<long long>(n));
}

// Reads t[key] of the value on top through its metamethods and replaces it.
void ReadWorkField(lua_State* L, int key) {
  lua_pushvalue(L, key);
  lua_gettable(L, -2);
  lua_remove(L, -2);
}
}  // namespace

// __lge_getWork(control, className, name [, indexed [, key [, member]]]):
// one value read through the work object's own script value, so positions
// stay 1-based as in scripts and every check of a script read applies.
int GetWork(lua_State* L) {
  lua_settop(L, 6);
  LuaGameEngineImpl* engine = EngineOf(L);
  ControlInstance* record = nullptr;
  if (engine) {
    LuaState state(L);
    record = engine->ToControlInstance(state, 1);
  }
  WorkDeclarationSource* source = engine ? engine->GetWorkDeclarationSource() : nullptr;
  if (!record || !source || lua_type(L, 2) != LUA_TSTRING || lua_type(L, 3) != LUA_TSTRING) {
    lua_pushnil(L);
    return 1;
  }
  const IndividualIndex index = record->GetIndex();
  const bool pushed =
      source->PushWorkObject(L, index, engine->Intern(Yorb::Misc::Utf8String(lua_tostring(L, 2))));
  if (!pushed) {
    lua_pushnil(L);
    return 1;
  }
  ReadWorkField(L, 3);
  const bool indexed = lua_toboolean(L, 4) != 0;
  if (IsIntegralWorkPosition(L, 5)) {
    ReadWorkField(L, 5);
    if (indexed && lua_type(L, 6) == LUA_TSTRING) ReadWorkField(L, 6);
  } else if (indexed && lua_type(L, 5) == LUA_TSTRING) {
    ReadWorkField(L, 5);
  }
  return 1;
}

int ProtectedCall(lua_State* L) {
  luaL_checkany(L, 1);
  LuaGameEngineImpl* engine = EngineOf(L);
  LuaThread* thread = nullptr;
  if (engine && engine->GetThreadManager()) thread = engine->GetThreadManager()->FindThread(LuaState(L));
  if (thread) thread->GetCalls().MarkTopBoundary();
  const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
  lua_pushboolean(L, status == 0);
  lua_insert(L, 1);
  if (thread) thread->UnwindToProtectedCall();
  return lua_gettop(L);
}

int Assert(lua_State* L) {
  const int n = lua_gettop(L);
  if (n == 0) return n;
  if (!lua_isnil(L, 1) && !(lua_isboolean(L, 1) && !lua_toboolean(L, 1))) return n;
  if (!PushRaisedText(L, "Assert!! ", 2)) lua_pushstring(L, "Assert!! ");
  LuaState::RaiseErrorOn(L);
}

int Error(lua_State* L) {
  if (!PushRaisedText(L, "Error!! ", 1)) lua_pushstring(L, "Error!! ");
  LuaState::RaiseErrorOn(L);
}

int Type(lua_State* L) {
  if (lua_gettop(L) == 0) {
    if (!PushRaisedText(L, "bad argument #1 to 'type'", 0)) lua_pushstring(L, "bad argument #1 to 'type'");
    LuaState::RaiseErrorOn(L);
  }
  lua_pushstring(L, EngineTypeName(L));
  return 1;
}

int Clock(lua_State* L) {
  LuaGameEngineImpl* engine = EngineOf(L);
  const std::uint64_t now = engine ? engine->GetClock().Microseconds() : 0;
  const std::uint64_t start = engine ? engine->GetClockStart() : 0;
  const std::uint64_t counted = lua_gettop(L) == 1 ? now : (now >= start ? now - start : 0);
  lua_pushnumber(L, static_cast<double>(counted) / kMicrosecondsPerSecond);
  return 1;
}

int SetLoopInterval(lua_State* L) {
  LuaGameEngineImpl* engine = EngineOf(L);
  LuaState state(L);
  ControlInstance* instance = engine ? engine->ToControlInstance(state, 1) : nullptr;
  if (!instance) return 0;
  const int top = lua_gettop(L);
  for (int i = 2; i <= top; ++i) {
    // Truncated toward zero, low 16 bits kept: 70000 gives 4464.
    const double value = lua_tonumber(L, i);
    const bool inRange = value > -kLoopIntervalLimit && value < kLoopIntervalLimit;
    const auto truncated = inRange ? static_cast<std::int64_t>(value) : 0;
    instance->AddLoopInterval(static_cast<std::uint16_t>(static_cast<std::uint64_t>(truncated) & 0xFFFFu));
  }
  return 0;
}

int GetIndividualIndex(lua_State* L) {
  lua_pushnil(L);
  return 1;
}

int LoadString(lua_State* L) {
  std::size_t size = 0;
  const char* text = luaL_checklstring(L, 1, &size);
  const char* name = luaL_optstring(L, 2, text);
  return LoadText(L, text, size, name);
}

int LoadFromReader(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  const char* name = luaL_optstring(L, 2, "=(load)");
  lua_settop(L, 2);
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  while (true) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    if (!lua_isstring(L, -1)) {
      lua_pop(L, 1);
      luaL_pushresult(&buffer);
      lua_pushnil(L);
      lua_pushstring(L, "reader function must return a string");
      return 2;
    }
    luaL_addvalue(&buffer);
  }
  luaL_pushresult(&buffer);
  std::size_t size = 0;
  const char* text = lua_tolstring(L, -1, &size);
  return LoadText(L, text, size, name);
}

int LoadFile(lua_State* L) {
  return LoadNamedFile(L, luaL_checkstring(L, 1));
}

int DoFile(lua_State* L) {
  const char* fileName = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  if (LoadNamedFile(L, fileName) != 1) lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - 1;
}

int DeclareRunLevel(lua_State* L) {
  lua_settop(L, 3);
  RunLevelStore* store = RunLevelsOf(L);
  const char* name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
  // Only a table declares a run level; anything else has no elements to
  // read and is dropped. The table itself stays empty either way, so a
  // second declaration of a name reaches this function too.
  if (!store || !name || !lua_istable(L, 3)) return 0;
  if (!RecordRunLevel(L, *store, name)) {
    lua_pushstring(L, "not enough memory");
    lua_error(L);
  }
  return 0;
}

int CollectRunLevels(lua_State* L) {
  auto** slot = static_cast<RunLevelStore**>(lua_touserdata(L, 1));
  if (slot && *slot) {
    delete *slot;
    *slot = nullptr;
  }
  return 0;
}

}  // namespace ScriptGlobals

}  // namespace Component::Lua::GameEngine
