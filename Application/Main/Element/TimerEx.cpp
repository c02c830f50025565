#include "Application/Main/Element/TimerEx.h"

#include "Application/Main/Element/MainTickTimers.h"

namespace Application::Main::Element {

TimerEx::TimerEx() = default;

TimerEx::~TimerEx() {
  if (mainTicks_ != nullptr) mainTicks_->Leave(*this);
}

void TimerEx::StartTimer(ClockTime dueTime, ClockTime period) {
  running_ = dueTime != kNoTime;
  if (mainTicks_ != nullptr) {
    mainTicks_->Start(*this, dueTime, period);
    return;
  }
  timer_.Start(dueTime, period);
}

void TimerEx::StopTimer() {
  running_ = false;
  if (mainTicks_ != nullptr) {
    mainTicks_->Stop(*this);
    return;
  }
  timer_.Start(kNoTime, kNoTime);
}

void TimerEx::UseMainTickTimers(MainTickTimers* timers) {
  if (timers == mainTicks_) return;
  StopTimer();
  if (mainTicks_ != nullptr) mainTicks_->Leave(*this);
  mainTicks_ = timers;
  if (mainTicks_ != nullptr) mainTicks_->Join(*this);
}

void TimerEx::ForgetMainTickTimers() {
  mainTicks_ = nullptr;
  running_ = false;
}

void TimerEx::Fire(int /*userData*/) {
  OnTimer();
}

}  // namespace Application::Main::Element
