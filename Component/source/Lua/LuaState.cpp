#include "Component/source/Lua/LuaState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Component/source/Lua/ChunkStrip.h"
#include "Component/source/Lua/CoroutineRun.h"
#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/MemoryAllocator.h"
#include "Component/source/Lua/ScriptContainer.h"

static_assert(Component::Lua::GameEngine::LuaState::kHookCount == LUA_MASKCOUNT);

namespace Component::Lua::GameEngine {

namespace {
constexpr std::size_t kDumpReserveBytes = 0xFFFF;
constexpr const char kEmptyFunctionText[] = "function emptyfunction()\nend\n";
constexpr const char kEmptyFunctionName[] = "emptyfunction";
constexpr double kInt64Limit = 9223372036854775808.0;

// The state's allocation function on the process heap: new blocks are
// zero-filled and a shrink keeps the block as it is.
void* HeapAllocate(void*, void* block, std::size_t oldSize, std::size_t newSize) {
  if (newSize == 0) {
    std::free(block);
    return nullptr;
  }
  if (!block) return std::calloc(1, newSize);
  if (newSize <= oldSize) return block;
  void* fresh = std::calloc(1, newSize);
  if (!fresh) return nullptr;
  std::memcpy(fresh, block, oldSize);
  std::free(block);
  return fresh;
}

// Forwards to the engine's allocator. Its out-of-memory exception ends
// here: Lua turns the null answer into its memory error, and no C++
// exception unwinds through the library's frames.
void* ForwardAllocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize) {
  try {
    return static_cast<MemoryAllocatorInterface*>(ud)->Reallocate(block, oldSize, newSize);
  } catch (...) {
    return nullptr;
  }
}

int AppendDump(lua_State*, const void* bytes, std::size_t size, void* ud) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(ud);
  try {
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    out->insert(out->end(), b, b + size);
  } catch (...) {
    return 1;
  }
  return 0;
}

std::vector<std::uint8_t>& EmptyDump() {
  static std::vector<std::uint8_t> dump;
  return dump;
}

std::mutex& EmptyDumpLock() {
  static std::mutex lock;
  return lock;
}

// Builds the stripped dump of a function with an empty body, once per process.
void RegisterEmptyFunction(LuaState& state) {
  const std::lock_guard<std::mutex> hold(EmptyDumpLock());
  if (!EmptyDump().empty()) return;
  state.LoadBuffer(kEmptyFunctionText, sizeof kEmptyFunctionText - 1, "dummy.lua");
  state.Call(0, 0);
  state.PushCString(kEmptyFunctionName);
  state.PushValue(-1);
  state.RawGetGlobal();
  std::vector<std::uint8_t> dump;
  state.DumpFunction(dump);
  state.Pop(1);
  state.PushNil();
  state.RawSetGlobal();
  EmptyDump() = std::move(dump);
}

}  // namespace

FiberPool::Lent::Lent() : fiber(LuaState::kThreadStackBytes, &Go, this) {}

std::unique_ptr<FiberPool::Lent> FiberPool::MakeLent() {
  auto lent = std::make_unique<Lent>();
  if (!lent->fiber.IsValid()) return nullptr;
  return lent;
}

void FiberPool::Lent::Go(void* self) {
  auto* lent = static_cast<Lent*>(self);
  if (lent->task != nullptr) [[unlikely]] {
    lent->task(lent->taskArgument);
    return;
  }
  lent->run->Execute();
}

namespace {

// Registry key of the fiber pool's holder.
const char kFiberPoolKey = 0;

int CollectFiberPool(lua_State* L) {
  auto* holder = static_cast<std::shared_ptr<FiberPool>*>(lua_touserdata(L, 1));
  if (holder) holder->~shared_ptr<FiberPool>();
  return 0;
}

// The state's fiber pool, made on first use.
std::shared_ptr<FiberPool> PoolOf(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kFiberPoolKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* holder = static_cast<std::shared_ptr<FiberPool>*>(lua_touserdata(L, -1));
  lua_settop(L, -2);
  if (holder) return *holder;
  auto pool = std::make_shared<FiberPool>();
  lua_pushlightuserdata(L, const_cast<char*>(&kFiberPoolKey));
  holder = static_cast<std::shared_ptr<FiberPool>*>(lua_newuserdata(L, sizeof(std::shared_ptr<FiberPool>)));
  new (holder) std::shared_ptr<FiberPool>(pool);
  lua_createtable(L, 0, 1);
  lua_pushstring(L, "__gc");
  lua_pushcfunction(L, &CollectFiberPool);
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return pool;
}
}  // namespace

