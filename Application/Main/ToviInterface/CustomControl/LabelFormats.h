#pragma once

// The texts and states of the small labels and the connection sparkle,
// apart from the controls so they can be checked as tables.

#include <cstdint>
#include <string>

namespace Application::Main::ToviInterface::CustomControl {

// The game world's calendar: a day is 4200 seconds, a month 32 days, a year
// 12 months.
inline constexpr std::uint64_t kWorldDaySeconds = 4200;
inline constexpr std::uint64_t kWorldMonthDays = 32;
inline constexpr std::uint64_t kWorldYearMonths = 12;

// "month/day", plain decimal, both from 1.
std::string FormatWorldDate(std::uint32_t serverTime);
// "hh:mm": the hour right-aligned in two places padded with a blank, the
// minute in two digits. Products are taken in 64 bits.
std::string FormatWorldClock(std::uint32_t serverTime);
// What the date and clock labels show without a network module.
inline constexpr const char* kDatePlaceholder = "-/-";
inline constexpr const char* kClockPlaceholder = "--:--";

// The running clock of the timer label: hours (at least two digits) only
// when not zero, then minutes and seconds in two digits each.
std::string FormatTimerText(std::int32_t seconds);

// One tick of the timer label's count.
struct TimerReading {
  std::int32_t seconds;  // not negative
  bool alert;
};
// Counts up from `start` when `limit` > `start` (held at the limit, alert past
// the threshold), otherwise down (held at the limit, alert below the
// threshold); `elapsedSeconds` whole seconds have run.
TimerReading ReadTimer(double start, double limit, double threshold, std::uint64_t elapsedSeconds);

// The connection label's number: rate B / 10 for mode 0, rate A / 10 for
// mode 1, else 0; at most 9999.
std::int32_t ConnectionLabelValue(std::int32_t mode, std::int32_t rateA, std::int32_t rateB);

// The connection sparkle's state: 0 "high", 1 "middle", 2 "low", 3 "dead".
std::int32_t ConnectionState(std::int32_t rateB, std::int32_t echoMilliseconds);
// The sequence name of a state; null for any other number.
const char* ConnectionSequence(std::int32_t state);

}  // namespace Application::Main::ToviInterface::CustomControl
