// `_setProperty`'s value path against direct typed calls, side by side in one
// run: 100,000 property values of mixed kinds (integer, Boolean, text, one,
// two and four floats, in turn), each chosen from its call's arguments and
// carried by its pick-up into an element double's processor; the peer calls
// the same processor's typed slot with the same values directly.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Application/Lua/Script/Client/Control/Widget/PickUpChoice.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace Widget = Application::Lua::Script::Client::Control::Widget;
using Yorb::Misc::Utf8String;

constexpr std::size_t kCalls = 100'000;
constexpr std::size_t kKinds = 6;
constexpr std::size_t kValueArgument = 3;

// The element double: sums what it is given, so nothing is optimised away.
class CountingProcessor final : public Widget::SetPropertyProcessorInterface {
 public:
  std::int32_t SetInt(std::int32_t v) override { return Add(static_cast<double>(v)); }
  std::int32_t SetBool(bool v) override { return Add(v ? 1.0 : 0.0); }
  std::int32_t SetText(const Utf8String& t) override { return Add(static_cast<double>(t.GetByteLength())); }
  std::int32_t SetFloat(float v) override { return Add(v); }
  std::int32_t SetFloat2(float x, float y) override { return Add(x + y); }
  std::int32_t SetFloat4(float a, float b, float c, float d) override { return Add(a + b + c + d); }
  double sum = 0.0;

 private:
  std::int32_t Add(double v) {
    sum += v;
    return 0;
  }
};

// One call's arguments: form (nil), element, property, then the values.
std::vector<GE::ValueVector> MakeCalls() {
  const GE::Variant head[] = {GE::Variant::Nil(), GE::Variant::String(Utf8String("Label")),
                              GE::Variant::String(Utf8String("Value"))};
  std::vector<GE::ValueVector> calls(kKinds);
  for (std::size_t kind = 0; kind < kKinds; ++kind) {
    calls[kind].assign(std::begin(head), std::end(head));
    switch (kind) {
      case 0:
        calls[kind].push_back(GE::Variant::Integer(7));
        break;
      case 1:
        calls[kind].push_back(GE::Variant::Boolean(true));
        break;
      case 2:
        calls[kind].push_back(GE::Variant::String(Utf8String("hello")));
        break;
      case 3:
        calls[kind].push_back(GE::Variant::Float(0.5));
        break;
      case 4:
        for (double v : {0.5, 1.5}) calls[kind].push_back(GE::Variant::Float(v));
        break;
      default:
        for (double v : {0.5, 1.5, 2.5, 3.5}) calls[kind].push_back(GE::Variant::Float(v));
        break;
    }
  }
  return calls;
}

void BM_SetPropertyThroughPickUps(benchmark::State& state) {
  const std::vector<GE::ValueVector> calls = MakeCalls();
  CountingProcessor processor;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCalls; ++i) {
      const GE::ArgumentList arguments(&calls[i % kKinds]);
      const Widget::SetPropertyChoice choice = Widget::SetPropertyChoice::Choose(arguments, kValueArgument);
      if (const Widget::SetPropertyPickUpInterface* pickUp = choice.GetPickUp()) pickUp->PickUp(processor);
    }
    benchmark::DoNotOptimize(processor.sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCalls));
}

// The values read from the same arguments by a caller that knows their kinds.
void BM_SetPropertyDirect(benchmark::State& state) {
  const std::vector<GE::ValueVector> calls = MakeCalls();
  CountingProcessor processor;
  Widget::SetPropertyProcessorInterface& slots = processor;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCalls; ++i) {
      const GE::ValueVector& v = calls[i % kKinds];
      switch (i % kKinds) {
        case 0:
          slots.SetInt(static_cast<std::int32_t>(v[3].GetInteger()));
          break;
        case 1:
          slots.SetBool(v[3].GetBoolean());
          break;
        case 2:
          slots.SetText(v[3].GetString());
          break;
        case 3:
          slots.SetFloat(static_cast<float>(v[3].GetFloat()));
          break;
        case 4:
          slots.SetFloat2(static_cast<float>(v[3].GetFloat()), static_cast<float>(v[4].GetFloat()));
          break;
        default:
          slots.SetFloat4(static_cast<float>(v[3].GetFloat()), static_cast<float>(v[4].GetFloat()),
                          static_cast<float>(v[5].GetFloat()), static_cast<float>(v[6].GetFloat()));
          break;
      }
    }
    benchmark::DoNotOptimize(processor.sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCalls));
}

}  // namespace

int main(int argc, char** argv) {
  // CORVANE_BENCH_ITERATIONS=n runs each benchmark exactly n times once, so
  // that an instruction count (callgrind) divides by a known number.
  const char* fixed = std::getenv("CORVANE_BENCH_ITERATIONS");
  for (auto [name, function] : {std::pair{"BM_SetPropertyThroughPickUps", &BM_SetPropertyThroughPickUps},
                                std::pair{"BM_SetPropertyDirect", &BM_SetPropertyDirect}}) {
    auto* run = benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMicrosecond);
    if (fixed != nullptr) run->Iterations(std::atoll(fixed));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Widget property values: pick-ups against direct typed calls");
  summary.PrintRatio("100,000 mixed _setProperty values through the pick-ups / direct typed calls (goal 2.0)",
                     "BM_SetPropertyThroughPickUps", "BM_SetPropertyDirect");
  benchmark::Shutdown();
  return 0;
}
