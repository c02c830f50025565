// Running storyboards side by side with their plainest peers.
// 1. 1,000 storyboards, one double animation each (half linear, half
//    slowing down towards the end), each animating one number of its own
//    element, ticked by one timer pass per frame; the peer is a loop over
//    1,000 records computing the same values and writing them through the
//    same text setter.
// 2. 1,000 timeline ticks without a write (the clock's algebra: delta,
//    speed, begin offset, iteration boundaries) against the bare arithmetic
//    of the same position in a loop; and the same with 100, whose lines all
//    stay in the first-level data cache, so the two ratios show what
//    reaching each timeline's own lines costs.
// Ends with the ratios; run with --benchmark_repetitions=N (medians are
// used).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/Templates/BeginStoryboard.h"
#include "Component/source/Tovi/Templates/DoubleAnimation.h"
#include "Component/source/Tovi/Templates/Storyboard.h"
#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"
#include "Component/source/Tovi/Templates/TriggerBase.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Tovi::Templates::BeginStoryboard;
using Tovi::Templates::DoubleAnimation;
using Tovi::Templates::EasingPoint;
using Tovi::Templates::Storyboard;
using Tovi::Templates::StoryboardTargetTable;
using Tovi::Templates::Timeline;
using Tovi::Threading::ClockTime;
using Tovi::Threading::Timer;
using Yorb::Misc::Utf8String;

constexpr int kStoryboards = 1'000;
constexpr ClockTime kFrame = 16;
// Long enough that no run ends during a measurement.
constexpr std::int64_t kDuration = 1'000'000'000;
constexpr std::string_view kProperty = "Level";

// An element with one number, written as text.
class Gauge final : public Tovi::FrameworkElement {
 public:
  Gauge() : level_(*this, Record(), 0.0f) { AddPropertyData(this, Table()); }

  float GetLevel() const { return level_.Get(); }

 private:
  static const Tovi::DependencyProperty& Record() {
    static const Tovi::DependencyProperty record{"Gauge.Level", 0, 0};
    return record;
  }
  static const Tovi::DependencyPropertyInfo<Gauge>& Table() {
    static const Tovi::DependencyProperty* const records[] = {&Record()};
    static const Tovi::DependencyPropertyInfo<Gauge> table(records, &Gauge::GetOwn, &Gauge::SetOwn);
    return table;
  }
  bool GetOwn(std::int32_t id, Utf8String& out) const {
    if (id != 0) return false;
    level_.GetText(out);
    return true;
  }
  bool SetOwn(std::int32_t id, const Utf8String& text, Tovi::ValueSource source) {
    return id == 0 && level_.SetFromText(text, source);
  }

  Tovi::PropertyFloat level_;
};

// Each side's frame is a function of its own, so a profile gives the cost
// of one frame by its inclusive count over its calls.
[[gnu::noinline]] void StoryboardFrame(ClockTime now) {
  Timer::ProcessTimers(now);
}

bool IsEased(int index) {
  return index % 2 == 1;
}

float EndOf(int index) {
  return 100.0f + static_cast<float>(index);
}

void BM_Tovi_Storyboards(benchmark::State& state) {
  std::vector<std::unique_ptr<Gauge>> gauges;
  std::vector<std::unique_ptr<BeginStoryboard>> actions;
  gauges.reserve(kStoryboards);
  actions.reserve(kStoryboards);
  for (int i = 0; i < kStoryboards; ++i) {
    gauges.push_back(std::make_unique<Gauge>());
    auto* storyboard = new Storyboard();
    auto* animation = new DoubleAnimation();
    animation->SetFrom(0.0f);
    animation->SetTo(EndOf(i));
    animation->SetDuration(Tovi::TimeSpan(kDuration));
    if (IsEased(i)) {
      animation->SetToAccelType(Tovi::AccelType::SlowDown);
    }
    storyboard->AddChild(animation);
    StoryboardTargetTable::SetTarget(*storyboard, gauges.back().get());
    StoryboardTargetTable::SetTarget(*animation, gauges.back().get());
    StoryboardTargetTable::SetTargetProperty(*animation, Utf8String("Level"));
    actions.push_back(std::make_unique<BeginStoryboard>());
    actions.back()->AddTimeline(storyboard);
    Tovi::RoutedEventArgs args;
    Tovi::Templates::TriggerCollection triggers;
    actions.back()->Apply(args, triggers);
  }
  ClockTime now = Timer::GetCurrentTime() + 1000;
  Timer::ProcessTimers(now);
  for (auto _ : state) {
    now += kFrame;
    StoryboardFrame(now);
  }
  benchmark::DoNotOptimize(gauges.front()->GetLevel());
  state.counters["storyboards"] = kStoryboards;
  actions.clear();
  gauges.clear();
  Tovi::ThreadContext::Destroy();
}

// What the peer keeps per animation: the same run state the animation
// derives when it is prepared.
struct PlainRun {
  Gauge* gauge = nullptr;
  float start = 0.0f;
  float end = 0.0f;
  float rate = 0.0f;
  // Read from the record, as the animation reads its own.
  std::int64_t length = kDuration;
  bool eased = false;
  EasingPoint control1{0.0f, 0.0f};
  EasingPoint control2{1.0f, 1.0f};
};

float PlainValue(const PlainRun& run, std::int64_t t) {
  if (run.eased) {
    const auto thousandths = static_cast<std::uint64_t>(t) * 1000u / static_cast<std::uint64_t>(run.length);
    const float u = static_cast<float>(thousandths) / 1000.0f;
    return run.start + (run.end - run.start) * Tovi::Templates::EvaluateEasing(run.control1, run.control2, u);
  }
  return run.start + run.rate * static_cast<float>(t) / 1000.0f;
}

