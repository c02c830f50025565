// A range control's value writes: 1,000 writes of Value on a float range
// control (Minimum 0, Maximum 1) with one ValueChanged handler, each clamped,
// stored, and announced when the shown value changed (the generic change
// handling, the OnValueChanged hook and the routed event). Side by side with
// the plainest peer: a struct that clamps the request into its range, stores
// it and calls one callback when the stored value changed. Both see the same
// requests (inside, above and below the range, and repeats) and must call
// their handler equally often; the program aborts with a message otherwise.
// Run with --benchmark_repetitions=N (medians are used). For instruction
// counts run under callgrind with --toggle-collect='*RangeWrites*' and a
// filter to one benchmark.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "Component/source/Tovi/Controls/RangeBase.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "bench/Misc/RatioSummary.h"

namespace {

constexpr int kWrites = 1000;

// The requests: a walk through the range and past both ends, so some writes
// clamp to the value already shown and announce nothing.
std::array<float, kWrites> MakeRequests() {
  std::array<float, kWrites> requests{};
  for (int i = 0; i < kWrites; ++i) {
    requests[static_cast<std::size_t>(i)] = static_cast<float>(i % 140 - 20) * 0.01f;
  }
  return requests;
}
const std::array<float, kWrites> kRequests = MakeRequests();

// The routed events the control raises, built once as the program's start-up
// builds them.
struct Environment {
  Environment() {
    Tovi::InstallThreadContext();
    Tovi::RegisterRoutedEvents(events);
  }
  Tovi::StartupList events;
};
Environment& TheEnvironment() {
  static Environment environment;
  return environment;
}

// The one handler: counts the changes it hears.
class CountingHandler final : public Tovi::Delegate {
 public:
  void Invoke(Tovi::Object*, Tovi::RoutedEventArgs&) override { ++calls; }
  long calls = 0;
};

// The peer: a range that clamps and stores, with one callback.
struct PlainRange {
  using Callback = void (*)(void* context, float oldValue, float newValue);

  void SetValue(float request) {
    requested = request;
    float clamped = requested;
    if (clamped > maximum) {
      clamped = maximum;
    }
    if (clamped < minimum) {
      clamped = minimum;
    }
    if (clamped != value) {
      const float old = value;
      value = clamped;
      callback(context, old, clamped);
    }
  }

  float minimum = 0.0f;
  float maximum = 1.0f;
  float value = 0.0f;
  float requested = 0.0f;
  Callback callback = nullptr;
  void* context = nullptr;
};

[[gnu::noinline]] void ToviRangeWrites(Tovi::Controls::RangeBase<float>& range) {
  for (const float request : kRequests) {
    range.SetValue(request);
  }
}

[[gnu::noinline]] void PlainRangeWrites(PlainRange& range) {
  for (const float request : kRequests) {
    range.SetValue(request);
  }
}

void CountPlain(void* context, float, float) {
  ++*static_cast<long*>(context);
}

void BM_Tovi_RangeBaseValueWrites(benchmark::State& state) {
  TheEnvironment();
  Tovi::Controls::RangeBase<float> range;
  CountingHandler handler;
  range.AddHandler(*Tovi::RoutedEvents::Get(Tovi::RoutedEventId::ValueChanged), handler);
  for (auto _ : state) {
    ToviRangeWrites(range);
    benchmark::DoNotOptimize(range.GetValue());
  }
  benchmark::DoNotOptimize(handler.calls);
  range.RemoveHandler(&handler);
}
BENCHMARK(BM_Tovi_RangeBaseValueWrites)->Unit(benchmark::kMicrosecond);

void BM_Plain_ClampedValueWrites(benchmark::State& state) {
  long calls = 0;
  PlainRange range;
  range.callback = &CountPlain;
  range.context = &calls;
  for (auto _ : state) {
    PlainRangeWrites(range);
    benchmark::DoNotOptimize(range.value);
  }
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_Plain_ClampedValueWrites)->Unit(benchmark::kMicrosecond);

// Both sides hear the same changes and end on the same value.
void CheckSameChanges() {
  TheEnvironment();
  Tovi::Controls::RangeBase<float> range;
  CountingHandler handler;
  range.AddHandler(*Tovi::RoutedEvents::Get(Tovi::RoutedEventId::ValueChanged), handler);
  long plainCalls = 0;
  PlainRange plain;
  plain.callback = &CountPlain;
  plain.context = &plainCalls;
  for (int pass = 0; pass < 2; ++pass) {
    ToviRangeWrites(range);
    PlainRangeWrites(plain);
  }
  range.RemoveHandler(&handler);
  if (handler.calls != plainCalls || range.GetValue() != plain.value || plainCalls == 0) {
    std::fprintf(stderr, "range writes differ: %ld changes (value %g) against %ld (value %g)\n",
                 handler.calls, static_cast<double>(range.GetValue()), plainCalls,
                 static_cast<double>(plain.value));
    std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  CheckSameChanges();
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Range control value writes, 1,000 (goal: 2)");
  summary.PrintRatio("range control / plain clamped store with a callback", "BM_Tovi_RangeBaseValueWrites",
                     "BM_Plain_ClampedValueWrites");
  benchmark::Shutdown();
  return 0;
}
