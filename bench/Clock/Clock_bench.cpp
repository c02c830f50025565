// The cost of one clock read: the program's millisecond system time (the
// base library's reader and the kernel stand-in's), against the Linux clocks
// it could read (precise and tick-kept wall clocks, precise and tick-kept
// monotonic clocks) and the time-stamp counter on its own.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

#include "platform/Kernel/SystemTime.h"
#include "yorb/Misc/UtcClock.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace {

void BM_UtcMilliseconds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Yorb::Misc::GetUtcMilliseconds());
}
BENCHMARK(BM_UtcMilliseconds);

void BM_SystemTimeMilliseconds(benchmark::State& state) {
  state.SetLabel(Platform::GetSystemTimeReading() == Platform::SystemTimeReading::kTick ? "tick" : "precise");
  for (auto _ : state) benchmark::DoNotOptimize(Platform::GetSystemTimeMilliseconds());
}
BENCHMARK(BM_SystemTimeMilliseconds);

// The reading the base library made before: the standard system clock.
void BM_StdSystemClockMilliseconds(benchmark::State& state) {
  using namespace std::chrono;
  for (auto _ : state) {
    benchmark::DoNotOptimize(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  }
}
BENCHMARK(BM_StdSystemClockMilliseconds);

void BM_ClockGetTime(benchmark::State& state, clockid_t clock) {
  timespec now{};
  for (auto _ : state) {
    clock_gettime(clock, &now);
    benchmark::DoNotOptimize(now);
  }
}
BENCHMARK_CAPTURE(BM_ClockGetTime, realtime, CLOCK_REALTIME);
BENCHMARK_CAPTURE(BM_ClockGetTime, realtime_coarse, CLOCK_REALTIME_COARSE);
BENCHMARK_CAPTURE(BM_ClockGetTime, monotonic, CLOCK_MONOTONIC);
BENCHMARK_CAPTURE(BM_ClockGetTime, monotonic_coarse, CLOCK_MONOTONIC_COARSE);
BENCHMARK_CAPTURE(BM_ClockGetTime, boottime, CLOCK_BOOTTIME);

#if defined(__x86_64__) || defined(__i386__)
// The counter read alone: the floor of any clock computed from it.
void BM_TimeStampCounter(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(__rdtsc());
}
BENCHMARK(BM_TimeStampCounter);
#endif

}  // namespace

BENCHMARK_MAIN();