[[gnu::noinline]] void PeerFrame(const std::vector<PlainRun>& runs, std::int64_t t, Utf8String& text) {
  for (const PlainRun& run : runs) {
    Tovi::ValueTraits<float>::Format(PlainValue(run, t), text);
    run.gauge->SetValueFromString(kProperty, text, Tovi::Local);
  }
}

void BM_Peer_PlainAnimationLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Gauge>> gauges;
  std::vector<PlainRun> runs(kStoryboards);
  gauges.reserve(kStoryboards);
  for (int i = 0; i < kStoryboards; ++i) {
    gauges.push_back(std::make_unique<Gauge>());
    PlainRun& run = runs[static_cast<std::size_t>(i)];
    run.gauge = gauges.back().get();
    run.end = EndOf(i);
    run.rate = run.end * 1000.0f / static_cast<float>(kDuration);
    run.eased = IsEased(i);
    run.control2 = run.eased ? EasingPoint{0.7f, 1.0f} : EasingPoint{1.0f, 1.0f};
  }
  benchmark::DoNotOptimize(runs.data());
  std::int64_t t = 0;
  Utf8String text;
  for (auto _ : state) {
    t += static_cast<std::int64_t>(kFrame);
    PeerFrame(runs, t, text);
  }
  benchmark::DoNotOptimize(gauges.front()->GetLevel());
  state.counters["storyboards"] = kStoryboards;
  gauges.clear();
  Tovi::ThreadContext::Destroy();
}

// A timeline whose updates only keep the last position.
class SilentTimeline final : public Timeline {
 public:
  void Update(const Tovi::Templates::TimelineProgress& progress) override { last = progress.time; }
  std::int64_t last = 0;
};

constexpr std::int64_t kIteration = 1'000;
constexpr int kInCacheClocks = 100;

[[gnu::noinline]] void TickFrame(const std::vector<std::unique_ptr<SilentTimeline>>& timelines,
                                 std::int64_t now) {
  const Tovi::Templates::TimelineProgress progress{now, now, now, now, now};
  for (const auto& timeline : timelines) {
    timeline->Tick(progress);
  }
}

void BM_Tovi_TimelineTicks(benchmark::State& state) {
  std::vector<std::unique_ptr<SilentTimeline>> timelines;
  const auto count = static_cast<int>(state.range(0));
  timelines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    timelines.push_back(std::make_unique<SilentTimeline>());
    SilentTimeline& timeline = *timelines.back();
    timeline.SetDuration(Tovi::TimeSpan(kIteration));
    Tovi::RepeatBehavior repeat;
    repeat.forever = true;
    timeline.SetRepeatBehavior(repeat);
    timeline.SetActivePeriod(timeline.Prepare());
  }
  std::int64_t now = 0;
  for (auto _ : state) {
    now += static_cast<std::int64_t>(kFrame);
    TickFrame(timelines, now);
  }
  benchmark::DoNotOptimize(timelines.front()->last);
  timelines.clear();
  Tovi::ThreadContext::Destroy();
}

// The same positions by the bare arithmetic.
struct PlainClock {
  std::int64_t iterationLength = kIteration;
  std::int64_t last = 0;
  std::int64_t elapsed = 0;
  std::int64_t iterations = 0;
  std::int64_t position = 0;
  float speed = 1.0f;
};

[[gnu::noinline]] void ArithmeticFrame(std::vector<PlainClock>& clocks, std::int64_t now) {
  for (PlainClock& clock : clocks) {
    clock.elapsed += now - clock.last;
    clock.last = now;
    const auto scaled =
        static_cast<std::int64_t>(static_cast<double>(clock.speed) * static_cast<double>(clock.elapsed));
    while (scaled >= (clock.iterations + 1) * clock.iterationLength) {
      ++clock.iterations;
    }
    clock.position = scaled % clock.iterationLength;
  }
}

void BM_Peer_TimelineArithmetic(benchmark::State& state) {
  std::vector<PlainClock> clocks(static_cast<std::size_t>(state.range(0)));
  // Read as the timelines read theirs, so neither divides by a constant.
  benchmark::DoNotOptimize(clocks.data());
  std::int64_t now = 0;
  for (auto _ : state) {
    now += static_cast<std::int64_t>(kFrame);
    ArithmeticFrame(clocks, now);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(clocks.front().position);
}

BENCHMARK(BM_Tovi_Storyboards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_PlainAnimationLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tovi_TimelineTicks)->Arg(kStoryboards)->Arg(kInCacheClocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_TimelineArithmetic)->Arg(kStoryboards)->Arg(kInCacheClocks)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Toolkit storyboards");
  summary.PrintRatio("one frame, 1,000 storyboards / loop computing and writing the same values",
                     "BM_Tovi_Storyboards", "BM_Peer_PlainAnimationLoop");
  summary.PrintRatio("1,000 timeline ticks without a write / the bare arithmetic",
                     "BM_Tovi_TimelineTicks/1000", "BM_Peer_TimelineArithmetic/1000");
  summary.PrintRatio("100 timeline ticks, all in the first-level cache / the bare arithmetic",
                     "BM_Tovi_TimelineTicks/100", "BM_Peer_TimelineArithmetic/100");
  benchmark::Shutdown();
  return 0;
}
