#pragma once

#include <cstdint>

#include "src/Common/FrameTicks.h"

namespace Tovi::Threading {

// A value of the toolkit clock: the host clock's unit, milliseconds for the
// application's host. Delays, periods and clock readings are such values.
using ClockTime = std::uint64_t;

// All ones: no time. As a delay the timer stays idle, as a period it fires
// once, as a start time it is not armed.
inline constexpr ClockTime kNoTime = ~ClockTime{0};

// The host's clock reading as a toolkit clock value; a reading before the
// clock's start is 0.
constexpr ClockTime ClockTimeFromFrameTicks(YORB::Ulka::Engine::Common::FrameTicks time) {
  const std::int64_t ticks = time.GetTicks();
  return ticks <= 0 ? 0 : static_cast<ClockTime>(ticks / YORB::Ulka::Engine::Common::kTicksPerMillisecond);
}

// a + b, held at the last value before kNoTime instead of wrapping, so a
// huge delay or period means "very late", never "at once".
constexpr ClockTime AddClockTime(ClockTime a, ClockTime b) {
  return b >= kNoTime - 1 - a ? kNoTime - 1 : a + b;
}

}  // namespace Tovi::Threading
