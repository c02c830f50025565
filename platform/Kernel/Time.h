#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

namespace Platform {

// Where the program reads time. The default source reads the system clocks;
// tests install their own (ManualClock) to drive every reader below.
// Sleeps, waits and the multimedia timer keep running on real time.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // Performance counter and its counts per second.
  virtual std::int64_t Counter() = 0;
  virtual std::int64_t Frequency() = 0;
  // Milliseconds since an arbitrary start; timeGetTime and GetTickCount answer
  // the low 32 bits.
  virtual std::uint64_t Milliseconds() = 0;
  // Calendar time: seconds since 1970-01-01 UTC.
  virtual std::int64_t CalendarSeconds() = 0;
  // Broken-down local time of a calendar time; false when it cannot be converted.
  virtual bool ToLocalTime(std::int64_t calendarSeconds, std::tm& out);
};

// A clock that only moves when told to. Each value is read and written
// atomically; Advance is meant for one driving thread.
class ManualClock : public ClockSource {
 public:
  std::int64_t Counter() override { return counter_; }
  std::int64_t Frequency() override { return frequency_; }
  std::uint64_t Milliseconds() override { return milliseconds_; }
  std::int64_t CalendarSeconds() override { return calendar_; }
  // The local time is UTC (gmtime) so tests do not depend on the time zone.
  bool ToLocalTime(std::int64_t calendarSeconds, std::tm& out) override;

  void SetCounter(std::int64_t counter) { counter_ = counter; }
  void SetFrequency(std::int64_t frequency) { frequency_ = frequency; }
  void SetMilliseconds(std::uint64_t milliseconds) { milliseconds_ = milliseconds; }
  void SetCalendarSeconds(std::int64_t seconds) { calendar_ = seconds; }
  // Moves the counter, the milliseconds and the calendar time together.
  void Advance(std::uint64_t milliseconds);

 private:
  std::atomic<std::int64_t> counter_{10'000'000};
  std::atomic<std::int64_t> frequency_{10'000'000};
  std::atomic<std::uint64_t> milliseconds_{0};
  std::atomic<std::int64_t> calendar_{0};
  std::atomic<std::uint64_t> calendarRemainderMs_{0};
};

// Installs a source (not owned; it must outlive its use) or, with null, the
// system source again. Answers the previous one.
ClockSource* SetClockSource(ClockSource* source);
ClockSource& GetClockSource();

// The system source's counter runs at 10 MHz from the first use in the
// process (plus one second, so that it is never 0), which keeps products like
// counter * 1000000 within 64 bits for weeks of running time. A source with
// frequency 0 stands for a machine without a counter: both calls then fail.
bool QueryPerformanceCounter(std::int64_t* counter);
bool QueryPerformanceFrequency(std::int64_t* frequency);
// Milliseconds since boot (system source), wrapping at 32 bits like Windows.
std::uint32_t timeGetTime();
std::uint32_t GetTickCount();
std::uint64_t GetTickCount64();
// Calendar time in seconds (the run time's time()).
std::int64_t GetCalendarTime();
// Local time now (the run time's localtime()); false when conversion fails.
bool GetLocalTime(std::tm& out);

// Multimedia timer.
using MMRESULT = std::uint32_t;
inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

inline constexpr std::uint32_t TIME_ONESHOT = 0x0000;
inline constexpr std::uint32_t TIME_PERIODIC = 0x0001;
inline constexpr std::uint32_t TIME_CALLBACK_FUNCTION = 0x0000;
inline constexpr std::uint32_t TIME_CALLBACK_EVENT_SET = 0x0010;
inline constexpr std::uint32_t TIME_KILL_SYNCHRONOUS = 0x0100;

struct TIMECAPS {
  std::uint32_t wPeriodMin;
  std::uint32_t wPeriodMax;
};

using TimerCallbackProc = void (*)(std::uint32_t timerId, std::uint32_t message, std::uintptr_t user,
                                   std::uintptr_t reserved1, std::uintptr_t reserved2);

MMRESULT timeGetDevCaps(TIMECAPS* caps, std::uint32_t size);
// Periods are remembered per value; timeEndPeriod of a period not begun is
// TIMERR_NOCANDO. Linux timers are already fine-grained, so nothing else changes.
MMRESULT timeBeginPeriod(std::uint32_t period);
MMRESULT timeEndPeriod(std::uint32_t period);
// The smallest period currently begun, 0 when none.
std::uint32_t GetActiveTimerPeriod();

// Starts a timer whose callback runs on the timer thread, delay milliseconds
// later, and every delay milliseconds after that with TIME_PERIODIC. Periodic
// callbacks follow a fixed grid (no drift); a late callback is not queued
// twice. All timers share one thread, so a callback never overlaps itself.
// With TIME_CALLBACK_EVENT_SET, `user` is an event handle that is set instead.
// Answers the timer id, or 0 for a delay of 0 or a null callback.
std::uint32_t timeSetEvent(std::uint32_t delay, std::uint32_t resolution, TimerCallbackProc callback,
                           std::uintptr_t user, std::uint32_t flags);
// When it returns on any other thread than the timer's, the callback is not
// running and will not run again (always synchronous). From inside a callback
// it only cancels the later calls.
MMRESULT timeKillEvent(std::uint32_t timerId);

}  // namespace Platform
