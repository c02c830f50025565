#pragma once

#include <cstdint>

namespace Application::Lua::Script::Client::Control {

// The world's calendar over a time in seconds (normally the server clock):
// a day lasts 4200 seconds (an hour 175), a month 32 days, a year 12
// months, a moon phase 4 days. The time is an unsigned 32-bit number;
// products are formed in 64 bits and every division truncates.
struct WorldClock {
  static constexpr std::uint64_t kSecondsPerDay = 4200;
  static constexpr std::uint64_t kDaysPerMonth = 32;
  static constexpr std::uint64_t kMonthsPerYear = 12;
  static constexpr std::uint64_t kSecondsPerMonth = kSecondsPerDay * kDaysPerMonth;
  static constexpr std::uint64_t kHoursPerDay = 24;
  static constexpr std::uint64_t kMinutesPerDay = 1440;
  static constexpr std::uint64_t kDaysPerMoon = 4;

  static constexpr std::int32_t Month(std::uint32_t t) {
    return static_cast<std::int32_t>((t / kSecondsPerMonth) % kMonthsPerYear + 1);
  }
  static constexpr std::int32_t Day(std::uint32_t t) {
    return static_cast<std::int32_t>((t / kSecondsPerDay) % kDaysPerMonth + 1);
  }
  static constexpr std::int32_t Hour(std::uint32_t t) {
    return static_cast<std::int32_t>((std::uint64_t{t} * kHoursPerDay / kSecondsPerDay) % kHoursPerDay);
  }
  static constexpr std::int32_t Minute(std::uint32_t t) {
    return static_cast<std::int32_t>((std::uint64_t{t} * kMinutesPerDay / kSecondsPerDay) % 60);
  }
  static constexpr std::int32_t Moon(std::uint32_t t) {
    return static_cast<std::int32_t>(((t / kSecondsPerDay) % kDaysPerMonth) / kDaysPerMoon + 1);
  }
};

}  // namespace Application::Lua::Script::Client::Control
