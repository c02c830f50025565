#include "Application/Main/Element/TimerEx.h"

namespace Application::Main::Element {

TimerEx::TimerEx() = default;

TimerEx::~TimerEx() = default;

void TimerEx::StartTimer(ClockTime dueTime, ClockTime period) {
  running_ = dueTime != kNoTime;
  timer_.Start(dueTime, period);
}

void TimerEx::StopTimer() {
  running_ = false;
  timer_.Start(kNoTime, kNoTime);
}

void TimerEx::Fire(int /*userData*/) {
  OnTimer();
}

}  // namespace Application::Main::Element
