// What an idle program pays for its periodic wakes alone. The held result
// screen keeps two periodic threads by design: the sound timer, which
// advances every track's command stream on a 16 ms period, and the main
// thread's tick, at most 30 a second. Neither does meaningful work while the
// screen is idle, so their cost is the cost of waking: this benchmark measures
// that floor on the machine it runs on, with empty work, as process CPU time
// per second of wall time (the figure the idle goal is stated in).
//
//  - PlainThreads: two std::threads sleeping to a 16 ms and a 33.3 ms grid,
//    the least any program with those two rates can do.
//  - EngineTimer: the engine's own TimerCallback at 16 ms with an empty
//    callback, beside a plain 30-a-second thread, as the program runs them.
//
// Each iteration runs two seconds of wall time; counters give ms/s and
// wakes/s. The numbers vary with the machine's load (a wake's kernel time
// grows with it): compare the two in one run.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "src/Common/EngineThread.h"
#include "src/Common/TimerCallback.h"

namespace {

namespace Timer = YORB::Ulka::Engine::Common::Timer;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::microseconds kSoundPeriod{16000};
constexpr std::uint32_t kSoundPeriodMs = 16;
constexpr std::chrono::microseconds kMainTickPeriod{33333};
constexpr std::chrono::seconds kWindow{2};

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A thread that sleeps to a fixed grid and counts its wakes until stopped.
class GridSleeper {
 public:
  GridSleeper(std::chrono::microseconds period, std::atomic<long>& wakes)
      : thread_([this, period, &wakes] {
          auto next = Clock::now();
          while (!stop_.load(std::memory_order_relaxed)) {
            next += period;
            std::this_thread::sleep_until(next);
            wakes.fetch_add(1, std::memory_order_relaxed);
          }
        }) {}
  ~GridSleeper() {
    stop_ = true;
    thread_.join();
  }
  GridSleeper(const GridSleeper&) = delete;
  GridSleeper& operator=(const GridSleeper&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void Report(benchmark::State& state, double cpuMs, long wakes, double seconds) {
  state.counters["cpu_ms_per_s"] = cpuMs / seconds;
  state.counters["wakes_per_s"] = static_cast<double>(wakes) / seconds;
  state.counters["us_per_wake"] = wakes > 0 ? cpuMs * 1e3 / static_cast<double>(wakes) : 0.0;
}

void BM_IdleWakes_PlainThreads(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<long> wakes{0};
    const double cpu0 = ProcessCpuMs();
    const auto t0 = Clock::now();
    {
      GridSleeper sound(kSoundPeriod, wakes);
      GridSleeper main(kMainTickPeriod, wakes);
      std::this_thread::sleep_for(kWindow);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    Report(state, ProcessCpuMs() - cpu0, wakes.load(), seconds);
  }
}

void CountWake(void* wakes) {
  static_cast<std::atomic<long>*>(wakes)->fetch_add(1, std::memory_order_relaxed);
}

void BM_IdleWakes_EngineTimer(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<long> wakes{0};
    const double cpu0 = ProcessCpuMs();
    const auto t0 = Clock::now();
    {
      Timer::TimerCallback sound;
      YORB::Ulka::Engine::Common::ThreadParameters parameters;
      parameters.name = "Bench MSECHandler";
      if (!sound.Start(kSoundPeriodMs, &CountWake, &wakes, parameters)) {
        state.SkipWithError("the timer thread did not start");
        return;
      }
      {
        GridSleeper main(kMainTickPeriod, wakes);
        std::this_thread::sleep_for(kWindow);
      }
      sound.Stop();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    Report(state, ProcessCpuMs() - cpu0, wakes.load(), seconds);
  }
}

BENCHMARK(BM_IdleWakes_PlainThreads)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_IdleWakes_EngineTimer)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
