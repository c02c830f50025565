#pragma once

#include <cstdint>

#include "yorb/Misc/NonCopyable.h"

namespace Yorb::Http {

// Asks the scheduler for a short time slice for the calling thread while it
// waits on a request, and gives the thread its own slice back after. A
// waiting owner is woken by the transfer thread on the same processor; with
// the usual slice, other busy work queued there is often picked before it and
// runs its whole turn (milliseconds) first, once or twice every exchange. A
// short slice gives the woken thread an early deadline, so it runs soon and
// briefly, which is what a thread that only pumps and goes back to sleep
// needs. Where the system has no such request (before Linux 6.12, other
// systems) nothing changes.
class HttpWaitSlice : public Misc::NonCopyable {
 public:
  HttpWaitSlice();
  ~HttpWaitSlice();

  bool IsShort() const { return changed_; }

 private:
  std::uint64_t previousRuntime_ = 0;
  bool changed_ = false;
};

}  // namespace Yorb::Http
