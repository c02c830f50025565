#pragma once

// Paces the main thread's ticks: after a tick's work it sleeps the rest of
// the tick budget in whole milliseconds (rounded to the nearest) and keeps a
// rate figure in ticks per second.

#include <cstdint>
#include <functional>

namespace Application::Misc {

class TickPacer {
 public:
  using MicrosecondSource = std::function<std::uint64_t()>;
  using Sleeper = std::function<void(std::uint32_t milliseconds)>;

  // Defaults: the process's performance-counter microseconds and Platform::Sleep.
  TickPacer();
  TickPacer(MicrosecondSource clock, Sleeper sleeper);

  // Marks the start of a tick's work.
  void StartTick();
  void SetTickStart(std::uint64_t microseconds) { tickStart_ = microseconds; }
  // Sleeps the rest of the budget of 1000000 / rate microseconds.
  void Pace(std::uint32_t rate);

  float GetRate() const { return rate_; }
  std::uint64_t GetTickStart() const { return tickStart_; }

 private:
  MicrosecondSource clock_;
  Sleeper sleeper_;
  std::uint64_t tickStart_ = 0;
  std::uint64_t accumulated_ = 0;
  std::uint32_t tickCount_ = 0;
  float rate_ = 0.0f;
};

}  // namespace Application::Misc
