#pragma once

// A timer list for `TimerEx` owners whose ticks must follow the program's
// main tick rather than the host clock: the overlays that pace the run's
// phase changes. Its clock is the frame clock, one main tick (1/30 second)
// per `Step`, so a timer started with a 33-ms period ticks on every step
// however long the host takes for a tick. The rule is the toolkit timer
// pass's: a timer started since the last step is armed at the next one
// (its first tick `dueTime` after it, so a due time of 0 fires there),
// then ticks every `period` of frame-clock time, at most once a step, and
// a period of kNoTime makes it a one-shot.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Component/source/Tovi/Threading/ToolkitClock.h"
#include "src/Common/FrameTicks.h"

namespace Application::Main::Element {

class TimerEx;

class MainTickTimers {
 public:
  using ClockTime = Tovi::Threading::ClockTime;
  // The frame clock's length of one main tick.
  static constexpr YORB::Ulka::Engine::Common::FrameTicks kTickLength{
      YORB::Ulka::Engine::Common::kTicksPerMotionFrame};

  MainTickTimers() = default;
  // Its timers go back to the toolkit's timer pass, stopped.
  ~MainTickTimers();
  MainTickTimers(const MainTickTimers&) = delete;
  MainTickTimers& operator=(const MainTickTimers&) = delete;

  // One main tick: the clock moves on by a tick, then every running timer
  // that is due ticks once, in the order the timers joined. A timer that a
  // tick starts, or that joins during it, is looked at in the same step.
  void Step();
  // Milliseconds of the frame clock: the steps so far times a tick.
  ClockTime GetNow() const;
  std::uint64_t GetSteps() const { return steps_; }
  std::size_t GetTimerCount() const;

 private:
  friend class TimerEx;

  struct Entry {
    TimerEx* timer = nullptr;
    ClockTime delay = Tovi::Threading::kNoTime;
    ClockTime period = Tovi::Threading::kNoTime;
    ClockTime due = 0;
    ClockTime lastTick = 0;
    bool running = false;
    bool armed = false;
    bool firstPending = true;
  };

  void Join(TimerEx& timer);
  void Leave(TimerEx& timer);
  void Start(TimerEx& timer, ClockTime delay, ClockTime period);
  void Stop(TimerEx& timer);
  Entry* Find(const TimerEx& timer);

  std::vector<Entry> entries_;
  std::uint64_t steps_ = 0;
  // While a step walks the list a leaving timer's entry is only cleared
  // (the walk goes by index); the step drops cleared entries at its end.
  bool stepping_ = false;
  bool cleared_ = false;
};

}  // namespace Application::Main::Element
