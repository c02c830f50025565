#include "Component/source/Lua/Work/WorkTime.h"

#include <cmath>
#include <limits>

namespace Component::Lua::GameEngine::Work {
namespace {

std::uint32_t WholeSecondsOf(const WorkTime& t) {
  return static_cast<std::uint32_t>(t[1]) | static_cast<std::uint32_t>(t[2]) << 8 |
         static_cast<std::uint32_t>(t[3]) << 16 | static_cast<std::uint32_t>(t[4]) << 24;
}

WorkTime MakeTime(std::uint32_t seconds, std::uint32_t hundredths) {
  return WorkTime{static_cast<std::uint8_t>(hundredths), static_cast<std::uint8_t>(seconds),
                  static_cast<std::uint8_t>(seconds >> 8), static_cast<std::uint8_t>(seconds >> 16),
                  static_cast<std::uint8_t>(seconds >> 24)};
}

}  // namespace

double ToSeconds(const WorkTime& t) {
  return static_cast<double>(WholeSecondsOf(t)) + t[0] / 100.0;
}

WorkTime FromSeconds(double seconds) {
  // Times outside the 32-bit second range (and NaN) have no stored form; they
  // are held at its ends rather than converted with undefined results.
  if (!(seconds > 0.0)) return ZeroTime();
  constexpr double kMaxSeconds = std::numeric_limits<std::uint32_t>::max();
  if (seconds >= kMaxSeconds) return MakeTime(std::numeric_limits<std::uint32_t>::max(), 0);
  const auto whole = static_cast<std::uint32_t>(seconds);
  const auto hundredths = static_cast<std::uint32_t>((seconds - whole) * 100.0 + 0.5);
  return MakeTime(whole, hundredths);
}

WorkTime FromMilliseconds(std::uint64_t milliseconds) {
  const std::uint64_t seconds = milliseconds / 1000u;
  const auto hundredths = static_cast<std::uint32_t>((milliseconds - seconds * 1000u) / 10u);
  return MakeTime(static_cast<std::uint32_t>(seconds), hundredths);
}

}  // namespace Component::Lua::GameEngine::Work
