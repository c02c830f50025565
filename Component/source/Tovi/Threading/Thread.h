#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Tovi/Threading/ParameterizedThreadStart.h"
#include "yorb/Thread/Thread.h"

namespace Tovi::Threading {

// A named worker thread that runs its bound call once each time it is
// started, then ends. Start, Stop and GetState belong to the thread that
// owns the object; the call runs on the new thread, and the owner learns
// that it has returned by polling GetState for kStopped.
class Thread : public Yorb::Thread::Thread {
 public:
  static constexpr const char* kName = "ToviThread";

  // GetState's answers (the base's own states are finer).
  enum RunState : int {
    kNotStarted = 0,
    kRunning = 1,
    kStopped = 2,
  };

  // The call is borrowed: it must outlive the thread. Stack size 0 is the
  // system's default.
  Thread(ParameterizedThreadStartBase* start, std::uint32_t stackSize);
  // The thread owns the call and deletes it with itself.
  Thread(std::unique_ptr<ParameterizedThreadStartBase> start, std::uint32_t stackSize);
  // Waits for a running call to return.
  ~Thread() override;

  // Runs the call once with `parameter` on a new thread. A call still
  // running is asked to stop and waited for first. False when the thread
  // could not be started (or the running one not be waited for).
  bool Start(int parameter);
  // Requests a stop and waits for the call to return.
  bool Stop();
  // kNotStarted, kRunning or kStopped (stop requested or ended).
  int GetState() const;

 protected:
  std::int32_t Execute() override;

 private:
  std::unique_ptr<ParameterizedThreadStartBase> owned_;
  ParameterizedThreadStartBase* start_;
  int parameter_ = 0;
  std::uint32_t stackSize_;
};

}  // namespace Tovi::Threading
