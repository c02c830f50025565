#pragma once

#include <atomic>
#include <cstdint>

#include "yorb/Misc/ErrorStack.h"
#include "yorb/Thread/Thread.h"

namespace Component::Patch {

// The worker thread of one patch stage and the two words through which its
// owner's thread and the worker meet. The status word (idle, starting, the
// stage's own steps, finished) is written last when a run ends, so results
// and saved error codes are read only after it reads finished. The control
// word carries cancellation: the owner asks (running -> cancel requested),
// the worker takes it (-> cancel under way) and ends through its failure path.
// Both words change only by compare-exchange or exchange.
class StageThread : public Yorb::Thread::Thread {
 public:
  enum Control : std::int32_t {
    kControlReset = 0,
    kControlRunning = 1,
    kControlClosed = 2,
    kControlCancelRequested = 3,
    kControlCanceling = 4,
  };
  static constexpr std::int32_t kStatusIdle = 0;
  static constexpr std::int32_t kStatusStarting = 1;
  // A synchronous start looks at the status this often.
  static constexpr std::uint32_t kSyncPollMs = 50;

  enum class Outcome { kNeverRan, kBusy, kFailed, kSucceeded };

  StageThread(bool yieldBetweenSteps, const char* name, std::int32_t finishedStatus);
  ~StageThread() override = default;

  std::int32_t GetStatus() const { return status_.load(); }
  std::int32_t GetControl() const { return control_.load(); }
  bool IsBusy() const;
  bool IsFinished() const { return GetStatus() == finishedStatus_; }

  // Owner's thread. A finished stage is reset to idle (its old thread waited
  // for); then idle -> starting. False with busyCode set while a run is on.
  bool Claim(Yorb::Misc::ErrorStack::Code busyCode);
  // Owner's thread, after Claim and after the run's arguments were copied:
  // resets the control word and saved codes and starts the thread. An
  // asynchronous launch answers at once; a synchronous one waits for the end
  // and answers false with the worker's codes on the caller's stack.
  bool Launch(bool async);
  // Running -> cancel requested; false when the stage is not running. Waits
  // for the thread unless async.
  bool RequestCancel(bool async);
  // Owner's thread: the state of the latest run. A failed run's codes are
  // restored onto the caller's stack; a never-ran or busy stage sets the code.
  Outcome TakeOutcome(Yorb::Misc::ErrorStack::Code neverRanCode, Yorb::Misc::ErrorStack::Code busyCode);
  bool HasSavedErrors() const { return !saved_.empty(); }

 protected:
  bool MoveStatus(std::int32_t from, std::int32_t to);
  bool MoveControl(std::int32_t from, std::int32_t to);
  // Control reset, closed or cancel under way -> running.
  bool EnterRunning();
  // Control reset or running -> closed.
  void CloseControl();
  // Worker: takes a pending cancel request (-> cancel under way); true when it did.
  bool TakeCancelRequest();
  // Worker: saves the thread's error codes and marks the run finished.
  void FinishWithErrors();
  // Worker: marks the run finished without codes.
  void FinishCleanly();
  // Worker, from Finalize: a run that did not finish on its own gets the
  // generic code (unless a code is already there) and finishes with it.
  void FinishIfUnfinished(Yorb::Misc::ErrorStack::Code genericCode);
  void StoreStatus(std::int32_t value) { status_.store(value); }
  // Stops the thread; owners call it from their destructors while the
  // subclass is still whole.
  void StopWorker();

 private:
  const std::int32_t finishedStatus_;
  std::atomic<std::int32_t> status_{kStatusIdle};
  std::atomic<std::int32_t> control_{kControlReset};
  // Written by the worker before the status reads finished; read by the
  // owner only after that.
  Yorb::Misc::ErrorStack::Codes saved_;
};

}  // namespace Component::Patch
