#pragma once

#include <atomic>
#include <cstdint>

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
};

class MultimediaTickSource : public TickSource {
 public:
  void Begin(std::uint32_t periodMs, Tick tick, void* context) override;
  void End() override;

 private:
  static void OnTimer(std::uint32_t timerId, std::uint32_t message, std::uintptr_t user, std::uintptr_t,
                      std::uintptr_t);

  Tick tick_ = nullptr;
  void* context_ = nullptr;
  std::uint32_t timerId_ = 0;
  std::uint32_t timerPeriod_ = 0;
};

// Runs a callback on its own engine thread every time a periodic timer fires.
// Ticks that arrive while the callback runs are merged into one: after a slow
// callback it runs once more at once, then follows the timer again. The
// callback never runs twice at the same time.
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
  // Stops the thread after the next tick and clears the settings; returns 0.
  std::int32_t Stop();

  bool IsRunning() const { return thread_.HasThread(); }
  std::uint32_t GetPeriod() const { return period_; }

 private:
  void Loop();
  static void ReleaseSemaphore(void* semaphore);

  std::uint32_t period_ = 0;
  Callback callback_ = nullptr;
  void* userData_ = nullptr;
  EngineThread thread_;
  std::atomic<bool> stop_{false};
  TickSource* source_ = nullptr;
  MultimediaTickSource multimedia_;
};

}  // namespace YORB::Ulka::Engine::Common::Timer
