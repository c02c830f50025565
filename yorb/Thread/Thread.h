#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "yorb/Misc/NonCopyable.h"

namespace Yorb::Thread {

// Base of every named worker thread. A subclass supplies one step of work
// (Execute); the base owns the operating-system thread, runs Initialize once,
// repeats Execute until it returns non-zero or a stop is requested, then runs
// Finalize. Stopping is cooperative: a running step is never interrupted.
class Thread : public Misc::NonCopyable {
 public:
  enum State : std::int32_t {
    kCreated = 0,
    kRunning = 1,
    kStopRequested = 2,
    kEnded = 3,
  };

  // Names longer than this many bytes are cut.
  static constexpr int kMaxNameLength = 27;

  // A null name gives "yorb".
  Thread(bool yieldBetweenSteps, const char* name);
  virtual ~Thread();

  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the thread with the given stack size (0: the default size). Does
  // not look at the state: the thread itself does.
  bool Start(std::uint32_t stackSize);
  // Waits for the thread to end and releases it. Without a thread the state
  // becomes ended. False when the wait fails (e.g. a thread waiting for
  // itself); the thread is then kept.
  bool Wait();
  // Requests a stop (created or running -> stop requested), then Wait.
  bool Stop();
  // Stop, then start again with the stack size of the last start.
  bool Restart();

  // Interlocked access to the state word.
  std::int32_t GetState() const { return state_.load(); }
  // True while the thread is running or stopping (neither created nor ended).
  bool IsActive() const;
  // One compare-and-exchange; answers the previous value.
  std::int32_t CompareExchangeState(std::int32_t newValue, std::int32_t expected);
  // Repeats the compare-and-exchange until the state held the expected value.
  void SpinCompareExchangeState(std::int32_t newValue, std::int32_t expected);
  // Ends a running thread: when the state changes from running to ended,
  // waits for it (unless noWait) and answers true; otherwise false.
  bool Finish(bool noWait);

  const char* GetName() const { return name_; }
  std::uint32_t GetStackSize() const { return stackSize_; }
  // Id of the started thread, 0 when none.
  std::uint32_t GetThreadId() const { return threadId_; }
  bool HasHandle() const { return handle_ != nullptr; }
  bool YieldsBetweenSteps() const { return yieldBetweenSteps_; }
  // The value the last run ended with: Execute's non-zero result, 0 after a
  // stop, 1 when Initialize failed, 3 when the run was stopped before it began.
  std::int32_t GetExitCode() const { return exitCode_.load(); }

 protected:
  virtual bool Initialize();
  // One step: 0 asks for another call, any other value ends the loop and
  // becomes the exit code.
  virtual std::int32_t Execute() = 0;
  virtual void Finalize();
  // Called by Stop once the stop is requested, on the stopping thread: a
  // subclass whose step sleeps on an event sets it here.
  virtual void OnStopRequested() {}

 private:
  // Moves a created or running thread to "stop requested", leaving any
  // other state as it is.
  void RequestStop();
  static std::uint32_t Procedure(void* argument);
  std::int32_t Run();

  std::uint32_t threadId_ = 0;
  Platform::HANDLE handle_ = nullptr;
  std::atomic<std::int32_t> state_{kCreated};
  bool yieldBetweenSteps_;
  std::uint32_t stackSize_ = 0;
  char name_[kMaxNameLength + 1] = {};
  std::atomic<std::int32_t> exitCode_{0};
};

// Sets the calling thread's preferred processor and restricts it to the single
// processor (number modulo 32). Best effort: refused requests are ignored.
void SetCurrentThreadProcessor(std::uint32_t processor);

}  // namespace Yorb::Thread
