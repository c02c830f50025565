#pragma once

#include <cstdint>

namespace Platform {

// The system time (UTC wall clock) as Windows keeps it: a value the kernel
// moves at each timer tick, so a reading lags the instant by less than a tick
// and never runs ahead of it. Linux keeps the same value beside its precise
// wall clock (CLOCK_REALTIME_COARSE); reading it touches no hardware counter,
// which makes it several times cheaper than the precise clock.
//
// The tick-kept clock is used only when its step is at most this long (the
// program runs with a 1 ms timer period on Windows; kernels ticking at 250 Hz
// or faster qualify); otherwise the precise clock is read.
inline constexpr std::int64_t kMaxSystemTimeStepNanoseconds = 4'000'000;

enum class SystemTimeReading { kTick, kPrecise };

// The reading for a tick-kept clock of this step (0 or less: unknown).
SystemTimeReading ChooseSystemTimeReading(std::int64_t tickStepNanoseconds);

// The reading in use (chosen once per process) and its step in nanoseconds.
SystemTimeReading GetSystemTimeReading();
std::int64_t GetSystemTimeStepNanoseconds();

// Milliseconds since 1970-01-01 00:00:00 UTC from the reading in use.
std::int64_t GetSystemTimeMilliseconds();

}  // namespace Platform