namespace {
// Registry keys of the weak table thread -> run and of the runs' metatable.
const char kRunTableKey = 0;
const char kRunMetatableKey = 0;

int CollectRun(lua_State* L) {
  auto** slot = static_cast<CoroutineRun**>(lua_touserdata(L, 1));
  if (slot && *slot) {
    delete *slot;
    *slot = nullptr;
  }
  return 0;
}

// The run of the thread; made on first use when create is set.
CoroutineRun* RunOf(lua_State* L, bool create) {
  lua_pushlightuserdata(L, const_cast<char*>(&kRunTableKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_isnil(L, -1)) {
    lua_settop(L, -2);
    if (!create) return nullptr;
    lua_createtable(L, 0, 0);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, "k");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<char*>(&kRunTableKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  lua_pushthread(L);
  lua_rawget(L, -2);
  auto** slot = static_cast<CoroutineRun**>(lua_touserdata(L, -1));
  CoroutineRun* run = slot ? *slot : nullptr;
  lua_settop(L, -2);
  if (run || !create) {
    lua_settop(L, -2);
    return run;
  }
  auto owned = std::make_unique<CoroutineRun>(L, PoolOf(L));
  lua_pushthread(L);
  slot = static_cast<CoroutineRun**>(lua_newuserdata(L, sizeof(CoroutineRun*)));
  *slot = nullptr;
  lua_pushlightuserdata(L, const_cast<char*>(&kRunMetatableKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_isnil(L, -1)) {
    lua_settop(L, -2);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, &CollectRun);
    lua_rawset(L, -3);
    lua_pushlightuserdata(L, const_cast<char*>(&kRunMetatableKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  lua_setmetatable(L, -2);
  *slot = owned.release();
  lua_rawset(L, -3);
  lua_settop(L, -2);
  return *slot;
}
constexpr const char kTerminatedText[] = "script thread terminated";

// Raises again at every instruction while a terminated run unwinds, so a
// protected call inside the script cannot stop the unwinding.
void RaiseWhileUnwinding(lua_State* L, lua_Debug*) {
  lua_pushstring(L, kTerminatedText);
  lua_error(L);
}
}  // namespace

LuaState::LuaState(bool create) : owns_(create ? 1 : 0) {
  if (create) Setup(nullptr);
}

LuaState::LuaState(MemoryAllocatorInterface* allocator) : owns_(allocator ? 1 : 0) {
  if (allocator) Setup(allocator);
}

LuaState& LuaState::operator=(const LuaState& other) {
  if (this == &other) return *this;
  if (owns_ && state_) lua_close(state_);
  state_ = other.state_;
  owns_ = 0;
  return *this;
}

void LuaState::Close() {
  lua_close(state_);
}

void LuaState::Setup(MemoryAllocatorInterface* allocator) {
  state_ = allocator ? lua_newstate(ForwardAllocate, allocator) : luaL_newstate();
  if (!state_) {
    owns_ = 0;
    throw MemoryErrorException("memory error");
  }
  if (allocator) {
    lua_setallocf(state_, ForwardAllocate, allocator);
  } else {
    lua_setallocf(state_, HeapAllocate, nullptr);
  }
  lua_gc(state_, LUA_GCSETPAUSE, kCollectorPause);
  lua_gc(state_, LUA_GCSETSTEPMUL, kCollectorStepMultiplier);
  try {
    RegisterEmptyFunction(*this);
  } catch (...) {
    lua_close(state_);
    state_ = nullptr;
    owns_ = 0;
    throw;
  }
}

int LuaState::EmptyFunction(lua_State*) {
  return 0;
}

const std::vector<std::uint8_t>& LuaState::GetEmptyFunctionDump() {
  return EmptyDump();
}

bool LuaState::SkipEmptyCall(int nargs) {
  if (lua_tocfunction(state_, -(nargs + 1)) != &EmptyFunction) return false;
  lua_settop(state_, -(nargs + 1) - 1);
  return true;
}

void LuaState::ThrowFor(int status) {
  const char* fallback = nullptr;
  switch (status) {
    case LUA_ERRRUN:
      fallback = "runtime error";
      break;
    case LUA_ERRMEM:
      fallback = "memory error";
      break;
    case LUA_ERRERR:
      fallback = "err error";
      break;
    default:
      return;
  }
  Yorb::Misc::Utf8String message(fallback);
  if (lua_isstring(state_, -1)) {
    std::size_t length = 0;
    const char* text = lua_tolstring(state_, -1, &length);
    message.AssignBytes(text, static_cast<std::uint32_t>(length));
    lua_settop(state_, -2);
  }
  switch (status) {
    case LUA_ERRRUN:
      throw RuntimeErrorException(message);
    case LUA_ERRMEM:
      throw MemoryErrorException(message);
    default:
      throw ErrorHandlingErrorException(message);
  }
}

void LuaState::Call(int nargs, int nresults) {
  if (SkipEmptyCall(nargs)) return;
  lua_call(state_, nargs, nresults);
}

void LuaState::PCall(int nargs, int nresults) {
  if (SkipEmptyCall(nargs)) return;
  ThrowFor(lua_pcall(state_, nargs, nresults, 0));
}

void LuaState::Resume(int nargs) {
  CoroutineRun* run = RunOf(state_, true);
  // Only a new run has a function below its arguments; below a resumed
  // wait's results lie the waiting call's own values.
  if (!run->yielded && SkipEmptyCall(nargs)) return;
  ResumeOn(run, nargs);
}

std::shared_ptr<FiberPool> LuaState::GetFiberPool() const {
  return PoolOf(state_);
}

CoroutineRun* LuaState::GetRun(bool create) const {
  return RunOf(state_, create);
}

bool LuaState::IsRunWaiting(const CoroutineRun* run) {
  return run && run->yielded;
}

const bool* LuaState::WaitFlagOf(const CoroutineRun* run) {
  return &run->yielded;
}

bool LuaState::HasRunFailed(const CoroutineRun* run) {
  return run && run->status != 0;
}

void LuaState::RefuseResume(int nargs, bool running) {
  lua_settop(state_, -(nargs + 1) - 1);
  if (running) throw RuntimeErrorException(Yorb::Misc::Utf8String("cannot resume a running coroutine"));
  throw MemoryErrorException(Yorb::Misc::Utf8String("memory error"));
}

void LuaState::FailRun(int status) {
  NoteErrorMarkOn(state_);
  lua_pushlightuserdata(state_, state_);
  lua_pushboolean(state_, 1);
  lua_rawset(state_, LUA_REGISTRYINDEX);
  ThrowFor(status);
}

void LuaState::LoadChunk(const char* bytes, std::size_t size, const Yorb::Misc::Utf8String& name) {
  Yorb::Misc::Utf8String chunkName("@");
  chunkName += name;
  const int status = luaL_loadbuffer(state_, bytes, size, chunkName.GetBuffer());
  if (status == LUA_ERRSYNTAX) throw SyntaxErrorException(Yorb::Misc::Utf8String(lua_tostring(state_, -1)));
  if (status == LUA_ERRMEM) throw MemoryErrorException(Yorb::Misc::Utf8String("memory error"));
}

int LuaState::LoadBuffer(const void* bytes, std::size_t size, const Yorb::Misc::Utf8String& name) {
  ScriptChunk chunk;
  const ContainerResult result = UnwrapScriptContainer(bytes, size, chunk);
  if (result != ContainerResult::Ok) {
    lua_pushstring(state_, DescribeContainerResult(result));
    throw SyntaxErrorException(Yorb::Misc::Utf8String(DescribeContainerResult(result)));
  }
  if (IsBinaryChunk(chunk.bytes, chunk.size)) {
    constexpr const char kRefused[] = "byte code is not accepted from script files";
    lua_pushstring(state_, kRefused);
    throw SyntaxErrorException(Yorb::Misc::Utf8String(kRefused));
  }
  LoadChunk(chunk.bytes, chunk.size, name);
  return chunk.headerValue;
}

void LuaState::LoadOwnDump(const std::vector<std::uint8_t>& dump, const Yorb::Misc::Utf8String& name) {
  LoadChunk(reinterpret_cast<const char*>(dump.data()), dump.size(), name);
}

void LuaState::LoadFile(const char* fileName) {
  std::vector<char> bytes;
  std::FILE* file = std::fopen(fileName, "rb");
  bool ok = file != nullptr;
  if (ok) {
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + n);
    ok = std::ferror(file) == 0;
    std::fclose(file);
  }
  if (!ok) {
    lua_pushfstring(state_, "cannot read %s", fileName);
    throw FileErrorException(Yorb::Misc::Utf8String(lua_tostring(state_, -1)));
  }
  LoadBuffer(bytes.data(), bytes.size(), Yorb::Misc::Utf8String(fileName));
}

int LuaState::DumpFunction(std::vector<std::uint8_t>& out) {
  out.clear();
  std::vector<std::uint8_t> full;
  full.reserve(kDumpReserveBytes);
  const int status = lua_dump(state_, AppendDump, &full);
  if (status != 0) return status;
  out.reserve(kDumpReserveBytes);
  return StripChunk(full, out) ? 0 : 1;
}

bool LuaState::IsEmptyFunction() {
  std::vector<std::uint8_t> dump;
  if (DumpFunction(dump) != 0) return false;
  return dump.size() == EmptyDump().size();
}

LuaState LuaState::NewThread() {
  return LuaState(lua_newthread(state_));
}

int LuaState::Yield() {
  return YieldOn(state_);
}

int LuaState::YieldOn(lua_State* L) {
  return YieldRun(L, RunOf(L, false));
}

void LuaState::RaiseTermination(lua_State* L) {
  lua_sethook(L, &RaiseWhileUnwinding, LUA_MASKCOUNT, 1);
  lua_pushstring(L, kTerminatedText);
  lua_error(L);
  std::abort();  // lua_error does not return
}

bool LuaState::IsWaitingOnFiber() const {
  const CoroutineRun* run = RunOf(state_, false);
  return run && run->yielded;
}

bool LuaState::IsOnFiber() const {
  const CoroutineRun* run = RunOf(state_, false);
  return run && run->IsRunning();
}

void LuaState::ResumeUnwinding() {
  ResumeUnwindingRun(RunOf(state_, false));
}

void LuaState::ResumeUnwindingRun(CoroutineRun* run) {
  if (!run || !run->yielded || run->IsRunning()) return;
  run->yielded = false;
  run->raise = true;
  run->resumeArgs = 0;
  run->SwitchIn();
  if (run->yielded) return;
  // The error value of the unwinding is the run's end, not a fault.
  if (run->status != 0) lua_settop(state_, -2);
}

bool LuaState::IsYielded() const {
  if (lua_status(state_) == LUA_YIELD) return true;
  const CoroutineRun* run = RunOf(state_, false);
  return run && run->yielded;
}

void LuaState::NoteErrorMarkOn(lua_State* L) {
  // The engine reads marks only once one was left on its state.
  if (LuaGameEngineImpl* engine = LuaState(L).GetEngine()) engine->NoteErrorMark();
}

void LuaState::RaiseErrorOn(lua_State* L) {
  NoteErrorMarkOn(L);
  lua_pushlightuserdata(L, L);
  lua_pushboolean(L, 1);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_error(L);
  std::abort();  // lua_error does not return
}

bool LuaState::IsInError() {
  const int status = lua_status(state_);
  if (status != 0 && status != LUA_YIELD) return true;
  lua_pushlightuserdata(state_, state_);
  lua_rawget(state_, LUA_REGISTRYINDEX);
  const bool marked = lua_isboolean(state_, -1) && lua_toboolean(state_, -1);
  lua_settop(state_, -2);
  return marked;
}

void LuaState::ClearError() {
  lua_pushlightuserdata(state_, state_);
  lua_pushnil(state_);
  lua_rawset(state_, LUA_REGISTRYINDEX);
}

void LuaState::SetEngine(LuaGameEngineImpl* engine) {
  lua_pushlightuserdata(state_, reinterpret_cast<void*>(kEngineKey));
  lua_pushlightuserdata(state_, engine);
  lua_rawset(state_, LUA_REGISTRYINDEX);
}

LuaGameEngineImpl* LuaState::GetEngine() const {
  lua_pushlightuserdata(state_, reinterpret_cast<void*>(kEngineKey));
  lua_rawget(state_, LUA_REGISTRYINDEX);
  auto* engine = static_cast<LuaGameEngineImpl*>(lua_touserdata(state_, -1));
  lua_settop(state_, -2);
  return engine;
}

void LuaState::Where(int level) {
  luaL_where(state_, level);
}

int LuaState::GetCurrentLine() const {
  lua_Debug ar;
  if (lua_getstack(state_, 1, &ar) == 0) return -2;
  lua_getinfo(state_, "l", &ar);
  return ar.currentline;
}

LuaState::FunctionSource LuaState::GetFunctionSource(const Yorb::Misc::Utf8String& className,
                                                     const Yorb::Misc::Utf8String& functionName) {
  FunctionSource result;
  const int top = lua_gettop(state_);
  PushString(className);
  lua_rawget(state_, LUA_GLOBALSINDEX);
  if (lua_istable(state_, -1)) {
    PushString(functionName);
    lua_gettable(state_, -2);
    if (lua_isfunction(state_, -1) && lua_getupvalue(state_, -1, 3) != nullptr &&
        lua_isfunction(state_, -1)) {
      lua_Debug ar;
      if (lua_getinfo(state_, ">S", &ar) != 0) {
        result.source.AssignCString(ar.short_src);
        result.line = ar.linedefined;
      }
    }
  }
  lua_settop(state_, top);
  return result;
}

bool LuaState::IsInteger(int index) const {
  if (lua_type(state_, index) != LUA_TNUMBER) return false;
  const double v = lua_tonumber(state_, index);
  if (!(v >= -kInt64Limit && v < kInt64Limit)) return false;
  return static_cast<double>(static_cast<std::int64_t>(v)) == v;
}

int LuaState::UpvalueIndex(int n) {
  return lua_upvalueindex(n);
}

void LuaState::OpenLibs() {
  luaL_openlibs(state_);
}
LuaState::CFunction LuaState::AtPanic(CFunction panic) {
  return lua_atpanic(state_, panic);
}
void LuaState::NewTable() {
  lua_createtable(state_, 0, 0);
}
void* LuaState::NewUserData(std::size_t size) {
  return lua_newuserdata(state_, size);
}
void LuaState::PushLightUserData(void* p) {
  lua_pushlightuserdata(state_, p);
}
void LuaState::PushNumber(double n) {
  lua_pushnumber(state_, n);
}
void LuaState::PushBoolean(bool b) {
  lua_pushboolean(state_, b ? 1 : 0);
}
void LuaState::PushString(const Yorb::Misc::Utf8String& s) {
  lua_pushlstring(state_, s.GetBuffer(), s.GetByteLength());
}
void LuaState::PushCString(const char* s) {
  lua_pushstring(state_, s);
}
void LuaState::PushValue(int index) {
  lua_pushvalue(state_, index);
}
void LuaState::PushNil() {
  lua_pushnil(state_);
}
void LuaState::PushCClosure(CFunction f, int n) {
  lua_pushcclosure(state_, f, n);
}
void LuaState::GetTable(int index) {
  lua_gettable(state_, index);
}
void LuaState::SetTable(int index) {
  lua_settable(state_, index);
}
void LuaState::RawGet(int index) {
  lua_rawget(state_, index);
}
void LuaState::RawSet(int index) {
  lua_rawset(state_, index);
}
void LuaState::RawGetI(int index, int n) {
  lua_rawgeti(state_, index, n);
}
void LuaState::RawGetRegistry() {
  lua_rawget(state_, LUA_REGISTRYINDEX);
}
void LuaState::RawSetRegistry() {
  lua_rawset(state_, LUA_REGISTRYINDEX);
}
void LuaState::RawGetGlobal() {
  lua_rawget(state_, LUA_GLOBALSINDEX);
}
void LuaState::RawSetGlobal() {
  lua_rawset(state_, LUA_GLOBALSINDEX);
}
void LuaState::SetGlobalsMetatable() {
  lua_setmetatable(state_, LUA_GLOBALSINDEX);
}
bool LuaState::GetMetatable(int index) {
  return lua_getmetatable(state_, index) != 0;
}
void LuaState::SetMetatable(int index) {
  lua_setmetatable(state_, index);
}
std::size_t LuaState::ObjLen(int index) const {
  return lua_objlen(state_, index);
}
bool LuaState::Next(int index) {
  return lua_next(state_, index) != 0;
}
int LuaState::GetTop() const {
  return lua_gettop(state_);
}
void LuaState::SetTop(int index) {
  lua_settop(state_, index);
}
void LuaState::Pop(int n) {
  lua_settop(state_, -n - 1);
}
void LuaState::Remove(int index) {
  lua_remove(state_, index);
}
void LuaState::Replace(int index) {
  lua_replace(state_, index);
}
void LuaState::XMove(const LuaState& to, int n) {
  lua_xmove(state_, to.state_, n);
}
bool LuaState::CheckStack(int extra) {
  return lua_checkstack(state_, extra) != 0;
}
bool LuaState::GetUpvalue(int function, int n) {
  return lua_getupvalue(state_, function, n) != nullptr;
}
void LuaState::SetUpvalue(int function, int n) {
  lua_setupvalue(state_, function, n);
}
int LuaState::Gc(int what, int data) {
  return lua_gc(state_, what, data);
}
void LuaState::SetHook(Hook hook, int mask, int count) {
  lua_sethook(state_, hook, mask, count);
}
void LuaState::CollectGarbage() {
  lua_gc(state_, LUA_GCCOLLECT, 0);
}
double LuaState::ToNumber(int index) const {
  return lua_tonumber(state_, index);
}
bool LuaState::ToBoolean(int index) const {
  return lua_toboolean(state_, index) != 0;
}
const char* LuaState::ToString(int index) const {
  return lua_tostring(state_, index);
}
void* LuaState::ToUserData(int index) const {
  return lua_touserdata(state_, index);
}
LuaState LuaState::ToThread(int index) const {
  return LuaState(lua_tothread(state_, index));
}
const char* LuaState::TypeName(int index) const {
  return lua_typename(state_, lua_type(state_, index));
}
bool LuaState::IsNil(int index) const {
  return lua_isnil(state_, index);
}
bool LuaState::IsBoolean(int index) const {
  return lua_isboolean(state_, index);
}
bool LuaState::IsLightUserData(int index) const {
  return lua_islightuserdata(state_, index);
}
bool LuaState::IsNumberType(int index) const {
  return lua_type(state_, index) == LUA_TNUMBER;
}
bool LuaState::IsStringType(int index) const {
  return lua_type(state_, index) == LUA_TSTRING;
}
bool LuaState::IsTable(int index) const {
  return lua_istable(state_, index);
}
bool LuaState::IsFunction(int index) const {
  return lua_isfunction(state_, index);
}
bool LuaState::IsThread(int index) const {
  return lua_isthread(state_, index);
}
bool LuaState::IsNumber(int index) const {
  return lua_isnumber(state_, index) != 0;
}
bool LuaState::IsString(int index) const {
  return lua_isstring(state_, index) != 0;
}
bool LuaState::IsUserData(int index) const {
  return lua_isuserdata(state_, index) != 0;
}
bool LuaState::IsCFunction(int index) const {
  return lua_iscfunction(state_, index) != 0;
}

}  // namespace Component::Lua::GameEngine
