#pragma once

// A periodic callback for menus, dialog managers and overlays: a toolkit
// timer bound to the virtual OnTimer, fired from the main thread's timer
// pass at the start of each toolkit frame. The timer is built stopped; the
// owner starts it with a due time and a period in milliseconds of the
// toolkit clock and stops it again. A deriving class's OnTimer works on the
// whole object. An owner whose ticks must follow the program's main tick
// (not the host clock) moves its timer onto a `MainTickTimers` list.

#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Tovi/Threading/TimerCallback.h"
#include "Component/source/Tovi/Threading/ToolkitClock.h"

namespace Application::Main::Element {

class MainTickTimers;

class TimerEx {
 public:
  using ClockTime = Tovi::Threading::ClockTime;
  static constexpr ClockTime kNoTime = Tovi::Threading::kNoTime;

  TimerEx();
  // The timer goes first (out of the thread's timer list), then the
  // callback.
  virtual ~TimerEx();
  TimerEx(const TimerEx&) = delete;
  TimerEx& operator=(const TimerEx&) = delete;

  // Called once per due tick of the timer; does nothing here.
  virtual void OnTimer() {}

  // (Re)starts the timer: first tick `dueTime` after the next timer pass,
  // then every `period`.
  void StartTimer(ClockTime dueTime, ClockTime period);
  // No further ticks until the next start (the times of a stopped timer).
  void StopTimer();
  bool IsTimerRunning() const { return running_; }
  Tovi::Threading::Timer& GetTimer() { return timer_; }

  // From now on the timer ticks on `timers` (null: the toolkit's timer
  // pass again). It is stopped by the move; the owner starts it anew.
  void UseMainTickTimers(MainTickTimers* timers);
  MainTickTimers* GetMainTickTimers() const { return mainTicks_; }

 private:
  friend class MainTickTimers;

  void Fire(int userData);
  // The list goes first: the timer is back on the toolkit's pass, stopped.
  void ForgetMainTickTimers();

  // Declared before the timer, so the timer is destroyed first.
  Tovi::Threading::TimerCallback<TimerEx> callback_{this, &TimerEx::Fire};
  Tovi::Threading::Timer timer_{&callback_, 0, kNoTime, kNoTime};
  bool running_ = false;
  MainTickTimers* mainTicks_ = nullptr;
};

}  // namespace Application::Main::Element
