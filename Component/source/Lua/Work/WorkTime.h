#pragma once

#include <array>
#include <cstdint>

namespace Component::Lua::GameEngine::Work {

// The five-byte time of a timer variable: byte 0 hundredths of a second
// (0 to 100; 100 reads as one more second), bytes 1-4 whole seconds of the
// script clock, unsigned little-endian. All zero: no time (stopped).
using WorkTime = std::array<std::uint8_t, 5>;

inline constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;

double ToSeconds(const WorkTime& t);
// 0 for no time. Inline: every timer change converts two times.
inline std::uint64_t ToMilliseconds(const WorkTime& t) {
  const std::uint64_t seconds = static_cast<std::uint64_t>(t[1]) | static_cast<std::uint64_t>(t[2]) << 8 |
                                static_cast<std::uint64_t>(t[3]) << 16 |
                                static_cast<std::uint64_t>(t[4]) << 24;
  // No time (all zero) gives 0 by itself.
  return (seconds * 100u + t[0]) * 10u;
}
WorkTime FromSeconds(double seconds);
WorkTime FromMilliseconds(std::uint64_t milliseconds);
inline WorkTime ZeroTime() {
  return WorkTime{};
}
inline bool IsZeroTime(const WorkTime& t) {
  return t == WorkTime{};
}

}  // namespace Component::Lua::GameEngine::Work
