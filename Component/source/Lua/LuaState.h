#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "yorb/Misc/Utf8String.h"

struct lua_State;
struct lua_Debug;

namespace Component::Lua::GameEngine {

class LuaGameEngineImpl;
class MemoryAllocatorInterface;
// A coroutine's run on its fiber; owned by the coroutine (freed when Lua
// collects it), so a holder of the pointer must not outlive the coroutine.
struct CoroutineRun;
struct InPlaceCarrier;
struct FiberPool;

// The engine's view of one Lua 5.1 state or coroutine: the Lua C API as
// member operations, plus the engine's rules for creating states, mapping
// failed calls and loads to its exceptions, loading script containers,
// recognising empty script functions and marking failed coroutines.
class LuaState {
 public:
  using CFunction = int (*)(lua_State*);
  using Hook = void (*)(lua_State*, lua_Debug*);
  // Hook masks of the library (call, return, line, count).
  static constexpr int kHookCount = 1 << 3;

  // The source position of a script function.
  struct FunctionSource {
    Yorb::Misc::Utf8String source;
    int line = -1;
  };

  // Registry key of the engine (light userdata).
  static constexpr std::uintptr_t kEngineKey = 0x10000;
  // Native stack of a new coroutine.
  static constexpr std::size_t kThreadStackBytes = 0x20000;
  static constexpr int kCollectorPause = 110;
  static constexpr int kCollectorStepMultiplier = 1200;

  LuaState() = default;
  // Non-owning holder.
  explicit LuaState(lua_State* state) : state_(state) {}
  // With create, a new state on the process heap that this holder owns.
  explicit LuaState(bool create);
  // A new owned state whose every allocation goes to the allocator (not
  // owned); a null allocator gives an empty holder.
  explicit LuaState(MemoryAllocatorInterface* allocator);
  LuaState(const LuaState& other) : state_(other.state_) {}
  LuaState& operator=(const LuaState& other);
  // Inline: a non-owning holder is made and dropped on every bound call.
  ~LuaState() {
    if (owns_ && state_) Close();
    state_ = nullptr;
  }

  lua_State* Get() const { return state_; }
  bool Owns() const { return owns_; }
  bool operator==(const LuaState& other) const { return state_ == other.state_; }

  // Call forms. The empty C function below the arguments is popped with
  // them and not called; PCall and Resume throw the engine's exceptions.
  void Call(int nargs, int nresults);
  void PCall(int nargs, int nresults);
  void Resume(int nargs);

  // Loads a script file's bytes as text (containers unwrapped); answers
  // the container's header value, 0 for a bare chunk. Byte code is refused
  // with SyntaxErrorException: it is trusted only from this process.
  int LoadBuffer(const void* bytes, std::size_t size, const Yorb::Misc::Utf8String& name);
  // Loads byte code this process dumped itself.
  void LoadOwnDump(const std::vector<std::uint8_t>& dump, const Yorb::Misc::Utf8String& name);
  void LoadFile(const char* fileName);
  // The function on top, dumped without debug information; the library's status.
  int DumpFunction(std::vector<std::uint8_t>& out);
  bool IsEmptyFunction();
  static const std::vector<std::uint8_t>& GetEmptyFunctionDump();
  static int EmptyFunction(lua_State*);

  LuaState NewThread();
  int Yield();
  // The same on a raw state, for a native function that may hold no object
  // with a destructor: when the run is resumed to unwind, a Lua error leaves
  // from here.
  static int YieldOn(lua_State* L);
  // The coroutine's run is suspended in Yield on its fiber.
  bool IsWaitingOnFiber() const;
  // The coroutine's fiber is the one executing now.
  bool IsOnFiber() const;
  // Resumes a run suspended in Yield into a Lua error that unwinds it to its
  // base; every protected call inside it is passed.
  void ResumeUnwinding();
  // The same operations on a run found once (GetRun) and kept by the caller,
  // which saves the registry look-ups of the run on every switch.
  // ResumeRun and YieldRun are defined in CoroutineRun.h.
  CoroutineRun* GetRun(bool create) const;
  // The fibers the state's coroutine runs borrow (made on first use).
  std::shared_ptr<FiberPool> GetFiberPool() const;
  static bool IsRunWaiting(const CoroutineRun* run);
  // The run's own flag behind IsRunWaiting, valid as long as the run.
  static const bool* WaitFlagOf(const CoroutineRun* run);
  // The run's latest start or resume ended in a Lua error (rather than
  // being refused before it ran).
  static bool HasRunFailed(const CoroutineRun* run);
  // A new run's function is looked at for the empty function unless the
  // caller knows it is none.
  void ResumeRun(CoroutineRun* run, int nargs, bool mayBeEmpty = true);
  static int YieldRun(lua_State* L, CoroutineRun* run);
  // A new run made on the caller's own stack, a fiber the carrier lends it
  // (defined in CoroutineRun.h).
  bool RunInPlace(CoroutineRun* run, InPlaceCarrier& carrier, int nargs, bool mayBeEmpty);
  void ResumeUnwindingRun(CoroutineRun* run);
  bool IsYielded() const;
  [[noreturn]] void RaiseError() { RaiseErrorOn(state_); }
  // The same on a raw state, for callers that may hold no object with a
  // destructor when the error leaves their frame.
  [[noreturn]] static void RaiseErrorOn(lua_State* L);
  // Tells the state's engine (if any) that a thread's error mark is set.
  static void NoteErrorMarkOn(lua_State* L);
  bool IsInError();
  void ClearError();

