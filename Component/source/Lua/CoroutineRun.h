#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/LuaState.h"
#include "yorb/Thread/Fiber.h"

// The coroutine runs behind LuaState's fiber operations. Only the state, the
// script threads and the loop scheduler include this: the start, wait and
// resume of a run are their hot path, so those steps are compiled into the
// thread's own calls.

namespace Component::Lua::GameEngine {

class LuaThread;

// Fibers lent to coroutine runs. A run holds one while it is started or
// waits and gives it back when it finishes, so runs that never wait share a
// few stacks that stay in the caches.
struct FiberPool {
  static constexpr std::size_t kKeptIdle = 4;

  struct Lent {
    Lent();
    static void Go(void* self);
    Yorb::Thread::Fiber fiber;
    CoroutineRun* run = nullptr;
    // A routine of the engine's own run on the fiber instead of a run's
    // body (a loop tick's calls).
    void (*task)(void*) = nullptr;
    void* taskArgument = nullptr;
  };

  std::unique_ptr<Lent> Take() {
    if (!idle.empty()) {
      std::unique_ptr<Lent> lent = std::move(idle.back());
      idle.pop_back();
      return lent;
    }
    return MakeLent();
  }
  void Give(std::unique_ptr<Lent> lent) {
    lent->run = nullptr;
    lent->task = nullptr;
    if (idle.size() < kKeptIdle) idle.push_back(std::move(lent));
  }
  // A new fiber; null when its stack could not be made.
  static std::unique_ptr<Lent> MakeLent();

  std::vector<std::unique_ptr<Lent>> idle;
};

// A coroutine's run on a native stack of its own: the function below the
// arguments runs as a protected call at the base of the fiber, so a script
// can wait inside any native call, and a failed run is already unwound to
// its base when it comes back.
struct CoroutineRun {
  CoroutineRun(lua_State* thread, std::shared_ptr<FiberPool> fibers) : L(thread), pool(std::move(fibers)) {}
  // The run's body on the fiber.
  void Execute() {
    status = lua_pcall(L, nargs, LUA_MULTRET, 0);
    // A termination unwound to here: the hook that kept raising is done.
    if (raise) [[unlikely]] {
      raise = false;
      lua_sethook(L, nullptr, 0, 0);
    }
  }
  bool IsRunning() const { return lent && lent->fiber.IsRunning(); }
  // Switches to the run's fiber (borrowed when it has none) until the run
  // waits or ends; an ended run gives its fiber back.
  [[gnu::always_inline]] bool SwitchIn() {
    if (!lent) {
      lent = pool->Take();
      if (!lent) return false;
      lent->run = this;
    }
    lent->fiber.Resume();
    if (!yielded) pool->Give(std::move(lent));
    return true;
  }

  lua_State* L;
  int nargs = 0;
  int status = 0;
  int resumeArgs = 0;
  bool yielded = false;
  // Set to resume the run into an error that unwinds it to its base.
  bool raise = false;
  // A run made in place (RunInPlace) that waited: its fiber and the frames
  // below it became the run's, and the caller went on elsewhere.
  bool detached = false;
  std::shared_ptr<FiberPool> pool;
  std::unique_ptr<FiberPool::Lent> lent;
};

[[gnu::always_inline]] inline void LuaState::ResumeRun(CoroutineRun* run, int nargs, bool mayBeEmpty) {
  if (mayBeEmpty && !run->yielded && SkipEmptyCall(nargs)) return;
  ResumeOn(run, nargs);
}

// Refusals (a running run, no fiber to lend) and failures leave out of line.
[[gnu::always_inline]] inline void LuaState::ResumeOn(CoroutineRun* run, int nargs) {
  if (run->IsRunning()) [[unlikely]]
    RefuseResume(nargs, true);
  if (run->yielded) {
    run->yielded = false;
    run->resumeArgs = nargs;
  } else {
    run->nargs = nargs;
    run->status = 0;
  }
  if (!run->SwitchIn()) [[unlikely]]
    RefuseResume(nargs, false);
  if (run->yielded || run->status == 0) [[likely]]
    return;
  FailRun(run->status);
}

// The fiber a loop tick's calls run on, one after the other, each as a new
// run of its coroutine made on the stack it was called on: a run that does
// not wait costs no switch. A run that waits keeps the fiber, and with it
// the tick's frames below it; the tick goes on on another fiber, and those
// frames only return to the fiber's base once the run ends.
struct InPlaceCarrier {
  std::unique_ptr<FiberPool::Lent> lent;
  // The run in progress on it (RunInPlace sets it), and its script thread
  // with the thread that was current before it (the thread sets them).
  CoroutineRun* run = nullptr;
  LuaThread* thread = nullptr;
  LuaThread* previousThread = nullptr;
  // What a tick routine on the fiber could not hand back itself.
  std::exception_ptr failure;
};

// The run's base is the caller's own frame (on carrier's fiber): the same
// protected call as on a fiber of the run's own, with the fiber handed to
// the run while it runs, so that a wait suspends it. True when the run
// waited and was ended later by whoever resumed it: the caller's frames
// must then return to the fiber's base touching nothing.
inline bool LuaState::RunInPlace(CoroutineRun* run, InPlaceCarrier& carrier, int nargs, bool mayBeEmpty) {
  if (run->IsRunning() || run->yielded || run->lent) [[unlikely]]
    RefuseResume(nargs, true);
  if (mayBeEmpty && SkipEmptyCall(nargs)) return false;
  run->nargs = nargs;
  run->status = 0;
  // Swapped, not moved: the run holds no fiber of its own here.
  run->lent.swap(carrier.lent);
  carrier.run = run;
  run->Execute();
  if (run->detached) [[unlikely]] {
    run->detached = false;
    return true;
  }
  carrier.lent.swap(run->lent);
  carrier.run = nullptr;
  if (run->status != 0) [[unlikely]]
    FailRun(run->status);
  return false;
}

inline int LuaState::YieldRun(lua_State* L, CoroutineRun* run) {
  if (!run || !run->IsRunning()) return lua_yield(L, 0);
  run->yielded = true;
  run->lent->fiber.Suspend();
  if (run->raise) [[unlikely]]
    RaiseTermination(L);
  return run->resumeArgs;
}

}  // namespace Component::Lua::GameEngine
