// The listener manager's ComputeLevels against a plain loop evaluating the
// same panning formulas, and one frame of voice tables (a page of 2,000
// objects bidding over 11 buses as they update) against a plain partial sort
// per bus keeping the same best.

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

// Bids from its update, as the layout's sound kinds do (or leaves the
// requests to the caller).
class LoopedObject : public Layout::SoundObject {
 public:
  LoopedObject(Layout::SoundPage* page, const Request& request, std::uint8_t bus, bool bids)
      : SoundObject(nullptr, page, request.id), request_(request), bus_(bus), bids_(bids) {
    SetLooped(true);
  }
  bool Update(std::int32_t elapsedMs) override {
    if (!SoundObject::Update(elapsedMs) || !bids_) return true;
    GetPage()->GetManager()->RegisterVoice({this, bus_, request_.priority, request_.volume});
    return true;
  }

 private:
  Request request_;
  std::uint8_t bus_;
  bool bids_;
};

void BM_VoiceTables(benchmark::State& state) {
  Layout::LayoutManager manager(2, kRequests, 0);
  std::uint8_t limits[kBuses + 1] = {};
  for (int b = 1; b <= kBuses; ++b) limits[b] = kLimit;
  manager.SetVoiceLimits(limits, kBuses + 1);
  manager.CreatePage(1);
  Layout::SoundPage* page = manager.FindPage(1);
  const std::vector<Request> requests = Requests();
  for (int i = 0; i < kRequests; ++i)
    page->AddObject(new LoopedObject(page, requests[i], static_cast<std::uint8_t>(1 + i % kBuses), true));
  for (auto _ : state) {
    manager.UpdatePages(0);
    for (int b = 1; b <= kBuses; ++b) benchmark::DoNotOptimize(manager.GetVoiceTable(b));
  }
}
BENCHMARK(BM_VoiceTables);

// The same requests made by the caller after the page update, outside it:
// each takes the voice lock itself.
void BM_VoiceTablesOutsideUpdate(benchmark::State& state) {
  Layout::LayoutManager manager(2, kRequests, 0);
  std::uint8_t limits[kBuses + 1] = {};
  for (int b = 1; b <= kBuses; ++b) limits[b] = kLimit;
  manager.SetVoiceLimits(limits, kBuses + 1);
  manager.CreatePage(1);
  Layout::SoundPage* page = manager.FindPage(1);
  const std::vector<Request> requests = Requests();
  std::vector<LoopedObject*> objects;
  for (int i = 0; i < kRequests; ++i) {
    objects.push_back(new LoopedObject(page, requests[i], static_cast<std::uint8_t>(1 + i % kBuses), false));
    page->AddObject(objects.back());
  }
  for (auto _ : state) {
    manager.UpdatePages(0);
    for (int i = 0; i < kRequests; ++i) {
      const Request& r = requests[i];
      manager.RegisterVoice({objects[i], static_cast<std::uint8_t>(1 + i % kBuses), r.priority, r.volume});
    }
    for (int b = 1; b <= kBuses; ++b) benchmark::DoNotOptimize(manager.GetVoiceTable(b));
  }
}
BENCHMARK(BM_VoiceTablesOutsideUpdate);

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
      benchmark::DoNotOptimize(bus.data());
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainPartialSort);

}  // namespace
