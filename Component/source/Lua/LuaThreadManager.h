#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/LuaThread.h"

namespace Component::Lua::GameEngine {

class ControlInstance;
class EngineClock;
struct ControlCell;
class LuaGameEngineImpl;

// What a caller gives to start a thread on a control.
struct ThreadStartOptions {
  std::uint16_t threadId = 0;
  // 0 static-control start, 1 client thread, 2 other, 3 the control's own thread.
  std::int32_t kind = 0;
  std::uint8_t notifyControl = 0;
};

// Creates the script threads, keeps them reachable from the Lua registry per
// control and thread id, knows which one runs, and once per update resumes
// or ends the waiting ones within a time budget.
class LuaThreadManager : public ScriptThreadView {
 public:
  static constexpr std::uint16_t kRootThreadId = 0xFFFF;
  static constexpr std::uint16_t kStaticStartThreadId = 0xFFFE;
  static constexpr std::uint16_t kControlThreadId = 0xFFFD;
  static constexpr std::uint16_t kMainThreadId = 0xFFFC;
  static constexpr std::uint16_t kClientThreadId = 0xFFFB;
  static constexpr std::uintptr_t kCoroutineKey = 0x10002;
  static constexpr std::uintptr_t kThreadTableKey = 0x1000C;
  static constexpr std::size_t kStoppedReserved = 32;
  // Retired threads kept for reuse.
  static constexpr std::size_t kSpareThreads = 4;

  LuaThreadManager(const LuaState& root, const LuaState& main, LuaGameEngineImpl* engine);
  LuaThreadManager(const LuaThreadManager&) = delete;
  LuaThreadManager& operator=(const LuaThreadManager&) = delete;
  ~LuaThreadManager() override;

  LuaThread* StartThread(ControlInstance* control, const ThreadStartOptions& options);
  LuaThread* FindThread(const LuaState& state) const {
    // Most look-ups ask for the running thread (a script method's context,
    // a wait, a bound call on the main thread): while it is filed, or is the
    // main thread (which the search tests first), it answers without a walk
    // of the map, whose nodes are spread over the heap. The root thread is
    // never filed.
    if (currentThread_ != nullptr && currentThread_->GetState() == state &&
        (currentThread_->IsFiled() || currentThread_ == mainThread_.get()))
      return currentThread_;
    return FindFiledThread(state);
  }
  // The control's thread of that id, or null: makes no slot.
  LuaThread* FindSlotThread(ControlInstance* control, std::uint16_t threadId);
  LuaThread* SetCurrentThread(LuaThread* thread) {
    currentThread_ = thread ? thread : mainThread_.get();
    return currentThread_;
  }
  LuaThread* SetCurrentThreadByState(const LuaState& state);
  LuaThread* GetRootThread() const { return rootThread_.get(); }
  LuaThread* GetMainThread() const { return mainThread_.get(); }
  LuaThread* GetCurrentThread() const { return currentThread_; }
  void SetResumeBudget(std::uint16_t milliseconds) { resumeBudgetMs_ = milliseconds; }
  std::uint16_t GetResumeBudget() const { return resumeBudgetMs_; }

  void AddWaiting(const LuaState& state);
  void AddWaiting(const LuaState& state, LuaThread* thread);
  void Forget(const LuaState& state);
  void RemoveThreadSlot(ControlCell* key, std::uint16_t threadId);
  // Takes the slot of a thread whose run ended cleanly off its control and
  // keeps the coroutine and its anchor for the next thread started, so that
  // a thread started per event leaves no coroutine, table or anchor behind
  // for the collector. The last one retired stays parked in its slot, seen
  // by no lookup: a start of the same control and id takes it back without
  // moving it, any other start moves it to the spares first. False when the
  // thread does not qualify (the caller then drops the slot).
  bool RetireThreadSlot(LuaThread* thread);
  // Unlinks every thread from a record that is being destroyed.
  void ForgetControl(const ControlInstance* control);
  void ReleaseControlThreads(ControlCell* key);
  void StopControlThreads(ControlCell* key, bool includeCurrent);
  void ReleaseAllPendingControls();
  // Unwinds every thread suspended in a wait (before the state closes).
  void UnwindAllWaits();
  void ResumeWaitingThreads();

