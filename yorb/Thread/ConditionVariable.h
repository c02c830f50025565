#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "yorb/Thread/Mutex.h"

namespace Yorb::Thread {

// A condition variable over an outside lock: Wait leaves the lock while it
// waits and takes it again before it returns; Broadcast releases every thread
// waiting at that moment (a thread that starts waiting later waits for the
// next broadcast). A generation count tells the waits of one broadcast from
// those of the next, so no broadcast is lost between leaving the lock and
// starting to wait.
class ConditionVariable {
 public:
  ConditionVariable() = default;
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  // Called with `external` held (once).
  void Wait(Mutex& external);
  void Broadcast();
  std::int32_t GetWaiterCount() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::int32_t waiters_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace Yorb::Thread
