// The obstruction pass for 100 positional sounds among 64 box and board
// obstructions, against a plain loop testing every sound against every
// obstruction with the same crossing tests; and one sound frame (listener,
// layout update, CommitVoices) of 500 point sounds on four pages against a
// plain loop computing the same gains and keeping the same best per bus.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/Objects/LayoutSounds.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/Objects/Obstructions.h"
#include "src/Sd/Layout/SoundLayoutManager.h"

namespace {

namespace Layout = YORB::Ulka::Engine::Sd::Layout;
namespace Math = YORB::Ulka::Engine::Math;

constexpr int kSounds = 100;
constexpr int kObstructions = 64;
constexpr int kFrameSounds = 500;
constexpr int kPages = 4;
constexpr std::uint8_t kVoicesPerBus = 16;

void PutF(Layout::RecordBytes& r, std::size_t at, float v) {
  std::memcpy(r.bytes + at, &v, sizeof v);
}
void PutP(Layout::RecordBytes& r, std::size_t at, float x, float y, float z) {
  const float p[4] = {x, y, z, 1.0f};
  std::memcpy(r.bytes + at, p, sizeof p);
}

// A layout with one listener at the origin.
struct Scene {
  explicit Scene(int pages) : manager(pages + 1, 1024, 128), listeners(2) {
    manager.SetListenerManager(&listeners);
    listeners.SetLayoutManager(&manager);
    for (int p = 1; p <= pages; ++p) manager.CreatePage(p);
    listeners.CreateListener(1, 1);
    listeners.SetListenerPosition(1, Math::Vector{0, 0, 0, 1});
    listeners.UpdateActive();
  }
  Layout::SoundPage* Page(int id) { return static_cast<Layout::SoundPage*>(manager.FindPage(id)); }
  Layout::LayoutManager manager;
  Layout::ListenerManager listeners;
};

// 64 small boxes and boards scattered over a 200 x 200 field.
std::vector<Layout::Obstruction*> AddObstructions(Scene& scene) {
  std::vector<Layout::Obstruction*> out;
  for (int i = 0; i < kObstructions; ++i) {
    const float x = static_cast<float>((i * 37) % 200 - 100);
    const float z = static_cast<float>((i * 91) % 200 - 100);
    Layout::LayoutObject* object = nullptr;
    if (i % 2 == 0) {
      Layout::RecordBytes r = Layout::MakeDefaultRecord(Layout::ObjectKind::kBox);
      PutP(r, 32, x, 0, z);
      PutP(r, 48, x + 6, 0, z);
      PutP(r, 64, x + 6, 0, z + 6);
      PutP(r, 80, x, 0, z + 6);
      PutF(r, Layout::BoxObstruction::kObstacleFac, 0.3f);
      object = Layout::CreateLayoutObjectFromRecord(r.bytes, sizeof r.bytes, scene.Page(1), 10000 + i, true);
    } else {
      Layout::RecordBytes r = Layout::MakeDefaultRecord(Layout::ObjectKind::kBoard);
      PutP(r, 32, x, -5, z);
      PutP(r, 48, x + 8, -5, z);
      PutP(r, 64, x + 8, 5, z);
      PutP(r, 80, x, 5, z);
      PutF(r, Layout::BoardObstruction::kObstacleFac, 0.3f);
      object = Layout::CreateLayoutObjectFromRecord(r.bytes, sizeof r.bytes, scene.Page(1), 10000 + i, true);
    }
    scene.Page(1)->AddObject(object);
    out.push_back(static_cast<Layout::Obstruction*>(object));
  }
  return out;
}

Layout::Vec4 SourceOf(int i) {
  return {static_cast<float>((i * 53) % 180 - 90), 1.0f, static_cast<float>((i * 29) % 180 - 90), 1.0f};
}

void BM_ObstructionPass(benchmark::State& state) {
  Scene scene(1);
  AddObstructions(scene);
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i < kSounds; ++i) {
      Layout::Vec4 source = SourceOf(i), firstHit;
      float gainPass, hicut, gainLine, hicutLine, length;
      scene.manager.TracePath(&source, &gainPass, &hicut, &firstHit, &gainLine, &hicutLine, &length);
      sum += gainPass + hicut;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ObstructionPass);

// Every sound against every obstruction, the nearest crossing first, with
// the same crossing tests and no bounds or candidate list.
void BM_ObstructionPassPlain(benchmark::State& state) {
  Scene scene(1);
  std::vector<Layout::Obstruction*> obstructions = AddObstructions(scene);
  std::vector<bool> used(obstructions.size());
  const Layout::Vec4 listener{0, 0, 0, 1};
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i < kSounds; ++i) {
      const Layout::Vec4 s = SourceOf(i);
      Layout::Vec4 l = listener;
      float gain = 1.0f;
      std::fill(used.begin(), used.end(), false);
      for (;;) {
        int nearest = -1;
        float best = 0.0f;
        Layout::Vec4 crossing, at;
        for (std::size_t k = 0; k < obstructions.size(); ++k) {
          if (used[k]) continue;
          std::int32_t flag = 0;
          const float t = obstructions[k]->IntersectSegment(l, s - l, at, flag);
          if (t >= 0.0f && (nearest < 0 || t < best)) {
            nearest = static_cast<int>(k);
            best = t;
            crossing = at;
          }
        }
        if (nearest < 0) break;
        used[static_cast<std::size_t>(nearest)] = true;
        gain *= 1.0f - obstructions[static_cast<std::size_t>(nearest)]->GetAttenuation(best, false);
        l = crossing;
      }
      sum += gain;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ObstructionPassPlain);

Layout::Vec4 PointOf(int i) {
  return {static_cast<float>((i * 37) % 120 - 60), 0.0f, static_cast<float>((i * 71) % 120 - 60), 1.0f};
}

void BM_SoundFrame(benchmark::State& state) {
  Scene scene(kPages);
  std::uint8_t limits[4] = {kVoicesPerBus, kVoicesPerBus, kVoicesPerBus, kVoicesPerBus};
  scene.manager.SetVoiceLimits(limits, 4);
  scene.manager.SetObstructionMode(0);
  for (int i = 0; i < kFrameSounds; ++i) {
    Layout::RecordBytes r = Layout::MakeDefaultRecord(Layout::ObjectKind::kPoint);
    const Layout::Vec4 p = PointOf(i);
    PutP(r, 32, p.x, p.y, p.z);
    PutF(r, 52, 80.0f);
    auto* object =
        Layout::CreateLayoutObjectFromRecord(r.bytes, sizeof r.bytes, scene.Page(1 + i % kPages), i, true);
    object->SetBus(i % 4);
    scene.Page(1 + i % kPages)->AddObject(object);
  }
  for (auto _ : state) {
    scene.listeners.UpdateActive();
    scene.manager.Update(16);
    scene.manager.CommitVoices();
  }
}
BENCHMARK(BM_SoundFrame);

void BM_SoundFramePlain(benchmark::State& state) {
  std::vector<Layout::Vec4> points;
  for (int i = 0; i < kFrameSounds; ++i) points.push_back(PointOf(i));
  std::vector<std::pair<float, int>> best[4];
  for (auto _ : state) {
    for (auto& bus : best) bus.clear();
    for (int i = 0; i < kFrameSounds; ++i) {
      const float d = Layout::Length3(points[static_cast<std::size_t>(i)]);
      float gain = 0.0f;
      if (!Layout::RangeGain(d, 10.0f, 80.0f, 1.0f, gain)) continue;
      best[i % 4].push_back({gain, i});
    }
    for (auto& bus : best) {
      const std::size_t keep = std::min<std::size_t>(kVoicesPerBus, bus.size());
      std::partial_sort(bus.begin(), bus.begin() + static_cast<std::ptrdiff_t>(keep), bus.end(),
                        [](const auto& a, const auto& b) { return a.first > b.first; });
      benchmark::DoNotOptimize(bus.data());
    }
  }
}
BENCHMARK(BM_SoundFramePlain);

}  // namespace
