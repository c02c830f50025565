// One toolkit timer pass over 1,000 timers of which 100 are due, side by side
// with its plainest peer: a loop over a vector of the 100 due callbacks as
// std::function. Both do the same work per firing. Ends with the ratio; run
// with --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Tovi::Threading::ClockTime;
using Tovi::Threading::Timer;
using Tovi::Threading::TimerCallback;

constexpr int kTimers = 1'000;
// Every timer fires once a period; with the delays spread over one period,
// a tenth of them is due at each pass, every tenth of the list.
constexpr ClockTime kPeriod = 10;
constexpr int kDuePerPass = kTimers / static_cast<int>(kPeriod);

// What a firing does: a little work on its owner.
struct Counter {
  std::int64_t sum = 0;
  void OnTimer(int userData) { sum += userData; }
};

void BM_Tovi_TimerPass(benchmark::State& state) {
  Counter counter;
  std::vector<std::unique_ptr<Timer>> timers;
  timers.reserve(kTimers);
  for (int i = 0; i < kTimers; ++i) {
    timers.push_back(
        std::make_unique<Timer>(std::make_unique<TimerCallback<Counter>>(&counter, &Counter::OnTimer), i,
                                static_cast<ClockTime>(i) % kPeriod, kPeriod));
  }
  ClockTime now = 0;
  // One period to arm all and reach the steady state of 100 due per pass.
  for (; now <= kPeriod; ++now) {
    Timer::ProcessTimers(now);
  }
  for (auto _ : state) {
    Timer::ProcessTimers(now++);
  }
  benchmark::DoNotOptimize(counter.sum);
  state.counters["fired_per_pass"] = kDuePerPass;
  timers.clear();
  Tovi::ThreadContext::Destroy();
}

// The floor of the firing itself: 100 timers, every one due at every pass,
// so nothing of the pass is spent on timers that are not due. What this costs
// beside the peer is the firing rule on the timer's fields and the callback's
// two indirect calls (its virtual OnTimer, then its member-function pointer).
void BM_Tovi_TimerPassAllDue(benchmark::State& state) {
  Counter counter;
  std::vector<std::unique_ptr<Timer>> timers;
  timers.reserve(kDuePerPass);
  for (int i = 0; i < kDuePerPass; ++i) {
    timers.push_back(
        std::make_unique<Timer>(std::make_unique<TimerCallback<Counter>>(&counter, &Counter::OnTimer),
                                i * static_cast<int>(kPeriod), 0, 1));
  }
  ClockTime now = 0;
  Timer::ProcessTimers(now++);
  for (auto _ : state) {
    Timer::ProcessTimers(now++);
  }
  benchmark::DoNotOptimize(counter.sum);
  state.counters["fired_per_pass"] = kDuePerPass;
  timers.clear();
  Tovi::ThreadContext::Destroy();
}

void BM_Peer_CallbackLoop(benchmark::State& state) {
  Counter counter;
  std::vector<std::function<void()>> due;
  due.reserve(kDuePerPass);
  for (int i = 0; i < kDuePerPass; ++i) {
    const int userData = i * static_cast<int>(kPeriod);
    due.emplace_back([&counter, userData] { counter.OnTimer(userData); });
  }
  for (auto _ : state) {
    for (const std::function<void()>& callback : due) {
      callback();
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(counter.sum);
}

BENCHMARK(BM_Tovi_TimerPass)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Tovi_TimerPassAllDue)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Peer_CallbackLoop)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Toolkit timers");
  summary.PrintRatio("one pass, 1,000 timers, 100 due / loop over 100 std::function", "BM_Tovi_TimerPass",
                     "BM_Peer_CallbackLoop");
  summary.PrintRatio("one pass, 100 timers, all due / the same loop (the firing's floor)",
                     "BM_Tovi_TimerPassAllDue", "BM_Peer_CallbackLoop");
  benchmark::Shutdown();
  return 0;
}
