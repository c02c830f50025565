#include "yorb/Misc/Clock.h"

#include <ctime>
#include <mutex>

#include "platform/Kernel/Time.h"

namespace Yorb::Misc {
namespace {

// Counter ticks to microseconds without the 64-bit overflow of
// counter * 1000000 on long-running systems or fast counters.
std::uint64_t CounterToMicroseconds(std::uint64_t counter, std::uint64_t frequency) {
  return counter / frequency * 1000000u + counter % frequency * 1000000u / frequency;
}

std::mutex g_localTimeMutex;
LocalTime g_localTime;

}  // namespace

std::uint64_t MicrosecondClock::GetMicrosecondsQpc() {
  std::int64_t frequency = cachedFrequency_.load(std::memory_order_relaxed);
  if (frequency < 0) {
    std::int64_t queried = 0;
    if (!Platform::QueryPerformanceFrequency(&queried) || queried < 0) queried = 0;
    cachedFrequency_.store(queried, std::memory_order_relaxed);
    frequency = queried;
  }
  if (frequency == 0) {
    // Without a counter the millisecond timer is the best there is.
    return std::uint64_t{Platform::timeGetTime()} * 1000u;
  }
  std::int64_t counter = 0;
  if (!Platform::QueryPerformanceCounter(&counter)) counter = 0;
  return CounterToMicroseconds(static_cast<std::uint64_t>(counter), static_cast<std::uint64_t>(frequency));
}

std::uint64_t MicrosecondClock::GetMicroseconds() const {
  std::int64_t frequency = snapshotFrequency_.load(std::memory_order_relaxed);
  std::int64_t counter = 0;
  if (frequency != 0 && Platform::QueryPerformanceCounter(&counter)) {
    return static_cast<std::uint64_t>(static_cast<double>(counter) / static_cast<double>(frequency) *
                                      1000000.0);
  }
  return std::uint64_t{Platform::timeGetTime()} * 1000u;
}

MicrosecondClock& ProcessClock() {
  static MicrosecondClock clock;
  return clock;
}

std::uint64_t GetMicrosecondsQpc() {
  return ProcessClock().GetMicrosecondsQpc();
}

std::uint64_t GetMicroseconds() {
  return ProcessClock().GetMicroseconds();
}

void ClockSnapshot::Capture() {
  Capture(ProcessClock());
}

void ClockSnapshot::Capture(MicrosecondClock& clock) {
  calendarTime = Platform::GetCalendarTime();
  millisecondTick = Platform::timeGetTime();
  reserved = 0;
  microseconds = clock.GetMicroseconds();
  if (clock.snapshotFrequency_.load(std::memory_order_relaxed) == 0) {
    std::int64_t frequency = 0;
    if (Platform::QueryPerformanceFrequency(&frequency) && frequency > 0) {
      clock.snapshotFrequency_.store(frequency, std::memory_order_relaxed);
    }
    microseconds = clock.GetMicroseconds();
  }
}

void UpdateLocalTime() {
  std::tm local{};
  if (!Platform::GetLocalTime(local)) return;
  LocalTime value;
  value.second = local.tm_sec;
  value.minute = local.tm_min;
  value.hour = local.tm_hour;
  value.dayOfMonth = local.tm_mday;
  value.month = local.tm_mon;
  value.yearsSince1900 = local.tm_year;
  value.dayOfWeek = local.tm_wday;
  value.dayOfYear = local.tm_yday;
  value.daylightSaving = local.tm_isdst;
  std::lock_guard<std::mutex> lock(g_localTimeMutex);
  g_localTime = value;
}

LocalTime GetLocalTime() {
  std::lock_guard<std::mutex> lock(g_localTimeMutex);
  return g_localTime;
}

}  // namespace Yorb::Misc