  void SetEngine(LuaGameEngineImpl* engine);
  LuaGameEngineImpl* GetEngine() const;
  static LuaGameEngineImpl* GetEngine(const LuaState& state) { return state.GetEngine(); }

  void Where(int level);
  int GetCurrentLine() const;
  FunctionSource GetFunctionSource(const Yorb::Misc::Utf8String& className,
                                   const Yorb::Misc::Utf8String& functionName);
  bool IsInteger(int index) const;
  static int UpvalueIndex(int n);

  // One-to-one forwards.
  void OpenLibs();
  CFunction AtPanic(CFunction panic);
  void NewTable();
  void* NewUserData(std::size_t size);
  void PushLightUserData(void* p);
  void PushNumber(double n);
  void PushBoolean(bool b);
  void PushString(const Yorb::Misc::Utf8String& s);
  void PushCString(const char* s);
  void PushValue(int index);
  void PushNil();
  void PushCClosure(CFunction f, int n);
  void GetTable(int index);
  void SetTable(int index);
  void RawGet(int index);
  void RawSet(int index);
  void RawGetI(int index, int n);
  void RawGetRegistry();
  void RawSetRegistry();
  void RawGetGlobal();
  void RawSetGlobal();
  void SetGlobalsMetatable();
  bool GetMetatable(int index);
  void SetMetatable(int index);
  std::size_t ObjLen(int index) const;
  bool Next(int index);
  int GetTop() const;
  void SetTop(int index);
  void Pop(int n);
  void Remove(int index);
  void Replace(int index);
  void XMove(const LuaState& to, int n);
  bool CheckStack(int extra);
  bool GetUpvalue(int function, int n);
  void SetUpvalue(int function, int n);
  int Gc(int what, int data);
  void SetHook(Hook hook, int mask, int count);
  void CollectGarbage();
  double ToNumber(int index) const;
  bool ToBoolean(int index) const;
  const char* ToString(int index) const;
  void* ToUserData(int index) const;
  LuaState ToThread(int index) const;
  const char* TypeName(int index) const;
  bool IsNil(int index) const;
  bool IsBoolean(int index) const;
  bool IsLightUserData(int index) const;
  bool IsNumberType(int index) const;
  bool IsStringType(int index) const;
  bool IsTable(int index) const;
  bool IsFunction(int index) const;
  bool IsThread(int index) const;
  bool IsNumber(int index) const;
  bool IsString(int index) const;
  bool IsUserData(int index) const;
  bool IsCFunction(int index) const;

 private:
  // Closes the owned state.
  void Close();
  void Setup(MemoryAllocatorInterface* allocator);
  bool SkipEmptyCall(int nargs);
  void ThrowFor(int status);
  void ResumeOn(CoroutineRun* run, int nargs);
  // The resume's refusals (a running run, no fiber to lend) and a failed
  // run's mark and exception.
  [[noreturn, gnu::cold]] void RefuseResume(int nargs, bool running);
  [[gnu::cold]] void FailRun(int status);
  // A terminated run's wait: raises the error that unwinds it to its base.
  [[noreturn, gnu::cold]] static void RaiseTermination(lua_State* L);
  void LoadChunk(const char* bytes, std::size_t size, const Yorb::Misc::Utf8String& name);

  lua_State* state_ = nullptr;
  std::uint8_t owns_ = 0;
};

// The engine's one owned state. Destroying it first raises the engine's
// closing flag, so that whatever the state's final collection releases sees
// that the engine is closing, then closes the state.
class LuaStateOwner {
 public:
  LuaStateOwner(MemoryAllocatorInterface* allocator, std::uint8_t* closing)
      : state_(allocator), closing_(closing) {}
  LuaStateOwner(const LuaStateOwner&) = delete;
  LuaStateOwner& operator=(const LuaStateOwner&) = delete;
  ~LuaStateOwner() {
    if (closing_) *closing_ = 1;
  }
  LuaState& Get() { return state_; }

 private:
  LuaState state_;
  std::uint8_t* closing_;
};

}  // namespace Component::Lua::GameEngine
