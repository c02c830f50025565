#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Component/source/Lua/CallRecord.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LgeBase.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/Variant.h"

namespace Component::Lua::GameEngine {

class ControlInstance;
class LuaGameEngineImpl;
class LuaThread;
struct ScriptMethodRecord;

// The answers of a resume checker.
enum class ResumeStatus : std::int32_t { Resume = 0, KeepWaiting = 1, End = 2 };

// How a thread may wait: freely, never (calls native code made
// synchronously), or not until native code lifts the restriction.
enum class YieldMode : std::uint8_t { Free = 0, Synchronous = 1, Restricted = 2 };

// The view of a thread that hooks, checkers and end listeners receive.
class LuaThreadRef {
 public:
  explicit LuaThreadRef(LuaThread* thread) : thread_(thread) {}
  std::uint16_t GetThreadId() const;
  IndividualIndex GetControlIndex() const;
  const ValueVector& GetResults() const;
  LuaThread* Get() const { return thread_; }

 private:
  LuaThread* thread_;
};

// The condition a waiting thread waits on; the thread owns it.
class ResumeCheckerInterface : public LgeBase {
 public:
  virtual ~ResumeCheckerInterface() = default;
  // Status: Resume (0), KeepWaiting (1) or End (2); anything else resumes.
  virtual void Check(std::int32_t& status, LuaGameEngine engine, LuaThreadRef thread) = 0;
  // The values the interrupted call receives when it goes on.
  virtual void PushResults(LuaGameEngine, LuaThreadRef, ReturnValueList&) {}
};

class LuaThreadEndListenerInterface : public LgeBase {
 public:
  virtual ~LuaThreadEndListenerInterface() = default;
  virtual void OnRunEnded(LuaGameEngine, LuaControlBase*, const IndividualIndex&, LuaThreadRef) {}
  virtual void OnRunTerminated(LuaGameEngine, LuaControlBase*, const IndividualIndex&, const std::uint16_t&) {
  }
  virtual void OnRunAborted(LuaGameEngine, LuaControlBase*, const IndividualIndex&, const std::uint16_t&) {}
};

class FunctionEndCallbackInterface : public LgeBase {
 public:
  virtual ~FunctionEndCallbackInterface() = default;
  virtual void OnFunctionEnd(LuaGameEngine engine) = 0;
};

class FunctionEndCallbackFinderInterface : public LgeBase {
 public:
  virtual ~FunctionEndCallbackFinderInterface() = default;
  virtual bool Matches(FunctionEndCallbackInterface* callback) const = 0;
};

// The Lua userdata that keeps a thread: its collection releases the thread.
// Pointer-sized, so it holds a 64-bit address.
struct ThreadAnchor {
  LuaThread* thread;
};

// One script coroutine with its bookkeeping: runs and resumes script
// functions on the coroutine's own native stack, keeps the call records,
// waits on a resume checker and tells the control and listeners when its
// calls end. Faults go to the engine's error handler.
class LuaThread {
 public:
  static constexpr std::size_t kPendingReserved = 64;
  static constexpr std::size_t kResumeValuesReserved = 32;
  static constexpr std::uint16_t kIntervalMask = 0x7FFF;

  LuaThread(const LuaState& state, LuaGameEngineImpl* engine, ControlInstance* control,
            const std::uint16_t& threadId, ThreadAnchor* anchor, const Yorb::Misc::Utf8String& name);
  LuaThread(const LuaThread&) = delete;
  LuaThread& operator=(const LuaThread&) = delete;
  ~LuaThread();

  // The anchor was collected: unlinks, tells the control and deletes this.
  void Release(const LuaState& collecting);

