#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "src/Common/EngineThread.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Common::Timer {

// The periodic tick that drives a TimerCallback. The default is the
// multimedia timer at its finest resolution; tests drive ticks by hand.
class TickSource {
 public:
  using Tick = void (*)(void* context);

  virtual ~TickSource() = default;
  // Starts calling tick(context) every period milliseconds (on any thread).
  virtual void Begin(std::uint32_t periodMs, Tick tick, void* context) = 0;
  // Stops the ticks; no tick is running or will run once it returns.
  virtual void End() = 0;
  // Asks for the next tick in `milliseconds` (at least 1), called from the
  // tick's callback. A source that ticks on demand fires once then and waits
  // to be asked again; a periodic source keeps its period and answers false.
  virtual bool ScheduleNextTick(std::uint32_t milliseconds) {
    (void)milliseconds;
    return false;
  }
};

// The multimedia timer: periodic, or on demand (one tick a period after
// Begin, then one tick per ScheduleNextTick), for a user that knows when it
// next has work and would otherwise wake every period for nothing.
class MultimediaTickSource : public TickSource {
 public:
  enum class Mode { kPeriodic, kOnDemand };

  MultimediaTickSource() = default;
  explicit MultimediaTickSource(Mode mode) : mode_(mode) {}

  void Begin(std::uint32_t periodMs, Tick tick, void* context) override;
  void End() override;
  bool ScheduleNextTick(std::uint32_t milliseconds) override;

  bool IsPeriodic() const { return mode_ == Mode::kPeriodic; }
  // The timer resolution alone, for a thread that times its own periodic
  // waits (TimerCallback): no timer is armed.
  void BeginResolution();
  void EndResolution();

 private:
  static void OnTimer(std::uint32_t timerId, std::uint32_t message, std::uintptr_t user, std::uintptr_t,
                      std::uintptr_t);

  Mode mode_ = Mode::kPeriodic;
  Tick tick_ = nullptr;
  void* context_ = nullptr;
  std::uint32_t timerId_ = 0;
  std::uint32_t timerPeriod_ = 0;
};

// Runs a callback on its own engine thread every time a periodic timer fires.
// Ticks that arrive while the callback runs are merged into one: after a slow
// callback it runs once more at once, then follows the timer again. The
// callback never runs twice at the same time. On the periodic multimedia
// timer (the default) the thread times its own waits on the period's grid,
// at the timer's resolution, instead of being woken by the timer service's
// thread: one thread wakes a period, not two (each wake costs tens of
// microseconds of kernel time on a virtual machine).
class TimerCallback : public Memory::Object {
 public:
  using Callback = void (*)(void* userData);

  TimerCallback();
  ~TimerCallback() override;

  TimerCallback(const TimerCallback&) = delete;
  TimerCallback& operator=(const TimerCallback&) = delete;

  // Starts the timer thread; the result of starting it. Without a tick
  // source the multimedia timer drives it (the source must outlive the run).
  bool Start(std::uint32_t periodMs, Callback callback, void* userData, const ThreadParameters& parameters,
             TickSource* source = nullptr);
  // Wakes the thread for a last call of the callback (as a tick would), waits
  // for it to end and clears the settings; returns 0.
  std::int32_t Stop();

  bool IsRunning() const { return thread_.HasThread(); }
  std::uint32_t GetPeriod() const { return period_; }
  // From the callback: the next tick in `milliseconds` when the source ticks
  // on demand (false: it keeps its period).
  bool ScheduleNextTick(std::uint32_t milliseconds);

 private:
  void Loop();
  // The loop on the periodic multimedia timer: timed waits on the semaphore
  // (which Stop releases) on the grid of the first due time.
  void LoopOnOwnPeriod(void* semaphore);
  static void ReleaseSemaphore(void* semaphore);

  std::uint32_t period_ = 0;
  Callback callback_ = nullptr;
  void* userData_ = nullptr;
  EngineThread thread_;
  std::atomic<bool> stop_{false};
  // The loop's semaphore while it exists: Stop releases it instead of
  // waiting for a tick (an on-demand source may have none scheduled).
  std::mutex wakeLock_;
  void* wake_ = nullptr;
  TickSource* source_ = nullptr;
  MultimediaTickSource multimedia_;
};

}  // namespace YORB::Ulka::Engine::Common::Timer
