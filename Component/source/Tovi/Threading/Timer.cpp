#include "Component/source/Tovi/Threading/Timer.h"

#include <utility>

#include "Component/source/Tovi/Threading/TimerLists.h"

namespace Tovi::Threading {

Timer::Timer(TimerCallbackBase* callback, int userData, ClockTime delay, ClockTime period)
    : userData_(userData), due_(delay), period_(period) {
  TimerLists& lists = TimerLists::ForThread();
  lastFire_ = lists.GetLastPassTime();
  Adopt(callback, false);
  lists.Append(*this);
}

Timer::Timer(TimerCallbackBase* callback, int userData, Unlisted /*unlisted*/)
    : userData_(userData), due_(kNoTime), period_(kNoTime) {
  lastFire_ = TimerLists::ForThread().GetLastPassTime();
  Adopt(callback, false);
}

Timer::Timer(std::unique_ptr<TimerCallbackBase> callback, int userData, ClockTime delay, ClockTime period)
    : Timer(static_cast<TimerCallbackBase*>(nullptr), userData, delay, period) {
  Adopt(callback.release(), true);
}

Timer::~Timer() {
  Stop();
  TimerCallbackBase* callback = std::exchange(callback_, nullptr);
  if (callback == nullptr) {
    return;
  }
  const bool owned = callback->ownedByTimer_;
  callback->timer_ = nullptr;
  if (owned) {
    delete callback;
  }
}

void Timer::Adopt(TimerCallbackBase* callback, bool owned) {
  callback_ = callback;
  if (callback == nullptr) {
    return;
  }
  // A callback serves one timer: one it served before lets go of it, so
  // that timer never calls a callback that may be destroyed without telling
  // it.
  if (callback->timer_ != nullptr && callback->timer_ != this) {
    callback->timer_->callback_ = nullptr;
  }
  callback->timer_ = this;
  callback->ownedByTimer_ = owned;
}

void Timer::ForgetCallback(const TimerCallbackBase& callback) {
  if (callback_ == &callback) {
    callback_ = nullptr;
  }
}

bool Timer::Start(ClockTime delay, ClockTime period) {
  TimerLists::ForThread().AppendUnlessListed(*this);
  due_ = delay;
  period_ = period;
  startTime_ = kNoTime;
  return true;
}

void Timer::Stop() {
  if (liveEntries_ == 0) {
    return;
  }
  if (TimerLists* lists = TimerLists::Find()) {
    lists->Remove(*this);
  }
}

void Timer::Restart() {
  Stop();
  TimerLists::ForThread().Append(*this);
}

ClockTime Timer::GetElapsed() const {
  if (due_ == kNoTime || startTime_ == kNoTime) {
    return 0;
  }
  const ClockTime now = GetCurrentTime();
  // Before the first due time there is nothing elapsed yet (not a
  // wrapped-around difference).
  return now > startTime_ ? now - startTime_ : 0;
}

ClockTime Timer::GetElapsedAtLastFiring() const {
  if (due_ == kNoTime || startTime_ == kNoTime) {
    return 0;
  }
  return lastFire_ > startTime_ ? lastFire_ - startTime_ : 0;
}

void Timer::ProcessTimers(ClockTime now) {
  TimerLists::ForThread().Process(now);
}

ClockTime Timer::GetCurrentTime() {
  const TimerLists* lists = TimerLists::Find();
  return lists == nullptr ? 0 : lists->GetCurrentTime();
}

ClockTime Timer::GetLastPassTime() {
  const TimerLists* lists = TimerLists::Find();
  return lists == nullptr ? 0 : lists->GetLastPassTime();
}

}  // namespace Tovi::Threading
