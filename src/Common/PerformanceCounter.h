#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Common::Timer {

// Base of the timers that measure with the performance-counter clock.
class PerformanceCounter {
 public:
  virtual ~PerformanceCounter() = default;
  // Microseconds of the performance counter (a monotonic clock).
  static std::uint64_t GetMicroseconds();
};

}  // namespace YORB::Ulka::Engine::Common::Timer
