#include "yorb/Thread/ConditionVariable.h"

namespace Yorb::Thread {

void ConditionVariable::Wait(Mutex& external) {
  std::unique_lock<std::mutex> own(mutex_);
  ++waiters_;
  const std::uint64_t generation = generation_;
  // Leaving the outside lock while holding our own: a broadcast made from
  // now on changes the generation before this thread can miss it.
  external.Unlock();
  wake_.wait(own, [&] { return generation_ != generation; });
  --waiters_;
  own.unlock();
  external.Lock();
}

void ConditionVariable::Broadcast() {
  std::lock_guard<std::mutex> own(mutex_);
  if (waiters_ == 0) return;
  ++generation_;
  wake_.notify_all();
}

std::int32_t ConditionVariable::GetWaiterCount() const {
  std::lock_guard<std::mutex> own(mutex_);
  return waiters_;
}

}  // namespace Yorb::Thread
