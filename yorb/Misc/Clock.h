#pragma once

#include <atomic>
#include <cstdint>

namespace Yorb::Misc {

class MicrosecondClock;

// The three clocks read at one moment.
struct ClockSnapshot {
  std::int64_t calendarTime = 0;      // seconds since 1970
  std::uint32_t millisecondTick = 0;  // multimedia timer, wraps at 32 bits
  std::uint32_t reserved = 0;
  std::uint64_t microseconds = 0;  // GetMicroseconds

  // The first capture of a clock switches its GetMicroseconds from the
  // millisecond timer to the performance counter.
  void Capture();
  void Capture(MicrosecondClock& clock);
};

// The microsecond clocks with their cached counter frequencies. The program
// uses one process-wide instance (ProcessClock); tests may build their own.
class MicrosecondClock {
 public:
  // Performance counter in microseconds.
  std::uint64_t GetMicrosecondsQpc();
  // Performance counter in microseconds once a snapshot has been captured,
  // the millisecond timer times 1000 before that.
  std::uint64_t GetMicroseconds() const;
  bool HasSnapshotFrequency() const { return snapshotFrequency_.load(std::memory_order_relaxed) != 0; }

 private:
  friend struct ClockSnapshot;

  // -1 until first asked; 0 when the system has no counter.
  std::atomic<std::int64_t> cachedFrequency_{-1};
  std::atomic<std::int64_t> snapshotFrequency_{0};
};

MicrosecondClock& ProcessClock();

std::uint64_t GetMicrosecondsQpc();
std::uint64_t GetMicroseconds();

// Broken-down local time as the run time gives it.
struct LocalTime {
  std::int32_t second = 0;
  std::int32_t minute = 0;
  std::int32_t hour = 0;
  std::int32_t dayOfMonth = 0;
  std::int32_t month = 0;  // 0-11
  std::int32_t yearsSince1900 = 0;
  std::int32_t dayOfWeek = 0;  // 0 = Sunday
  std::int32_t dayOfYear = 0;
  std::int32_t daylightSaving = 0;
};

// Refreshes the process-wide local time from the current calendar time
// (main thread, once a tick); nothing changes when the conversion fails.
void UpdateLocalTime();
// The local time of the last refresh.
LocalTime GetLocalTime();

}  // namespace Yorb::Misc
