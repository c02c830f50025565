// The listener manager's ComputeLevels against a plain loop evaluating the
// same panning formulas, and one frame of voice tables (2,000 requests over
// 11 buses) against a plain partial sort per bus keeping the same best.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/SoundObject.h"

namespace {

namespace Layout = YORB::Ulka::Engine::Sd::Layout;

constexpr int kPans = 256;
constexpr int kRequests = 2000;
constexpr int kBuses = 11;
constexpr std::uint8_t kLimit = 8;

float PanOf(int i) {
  return static_cast<float>(i % kPans) / (kPans / 2) - 1.0f;
}

void BM_ComputeLevels(benchmark::State& state) {
  Layout::ListenerManager manager(4);
  manager.SelectSpeakerMode(2);
  float levels[8];
  const std::uint32_t record[4] = {0, 0, 0, 0};
  int i = 0;
  for (auto _ : state) {
    manager.ComputeLevels(PanOf(i++), 0.2f, 0.0f, record, levels);
    benchmark::DoNotOptimize(levels);
  }
}
BENCHMARK(BM_ComputeLevels);

// Mode 2's sorted speakers and channel order, panned straight.
void BM_PlainPanLoop(benchmark::State& state) {
  constexpr float kPi = std::numbers::pi_v<float>;
  const float angles[4] = {30 * kPi / 180, 150 * kPi / 180, 225 * kPi / 180, 315 * kPi / 180};
  const int order[4] = {3, 2, 0, 1};
  float levels[8];
  int i = 0;
  for (auto _ : state) {
    float theta = PanOf(i++) * kPi / 2 - kPi / 2;
    if (theta <= 0) theta += 2 * kPi;
    if (theta >= 2 * kPi) theta -= 2 * kPi;
    int high = 0;
    while (high < 4 && !(theta < angles[high])) ++high;
    int low = high > 0 && high < 4 ? high - 1 : 3;
    if (high >= 4) high = 0;
    float d = theta - angles[low];
    if (d < 0) d += 2 * kPi;
    float span = angles[high] - angles[low];
    if (span < 0) span += 2 * kPi;
    const float t = d / span * kPi / 2;
    float channels[6] = {};
    channels[order[low]] = std::cos(t);
    channels[order[high]] = std::sin(t);
    levels[0] = channels[0];
    levels[1] = channels[1];
    levels[2] = 0;
    levels[3] = 0.3f;
    for (int c = 2; c < 6; ++c) levels[c + 2] = channels[c];
    benchmark::DoNotOptimize(levels);
  }
}
BENCHMARK(BM_PlainPanLoop);

struct Request {
  std::uint32_t priority;
  float volume;
  std::int32_t id;
};

std::vector<Request> Requests() {
  std::vector<Request> requests(kRequests);
  std::uint32_t seed = 12345;
  for (int i = 0; i < kRequests; ++i) {
    seed = seed * 1664525u + 1013904223u;
    requests[i] = {seed >> 28, static_cast<float>(seed >> 8 & 0xFFFF) / 65536.0f, i + 1};
  }
  return requests;
}

class LoopedObject : public Layout::SoundObject {
 public:
  LoopedObject(Layout::SoundPage* page, std::int32_t id) : SoundObject(nullptr, page, id) { SetLooped(true); }
};

void BM_VoiceTables(benchmark::State& state) {
  Layout::LayoutManager manager(2, kRequests, 0);
  std::uint8_t limits[kBuses + 1] = {};
  for (int b = 1; b <= kBuses; ++b) limits[b] = kLimit;
  manager.SetVoiceLimits(limits, kBuses + 1);
  manager.CreatePage(1);
  Layout::SoundPage* page = manager.FindPage(1);
  const std::vector<Request> requests = Requests();
  std::vector<LoopedObject*> objects;
  for (const Request& r : requests) {
    auto* object = new LoopedObject(page, r.id);
    page->AddObject(object);
    objects.push_back(object);
  }
  for (auto _ : state) {
    manager.UpdatePages(0);
    for (int i = 0; i < kRequests; ++i) {
      const Request& r = requests[i];
      manager.RegisterVoice({objects[i], static_cast<std::uint8_t>(1 + i % kBuses), r.priority, r.volume});
    }
    benchmark::DoNotOptimize(manager.GetVoiceTable(1));
  }
}
BENCHMARK(BM_VoiceTables);

void BM_PlainPartialSort(benchmark::State& state) {
  const std::vector<Request> requests = Requests();
  std::vector<Request> perBus[kBuses];
  for (auto& bus : perBus) bus.reserve(kRequests);
  for (auto _ : state) {
    for (auto& bus : perBus) bus.clear();
    for (int i = 0; i < kRequests; ++i) perBus[i % kBuses].push_back(requests[i]);
    for (auto& bus : perBus) {
      const auto keep = std::min<std::size_t>(kLimit, bus.size());
      std::partial_sort(bus.begin(), bus.begin() + static_cast<std::ptrdiff_t>(keep), bus.end(),
                        [](const Request& a, const Request& b) {
                          return a.priority != b.priority ? a.priority > b.priority : a.volume > b.volume;
                        });
    }
    benchmark::DoNotOptimize(perBus[0].data());
  }
}
BENCHMARK(BM_PlainPartialSort);

}  // namespace
