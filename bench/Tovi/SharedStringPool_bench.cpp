// The toolkit's string pool from four threads, side by side with the usual
// interning peer: a mutex-guarded map from text to shared_ptr<std::string>
// that hands out shared pointers and drops a text when the map's pointer is
// the last one. Each iteration acquires one text and releases it again.
//   Shared: every text is held once for the whole run (names of elements
//           that exist), so an acquisition finds it and a release counts it
//           down without freeing.
//   Churn:  nothing else holds the texts, so every acquisition makes a copy
//           and every release frees it.
// Ends with the ratios; run with --benchmark_repetitions=N (medians are
// used).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Component/source/Tovi/SharedStringPool.h"
#include "bench/Misc/RatioSummary.h"

namespace {

constexpr int kTexts = 256;
constexpr int kThreads = 4;
// Threads walk the texts in different orders, so they meet on some texts
// and not on others.
constexpr std::size_t kStrides[kThreads] = {1, 7, 31, 97};

// Names as forms have them: a control type, a word and a number.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    static const char* const kWords[] = {"Button_Ok",          "TextBox_DebugInput", "Label_Title",
                                         "ListBox_Items",      "Image_Icon",         "Grid_Main",
                                         "ScrollBar_Vertical", "Window_Log"};
    std::vector<std::string> made;
    for (int i = 0; i < kTexts; ++i) {
      made.push_back(std::string(kWords[i % 8]) + "_" + std::to_string(i));
    }
    return made;
  }();
  return texts;
}

// --- the peer ---

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

class InternMap {
 public:
  std::shared_ptr<const std::string> Acquire(std::string_view text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (const auto it = map_.find(text); it != map_.end()) {
      return it->second;
    }
    auto made = std::make_shared<const std::string>(text);
    map_.emplace(std::string(text), made);
    return made;
  }
  // Drops the map's entry when the released pointer and the map's are the
  // only ones left.
  void Release(std::shared_ptr<const std::string>& held) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (const auto it = map_.find(*held); it != map_.end() && it->second == held && held.use_count() == 2) {
      map_.erase(it);
    }
    held.reset();
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const std::string>, TextHash, std::equal_to<>> map_;
};

InternMap& Peer() {
  static InternMap peer;
  return peer;
}

// Every text held once for the whole program, in both.
struct KeptTexts {
  KeptTexts() {
    for (const std::string& text : Texts()) {
      pooled.push_back(Tovi::AcquireSharedString(text));
      peer.push_back(Peer().Acquire(text));
    }
  }
  std::vector<const Yorb::Misc::Utf8String*> pooled;
  std::vector<std::shared_ptr<const std::string>> peer;
};

void KeepTexts() {
  static const KeptTexts kept;
}

// The texts of the churn runs: their own, so that nobody else holds them.
const std::vector<std::string>& ChurnTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> made;
    for (const std::string& text : Texts()) {
      made.push_back(text + "_churn");
    }
    return made;
  }();
  return texts;
}

template <class Body>
void Walk(benchmark::State& state, const std::vector<std::string>& texts, Body body) {
  const std::size_t stride = kStrides[static_cast<std::size_t>(state.thread_index()) % kThreads];
  std::size_t at = static_cast<std::size_t>(state.thread_index());
  for (auto _ : state) {
    at = (at + stride) % texts.size();
    body(texts[at]);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Tovi_SharedStringPool_Shared(benchmark::State& state) {
  KeepTexts();
  Walk(state, Texts(), [](const std::string& text) {
    const Yorb::Misc::Utf8String* pooled = Tovi::AcquireSharedString(text);
    benchmark::DoNotOptimize(pooled);
    Tovi::ReleaseSharedString(pooled);
  });
}

void BM_Peer_InternMap_Shared(benchmark::State& state) {
  KeepTexts();
  Walk(state, Texts(), [](const std::string& text) {
    std::shared_ptr<const std::string> held = Peer().Acquire(text);
    benchmark::DoNotOptimize(held.get());
    Peer().Release(held);
  });
}

void BM_Tovi_SharedStringPool_Churn(benchmark::State& state) {
  Walk(state, ChurnTexts(), [](const std::string& text) {
    const Yorb::Misc::Utf8String* pooled = Tovi::AcquireSharedString(text);
    benchmark::DoNotOptimize(pooled);
    Tovi::ReleaseSharedString(pooled);
  });
}

void BM_Peer_InternMap_Churn(benchmark::State& state) {
  Walk(state, ChurnTexts(), [](const std::string& text) {
    std::shared_ptr<const std::string> held = Peer().Acquire(text);
    benchmark::DoNotOptimize(held.get());
    Peer().Release(held);
  });
}

// STRING_POOL_ITERATIONS=N runs every thread N iterations exactly, for
// instruction counts (callgrind: a run of N + 1 less a run of 1, over the
// four threads' 4 N operations).
void Register() {
  const char* fixed = std::getenv("STRING_POOL_ITERATIONS");
  const benchmark::IterationCount iterations = fixed != nullptr ? std::strtoll(fixed, nullptr, 10) : 0;
  for (const auto& [name, function] :
       {std::pair{"BM_Tovi_SharedStringPool_Shared", &BM_Tovi_SharedStringPool_Shared},
        std::pair{"BM_Peer_InternMap_Shared", &BM_Peer_InternMap_Shared},
        std::pair{"BM_Tovi_SharedStringPool_Churn", &BM_Tovi_SharedStringPool_Churn},
        std::pair{"BM_Peer_InternMap_Churn", &BM_Peer_InternMap_Churn}}) {
    benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(name, function);
    registered->Threads(kThreads)->UseRealTime();
    if (iterations > 0) {
      registered->Iterations(iterations);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Shared string pool, four threads");
  summary.PrintRatio("acquire + release of held texts / interning map",
                     "BM_Tovi_SharedStringPool_Shared/threads:4", "BM_Peer_InternMap_Shared/threads:4");
  summary.PrintRatio("acquire + release of unheld texts / interning map",
                     "BM_Tovi_SharedStringPool_Churn/threads:4", "BM_Peer_InternMap_Churn/threads:4");
  benchmark::Shutdown();
  return 0;
}
