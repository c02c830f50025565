// A key event matched against 200 key bindings, side by side with its
// plainest peer: a linear scan of the same 200 (key, modifiers) pairs with
// the modifier state read once. Two events: a key no binding has (the
// common case: most keys reach an element with bindings for others) and the
// last binding's key with its modifiers (every binding before it is passed
// by). The matched binding has no command, so only the matching is timed.
// Ends with the ratios; run with --benchmark_repetitions=N (medians are
// used).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/InputElement.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Tovi::Input::KeyEventArgs;

constexpr int kBindings = 200;
constexpr std::uint32_t kModifierSets[] = {0, 4, 8, 12};
constexpr std::int32_t kFirstKey = 0x30;
// No binding has it.
constexpr std::int32_t kUnboundKey = 0x200;

std::int32_t KeyOf(int i) {
  return kFirstKey + i / 4;
}
std::uint32_t ModifiersOf(int i) {
  return kModifierSets[i % 4];
}

// A keyboard holding a fixed modifier state.
class HeldModifiers final : public Tovi::Input::KeyboardDevice {
 public:
  explicit HeldModifiers(std::uint32_t modifiers) : modifiers_(modifiers) {}
  bool IsKeyDown(std::int32_t) const override { return false; }
  std::uint32_t GetModifierBit1() const override { return modifiers_ & 1; }
  std::uint32_t GetModifierBit8() const override { return modifiers_ & 8; }
  std::uint32_t GetModifierBit4() const override { return modifiers_ & 4; }
  Yorb::Misc::Utf8String GetText() const override { return {}; }

 private:
  std::uint32_t modifiers_;
};

void MatchBindings(benchmark::State& state, std::int32_t key) {
  const HeldModifiers keyboard(ModifiersOf(kBindings - 1));
  Tovi::InputElement element;
  Tovi::Input::InputBindingCollection bindings;
  for (int i = 0; i < kBindings; ++i) {
    bindings.AddOwned(
        new Tovi::Input::KeyBinding(nullptr, new Tovi::Input::KeyGesture(KeyOf(i), ModifiersOf(i))));
  }
  std::size_t matched = 0;
  for (auto _ : state) {
    KeyEventArgs args(nullptr, key, KeyEventArgs::Kind::kPress, false);
    matched += bindings.TranslateKey(element, args) ? 1 : 0;
  }
  benchmark::DoNotOptimize(matched);
  state.SetItemsProcessed(state.iterations());
}

void ScanPairs(benchmark::State& state, std::int32_t key) {
  const HeldModifiers keyboard(ModifiersOf(kBindings - 1));
  std::vector<std::pair<std::int32_t, std::uint32_t>> pairs;
  for (int i = 0; i < kBindings; ++i) {
    pairs.emplace_back(KeyOf(i), ModifiersOf(i));
  }
  std::size_t matched = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pairs.data());
    const std::uint32_t modifiers = Tovi::Input::GetKeyboardModifiers();
    for (const auto& [pairKey, pairModifiers] : pairs) {
      if (pairKey == key && pairModifiers == modifiers) {
        ++matched;
        break;
      }
    }
  }
  benchmark::DoNotOptimize(matched);
  state.SetItemsProcessed(state.iterations());
}

void BM_Tovi_KeyBindingsMiss(benchmark::State& state) {
  MatchBindings(state, kUnboundKey);
}
void BM_Peer_KeyPairsMiss(benchmark::State& state) {
  ScanPairs(state, kUnboundKey);
}
void BM_Tovi_KeyBindingsLast(benchmark::State& state) {
  MatchBindings(state, KeyOf(kBindings - 1));
}
void BM_Peer_KeyPairsLast(benchmark::State& state) {
  ScanPairs(state, KeyOf(kBindings - 1));
}

BENCHMARK(BM_Tovi_KeyBindingsMiss);
BENCHMARK(BM_Peer_KeyPairsMiss);
BENCHMARK(BM_Tovi_KeyBindingsLast);
BENCHMARK(BM_Peer_KeyPairsLast);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Key bindings");
  summary.PrintRatio("a key no binding has, 200 bindings / 200 (key, modifiers) pairs",
                     "BM_Tovi_KeyBindingsMiss", "BM_Peer_KeyPairsMiss");
  summary.PrintRatio("the last binding's key, 200 bindings / 200 pairs", "BM_Tovi_KeyBindingsLast",
                     "BM_Peer_KeyPairsLast");
  benchmark::Shutdown();
  return 0;
}