  std::size_t GetWaitingCount() const { return waiting_.size(); }
  std::size_t GetThreadCount() const { return threads_.size(); }
  const std::deque<LuaState>& GetWaiting() const { return waiting_; }

  // The error handler's view of the threads.
  lua_State* GetCurrentState() override;
  Yorb::Misc::Utf8String GetCurrentFunctionName() override;
  Yorb::Misc::Utf8String BuildStackTrace() override;
  bool IsInsideCall() override;
  bool IsReleasing() override;
  void* EndCurrentBinding() override;
  void StopNotifyingControl(void* thread) override;
  lua_State* GetRootState() override;

  // The __gc of a thread anchor.
  static int ReleaseAnchor(lua_State* L);

 private:
  // FindThread's search: the main thread, the map, the root thread.
  LuaThread* FindFiledThread(const LuaState& state) const;
  // Pushes the control's thread table (or nil) on the main state.
  void PushControlThreads(ControlCell* key);
  LuaThread* ThreadOfSlot(int slotIndex);
  // Whether the slot at the index holds the thread's own coroutine.
  bool SlotHolds(int slotIndex, const LuaThread* thread);
  // A thread newly counted by the control: the control's thread limit is
  // checked, then the options applied.
  LuaThread* ConfigureStarted(LuaThread* thread, ControlInstance* control, const ThreadStartOptions& options);
  // The start options' yield mode and end and notice flags.
  LuaThread* ConfigureThread(LuaThread* thread, const ThreadStartOptions& options);
  // Moves the parked slot (thread table at the index) to the spares, or
  // drops it when every spare is taken; nothing when it is no longer there.
  void SettleParked(int threadTable);
  // The thread's slot left its control's table.
  void LoseSlot(LuaThread* thread);
  // The lowest integer key of the thread table that holds no retired slot
  // (the table's other keys are the controls' cells).
  int FreeSpareKey() const;
  // Pushes the metatable every anchor shares (its __gc releases the thread).
  void PushAnchorMetatable();
  // Moves the last retired thread's slot from the thread table into the
  // control's table under the id and binds the thread to the control.
  LuaThread* ReuseSpare(ControlInstance* control, int threadTable, int controlTable, std::uint16_t threadId);
  void RemoveWaitingEntries(const LuaState& state, LuaThread* thread);
  // One entry of a resumption pass; false when the pass's budget is spent.
  bool PassEntry(const LuaState& entry, EngineClock& clock, std::uint32_t start);
  void DestroyThread(LuaThread* thread);

  LuaState rootState_;
  LuaState mainState_;
  LuaGameEngineImpl* engine_;
  std::map<lua_State*, LuaThread*> threads_;
  // Retired threads, last retired last; each one's slot lives in the thread
  // table under its integer key.
  struct Spare {
    LuaThread* thread;
    int key;
  };
  std::vector<Spare> spares_;
  // The last retired thread, still in its control's table under its id.
  struct Parked {
    LuaThread* thread = nullptr;
    void* cell = nullptr;
    std::uint16_t threadId = 0;
  };
  Parked parked_;
  std::deque<LuaState> waiting_;
  // The thread of the latest wait filed with its thread, so that the pass
  // that resumes it needs no search of the map; cleared when the manager
  // forgets that state (before any thread is deleted).
  struct LastWaiting {
    lua_State* state = nullptr;
    LuaThread* thread = nullptr;
  };
  LastWaiting lastWaiting_;
  // Reused by each resumption pass.
  std::vector<LuaState> passScratch_;
  std::unique_ptr<LuaThread> rootThread_;
  std::unique_ptr<LuaThread> mainThread_;
  LuaThread* currentThread_;
  std::uint16_t resumeBudgetMs_ = 0;
};

}  // namespace Component::Lua::GameEngine