  std::uint8_t CallFunction(ControlInstance* control, const Yorb::Misc::Utf8String& name,
                            FunctionCallValueList& values);
  std::uint8_t CallBaseFunction(ControlInstance* control, const Yorb::Misc::Utf8String& name,
                                FunctionCallValueList& values);
  // CallFunction of a function the control may not have: one lookup, and
  // the source fills the values only when the function is there; a missing
  // function is no fault.
  std::uint8_t CallDefinedFunction(ControlInstance* control, const Yorb::Misc::Utf8String& name,
                                   FunctionCallValueList& values, const CallValueSource& source);
  void KickFunction(ControlInstance* control, const Yorb::Misc::Utf8String& name,
                    FunctionCallValueList& values);
  void CallLoopFunction(ControlInstance* control, void* registryKey, const std::uint16_t& interval);
  // The same call made on the stack the caller is on, the carrier's fiber
  // (a loop tick's). True when it waited and was ended later by its resumer:
  // the caller must then return to the fiber's base touching nothing. When
  // it waits, the fiber's resumer goes on and calls LeaveWaitingLoopCall.
  bool CallLoopFunctionInPlace(ControlInstance* control, void* registryKey, std::uint16_t interval,
                               InPlaceCarrier& carrier);
  // What the call would have done after its run waited, on the stack that
  // goes on.
  void LeaveWaitingLoopCall(LuaThread* previous);
  // Runs the function pushed below nargs arguments as a new run of this
  // thread (it may wait); failures are reported. False when it failed.
  bool StartPushedCall(int nargs);

  std::uint8_t PushCall(ControlInstance* control, const InternedString& className,
                        const InternedString& methodName, const InternedString& qualifiedName,
                        std::int32_t line);
  // The same with the method's shared names (what every bound call uses).
  std::uint8_t PushCall(ControlInstance* control, const CallNamesRef& names, std::int32_t line);
  void EndCall();
  // The common end of a call, true when done: nothing waits for its end
  // and it holds no control, so its names move to the current function
  // without a count taken and given back; with no call left (a wait of a
  // plain native function ended the script method's record when it was
  // resumed), no name is current.
  bool EndPlainCall() {
    if (!endCallbacks_.empty() || (resultBase_ > 0 && calls_.GetDepth() == 1)) return false;
    if (calls_.PopPlainInto(currentNames_)) return true;
    if (!calls_.IsEmpty()) return false;
    currentNames_.Reset();
    return true;
  }
  // PushCall and EndCall of a bound call, whose common case is compiled
  // into the dispatcher; the caller makes the thread the manager's current
  // one after entering.
  [[gnu::always_inline]] void EnterBoundCall(ControlInstance* control, const CallNamesRef& names) {
    if (notifyControl_ && calls_.IsEmpty()) {
      PushCall(control, names, 0);
      return;
    }
    currentNames_ = names;
    calls_.Push(control, names, 0);
  }
  void LeaveBoundCall() {
    if (!EndPlainCall()) EndCall();
  }
  void UnwindToProtectedCall();
  void AbortCalls();
  void ReleasePendingControls();
  void HoldForCaller(ControlInstance* control, bool skipOne) { calls_.HoldForCaller(control, skipOne); }
  void ReleaseFromCaller(ControlInstance* control) { calls_.ReleaseFromCaller(control); }

  void SetWaitChecker(ResumeCheckerInterface* checker);
  bool IsWaiting() const { return waitChecker_ != nullptr; }
  ResumeStatus CheckResume();
  void Cancel();
  void Resume();
  void Terminate();
  // Called by the native function that asked to wait, on the thread's own
  // stack: switches back to the engine until the wait ends; answers the
  // number of values pushed for the function to return. When the thread is
  // terminated instead, raises a Lua error here that unwinds the coroutine
  // to its base (no protected call inside it stops that). The caller must
  // hold no object with a destructor.
  static int SuspendForWait(lua_State* L);
  // The same for a caller that knows the thread (the L of its coroutine).
  int WaitHere();
  // When the coroutine is suspended inside a wait, unwinds it to its base.
  void UnwindWait();

  void AddEndListener(LuaThreadEndListenerInterface* listener);
  void AddEndCallback(FunctionEndCallbackInterface* callback);
  FunctionEndCallbackInterface* FindEndCallback(const FunctionEndCallbackFinderInterface& finder) const;
  void AddPendingControl(ControlInstance* control);

