#pragma once

#include <cstdint>
#include <functional>

#include "src/Common/PerformanceCounter.h"

namespace YORB::Ulka::Engine::Media {

// Paces the main-thread tick: after a tick's work it sleeps away the rest of
// the tick's budget in whole milliseconds (rounded to the nearest) and keeps
// a rate figure in ticks per second.
class UlkaTimer : public Common::Timer::PerformanceCounter {
 public:
  using MicrosecondClock = std::function<std::uint64_t()>;
  using Sleeper = std::function<void(std::uint32_t milliseconds)>;

  // Defaults: the performance-counter microseconds and Platform::Sleep. The
  // tick start is the time of construction.
  UlkaTimer();
  UlkaTimer(MicrosecondClock clock, Sleeper sleeper);

  // Marks the start of a tick's work.
  void StartTick() { tickStart_ = clock_(); }
  void SetTickStart(std::uint64_t microseconds) { tickStart_ = microseconds; }
  std::uint64_t GetTickStart() const { return tickStart_; }
  // Sleeps the rest of the budget of 1000000 / rate microseconds counted from
  // the tick start, which then becomes now.
  void Pace(std::uint32_t rate);

  // Ticks per second over the last window of at least one second (0 before
  // the first window ends).
  float GetRate() const { return rate_; }
  // The window being measured: its microseconds and its ticks.
  std::uint64_t GetAccumulated() const { return accumulated_; }
  std::uint64_t GetFrameCount() const { return frames_; }

 private:
  MicrosecondClock clock_;
  Sleeper sleeper_;
  std::uint64_t tickStart_ = 0;
  std::uint64_t accumulated_ = 0;
  std::uint64_t frames_ = 0;
  float rate_ = 0.0f;
};

}  // namespace YORB::Ulka::Engine::Media
