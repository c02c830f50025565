#include "Application/Main/ToviInterface/CustomControl/LabelFormats.h"

#include <cmath>
#include <cstdio>

namespace Application::Main::ToviInterface::CustomControl {

namespace {

constexpr std::uint64_t kHoursPerDay = 24;
constexpr std::uint64_t kMinutesPerDay = 1440;
constexpr std::int32_t kSecondsPerHour = 3600;
constexpr std::int32_t kSecondsPerMinute = 60;
constexpr std::int32_t kRateDivisor = 10;
constexpr std::int32_t kLabelMaximum = 9999;
constexpr std::int32_t kEchoHigh = 500;
constexpr std::int32_t kEchoMiddle = 2000;
constexpr std::int32_t kEchoLow = 10000;

// A double as the labels truncate it, held inside the 32-bit range.
std::int32_t TruncateSeconds(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  const double truncated = std::trunc(value);
  if (truncated >= 2147483647.0) {
    return 2147483647;
  }
  if (truncated <= -2147483647.0) {
    return -2147483647;
  }
  return static_cast<std::int32_t>(truncated);
}

}  // namespace

std::string FormatWorldDate(std::uint32_t serverTime) {
  const std::uint64_t t = serverTime;
  const std::uint64_t month = (t / (kWorldDaySeconds * kWorldMonthDays)) % kWorldYearMonths + 1;
  const std::uint64_t day = (t / kWorldDaySeconds) % kWorldMonthDays + 1;
  return std::to_string(month) + "/" + std::to_string(day);
}

std::string FormatWorldClock(std::uint32_t serverTime) {
  const std::uint64_t t = serverTime;
  const std::uint64_t hour = (t * kHoursPerDay / kWorldDaySeconds) % kHoursPerDay;
  const std::uint64_t minute = (t * kMinutesPerDay / kWorldDaySeconds) % 60;
  char text[16];
  std::snprintf(text, sizeof(text), "%2u:%02u", static_cast<unsigned>(hour), static_cast<unsigned>(minute));
  return text;
}

std::string FormatTimerText(std::int32_t seconds) {
  const std::int32_t t = seconds < 0 ? -seconds : seconds;
  const std::int32_t hours = t / kSecondsPerHour;
  const std::int32_t minutes = (t % kSecondsPerHour) / kSecondsPerMinute;
  const std::int32_t rest = t % kSecondsPerMinute;
  char text[32];
  if (hours != 0) {
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", hours, minutes, rest);
  } else {
    std::snprintf(text, sizeof(text), "%02d:%02d", minutes, rest);
  }
  return text;
}

TimerReading ReadTimer(double start, double limit, double threshold, std::uint64_t elapsedSeconds) {
  const auto elapsed = static_cast<double>(elapsedSeconds);
  std::int32_t t = 0;
  bool alert = false;
  if (limit > start) {
    t = TruncateSeconds(elapsed + start);
    if (t > limit) {
      t = TruncateSeconds(limit);
    }
    alert = t > threshold;
  } else {
    t = TruncateSeconds(start - elapsed);
    if (t < limit) {
      t = TruncateSeconds(limit);
    }
    alert = t < threshold;
  }
  if (t <= 0) {
    t = -t;
  }
  return {t, alert};
}

std::int32_t ConnectionLabelValue(std::int32_t mode, std::int32_t rateA, std::int32_t rateB) {
  std::int32_t value = 0;
  if (mode == 0) {
    value = rateB / kRateDivisor;
  } else if (mode == 1) {
    value = rateA / kRateDivisor;
  }
  return value > kLabelMaximum ? kLabelMaximum : value;
}

std::int32_t ConnectionState(std::int32_t rateB, std::int32_t echoMilliseconds) {
  if (rateB == 0) {
    return 3;
  }
  if (echoMilliseconds <= kEchoHigh) {
    return 0;
  }
  if (echoMilliseconds <= kEchoMiddle) {
    return 1;
  }
  if (echoMilliseconds > kEchoLow) {
    return 3;
  }
  return 2;
}

const char* ConnectionSequence(std::int32_t state) {
  static constexpr const char* kSequences[] = {"high", "middle", "low", "dead"};
  return state >= 0 && state < 4 ? kSequences[state] : nullptr;
}

}  // namespace Application::Main::ToviInterface::CustomControl