  bool IsRunning() const { return !calls_.IsEmpty(); }
  // Script code of this thread is executing (a run or resume is in progress).
  bool IsExecuting() const { return executing_ > 0; }
  // The coroutine's run is suspended in a wait. Asked at every step of a
  // run, so the run's flag is read in place once the run is known.
  bool IsSuspended() const { return runWaiting_ != nullptr ? *runWaiting_ : FindSuspended(); }
  std::uint16_t GetThreadId() const { return threadId_; }
  LuaState GetState() const { return state_; }
  Yorb::Misc::Utf8String GetName() const { return name_; }
  ControlInstance* GetControl() const { return control_; }
  // The control's record goes before this thread: the thread stops using it.
  void ForgetControl() { control_ = nullptr; }
  // A run that ended cleanly at the coroutine's base, with nothing left that
  // names this thread (no wait, listener, callback or held control): its
  // coroutine can serve another thread.
  bool CanRetire() const;
  // Kept as a spare: belongs to no control until it is bound again.
  void Retire() { control_ = nullptr; }
  // The thread's slot was taken off its control's table: this thread has
  // no slot to retire until it is bound again.
  void LoseSlot() { lostSlot_ = true; }
  bool HasLostSlot() const { return lostSlot_; }
  // The manager files the thread under its coroutine (the look-up by state
  // finds it) from its start until it forgets it.
  void SetFiled(bool filed) { filed_ = filed; }
  bool IsFiled() const { return filed_; }
  // A spare becomes the control's thread of that id, as a new one would be.
  void Rebind(ControlInstance* control, std::uint16_t threadId);
  LuaGameEngineImpl* GetEngine() const { return engine_; }
  const ValueVector& GetResults() const { return results_; }
  CallRecordStack& GetCalls() { return calls_; }
  const InternedString& GetCurrentFunction() const { return currentNames_.QualifiedName(); }
  ThreadAnchor* GetAnchor() const { return anchor_; }

  YieldMode GetYieldMode() const { return yieldMode_; }
  void SetYieldMode(YieldMode mode) { yieldMode_ = mode; }
  bool EndsWithControl() const { return endsWithControl_ != 0; }
  void SetEndsWithControl(bool on) { endsWithControl_ = on ? 1 : 0; }
  bool NotifiesControl() const { return notifyControl_ != 0; }
  void SetNotifyControl(bool on) { notifyControl_ = on ? 1 : 0; }
  bool IsReleasing() const { return releasing_ != 0; }
  void SetWaitResultTypes(const ParameterTypeList& types) { waitResultTypes_ = types; }
  // How many entries the manager's waiting list holds for this thread.
  std::uint32_t GetWaitingEntries() const { return waitingEntries_; }
  void CountWaitingEntry(int change) {
    waitingEntries_ = static_cast<std::uint32_t>(static_cast<int>(waitingEntries_) + change);
  }

