// Routed events found by name over the toolkit's real table (plain names,
// class-qualified names and misses, mixed), side by side with the plainest
// peer: a mutex-guarded std::unordered_map<std::string, const void*> of the
// same names that cuts the text at its last '.' the same way. Ends with the
// ratio; run with --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Yorb::Misc::Utf8String;

constexpr int kLookUps = 10'000;

// A third each: plain names, class-qualified names, misses.
constexpr const char* kTexts[] = {
    "Click",
    "MouseDown",
    "PreviewKeyDown",
    "SelectionChanged",
    "IsKeyboardFocusWithinChanged",
    "Closed",
    "ButtonBase.Click",
    "UIElement.MouseLeftButtonDown",
    "TextBox.TextChanged",
    "A.B.ValueChanged",
    "Window.Activated",
    "ScrollViewer.ScrollChanged",
    "click",
    "Click.",
    "NoSuchEvent",
    "ButtonBase.Clicked",
    "PreviewMouseDoubleClik",
    "Selector.",
};

// The peer: what one would write without the toolkit's registry.
class PeerRegistry {
 public:
  void Add(const char* name, const void* event) { map_.emplace(name, event); }
  const void* Find(const std::string& text) const {
    const std::size_t dot = text.rfind('.');
    const std::string name = dot == std::string::npos ? text : text.substr(dot + 1);
    const std::lock_guard lock(mutex_);
    const auto found = map_.find(name);
    return found != map_.end() ? found->second : nullptr;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, const void*> map_;
};

void BM_Tovi_FindRoutedEvent(benchmark::State& state) {
  Tovi::StartupList list;
  Tovi::RegisterApplicationRoutedEvents(list);
  Tovi::RegisterRoutedEvents(list);
  std::vector<Utf8String> texts;
  for (const char* text : kTexts) {
    texts.emplace_back(text);
  }
  for (auto _ : state) {
    std::size_t found = 0;
    for (int i = 0; i < kLookUps; ++i) {
      found += Tovi::RoutedEvent::Find(texts[static_cast<std::size_t>(i) % texts.size()]) != nullptr ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
  }
}

void BM_Peer_FindRoutedEvent(benchmark::State& state) {
  PeerRegistry peer;
  for (const Tovi::RoutedEventRow& row : Tovi::RoutedEvents::GetRows()) {
    if (row.name != nullptr) {
      peer.Add(row.name, &row);
    }
  }
  std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
  for (auto _ : state) {
    std::size_t found = 0;
    for (int i = 0; i < kLookUps; ++i) {
      found += peer.Find(texts[static_cast<std::size_t>(i) % texts.size()]) != nullptr ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
  }
}

BENCHMARK(BM_Tovi_FindRoutedEvent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_FindRoutedEvent)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Routed events by name");
  summary.PrintRatio("10,000 look-ups of mixed names / locked std::unordered_map", "BM_Tovi_FindRoutedEvent",
                     "BM_Peer_FindRoutedEvent");
  benchmark::Shutdown();
  return 0;
}
