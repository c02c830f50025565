#pragma once

#include <cstdint>

namespace Component::Lua::GameEngine {

// The clocks the engine reads: the 32-bit millisecond timer of its budgets
// and due times, the microsecond clock of the script clock and the calendar
// seconds of the work-sync flush. Tests install their own.
class EngineClock {
 public:
  virtual ~EngineClock() = default;
  virtual std::uint32_t Milliseconds() = 0;
  virtual std::uint64_t Microseconds() = 0;
  virtual std::int64_t Seconds() = 0;

  // The process's clocks.
  static EngineClock& System();
};

// Milliseconds from earlier to later on the 32-bit timer, across a wrap.
inline std::uint32_t MillisecondsBetween(std::uint32_t earlier, std::uint32_t later) {
  return later - earlier;
}

}  // namespace Component::Lua::GameEngine