 private:
  bool FindFunction(ControlInstance* control, const Yorb::Misc::Utf8String& name);
  // The tentative control's release before a call: false when the call may
  // not go on (reported).
  bool PrepareCallOn(ControlInstance* control, const Yorb::Misc::Utf8String& name);
  bool PrepareReleasedCall(const Yorb::Misc::Utf8String& name, ControlInstance* control);
  // The rest of a call: runs it when found ([function, table] above `top`),
  // then a tentative control's class hold follows its init and finalize.
  std::uint8_t CallFound(ControlInstance* control, const Yorb::Misc::Utf8String& name,
                         FunctionCallValueList& values, int top, bool found);
  bool FindBaseFunction(ControlInstance* control, const Yorb::Misc::Utf8String& name);
  bool Run(FunctionCallValueList& values, bool nested);
  bool CallWithValues(ControlInstance* control, FunctionCallValueList& values);
  void StartWithValues(ControlInstance* control, FunctionCallValueList& values);
  // Resumes the coroutine; reports the engine's three Lua failures. With a
  // carrier the run is made in place; detached is set when it waited.
  // The caller may tell where the run's function lies (0: below the
  // arguments, found from the stack top).
  bool ResumeReporting(int nargs, InPlaceCarrier* carrier = nullptr, bool* detached = nullptr,
                       int functionIndex = 0);
  // A loop call of either kind (in place with a carrier).
  bool CallLoop(ControlInstance* control, void* registryKey, std::uint16_t interval, InPlaceCarrier* carrier);
  // A new run whose function is a script method's closure: when the
  // closure's own checks would let the call in, its method context is
  // entered here and its script function takes the closure's place, so the
  // run's protected call enters the script function without the closure's
  // frame; the context is left when the run ends without error, as the
  // closure leaves it (true). Otherwise nothing changes and the closure
  // runs (false).
  bool EnterBaseMethod(int nargs, int functionIndex);
  // The record of the script method closure at the index, remembered for
  // the next start; null when it is no record of this engine.
  ScriptMethodRecord* FindBaseRecord(int function, const void* closure);
  bool ReportFailure(const class Exception& failure);
  void ReadResults(const ParameterTypeList& types, int firstIndex, ValueVector& out, bool& ok);
  void ReadDeclaredResults(const ParameterTypeList& types, int firstIndex, ValueVector& out, bool& ok);
  void ReportSurplus(int surplus);
  void FinishRun();
  // FinishRun of a loop call, whose common case is compiled into it.
  void FinishLoopRun();
  void TellEndListeners(int which);
  // What every end listener of one run is told besides the thread.
  struct EndNoticeFacts {
    LuaGameEngine facade;
    LuaControlBase* control;
    IndividualIndex index;
  };
  void TellEndListener(LuaThreadEndListenerInterface* listener, int which, const EndNoticeFacts& facts);
  void ReleasePendingList();
  void CallHook(int hook);
  void RemoveOwnSlot();
  CoroutineRun* FiberRun();
  // IsSuspended before the run is known: finds it when there is one.
  bool FindSuspended() const;

  LuaState state_;
  LuaGameEngineImpl* engine_;
  ControlInstance* control_;
  std::uint16_t threadId_;
  ThreadAnchor* anchor_;
  Yorb::Misc::Utf8String name_;
  // The running call's names, or those of the call that ended last.
  CallNamesRef currentNames_;
  ParameterTypeList waitResultTypes_;
  CallRecordStack calls_;
  ResumeCheckerInterface* waitChecker_ = nullptr;
  ValueVector results_;
  ParameterTypeList resultTypes_;
  std::vector<ControlInstance*> pendingControls_;
  int resultBase_ = -1;
  std::multimap<std::uint32_t, std::pair<InternedString, std::unique_ptr<FunctionEndCallbackInterface>>>
      endCallbacks_;
  // In address order without repeats; the block is kept from run to run.
  std::vector<LuaThreadEndListenerInterface*> endListeners_;
  YieldMode yieldMode_ = YieldMode::Free;
  std::uint8_t endsWithControl_ = 0;
  std::uint8_t notifyControl_ = 0;
  std::uint8_t releasing_ = 0;
  // Stack top of the coroutine below the function of the run in progress.
  int runBase_ = 0;
  int executing_ = 0;
  bool terminating_ = false;
  bool lostSlot_ = false;
  bool filed_ = false;
  // The coroutine's run, found once; it lives as long as the coroutine.
  mutable CoroutineRun* run_ = nullptr;
  // The run's waiting flag (LuaState::WaitFlagOf), once the run is known.
  mutable const bool* runWaiting_ = nullptr;
  // The run in progress entered its base script method's context itself.
  bool baseMethod_ = false;
  // The two script method closures last found at a run's base, their
  // records and the engine's script method count then: the main thread's
  // hook calls alternate between two methods (an event's pre and post
  // hooks). The slot not found last gives way to a new closure.
  static constexpr std::size_t kBaseClosures = 2;
  std::array<const void*, kBaseClosures> baseClosures_{};
  std::array<ScriptMethodRecord*, kBaseClosures> baseRecords_{};
  std::uint64_t baseEpoch_ = 0;
  std::uint8_t baseLast_ = 0;
  // The waiting method's results, reused from one resume to the next.
  ValueVector resumeScratch_;
  bool resumeScratchBusy_ = false;
  std::uint32_t waitingEntries_ = 0;
};

}  // namespace Component::Lua::GameEngine
