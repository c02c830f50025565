// A frame of the application kinds' per-frame work against plain loops doing
// the same arithmetic, side by side in one run:
// - distance fade and local-light registration of 1,000 point lights (the
//   lights stay put, the camera moves; the plain loop works on the same
//   renderer light nodes; goal: within 1.2x);
// - the schedules of 500 time lines (goal: within 1.2x).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Application/Scene/Actor/Map/Kinds/TalmereLightProperty.h"
#include "Application/Scene/Actor/Map/Kinds/TalmereTimeLineProperty.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "tools/LayoutData/KindRecordWriter.h"

namespace {

namespace K = Application::Scene::Actor::Map::Kinds;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace LD = Tools::LayoutData;
namespace Lay = YORB::Ulka::Engine::Lay::Parvel::Layout;

constexpr int kLights = 1000;
constexpr int kTimeLines = 500;
constexpr K::LightFadeDistances kFade{0.0f, 10.0f, 50.0f, 60.0f};

class QuietWeather final : public K::IKindWeather {
 public:
  std::int32_t code = 3;
  std::uint64_t seconds = 0;
  std::int32_t GetWeatherCode() const override { return code; }
  std::uint64_t GetLightingSeconds() const override { return seconds; }
  std::int32_t GetMode() const override { return 1; }
  float GetTransitionProgress() const override { return 1.0f; }
  float GetInteriorFade() const override { return 1.0f; }
  int FindWeatherLayout(const void*) const override { return -1; }
  void AddLocalLight(Renderer::LightNode*, const K::KindVector&, const K::KindLocalLightOwner&) override {}
  void RemoveLocalLight(const Renderer::LightNode*) override {}
};

K::KindVector LightPosition(int i) {
  return {static_cast<float>(i % 40) * 2.0f, 0.0f, static_cast<float>(i / 40) * 2.0f, 1.0f};
}

K::KindVector Camera(std::int64_t frame) {
  return {static_cast<float>(frame % 80), 1.5f, static_cast<float>((frame * 7) % 50), 1.0f};
}

void BM_LightFadeKinds(benchmark::State& state) {
  QuietWeather weather;
  int layout = 0;
  std::vector<std::unique_ptr<Renderer::LightNode>> nodes;
  std::vector<K::TalmereLightInstanceObjectProperty> lights;
  nodes.reserve(kLights);
  lights.reserve(kLights);
  for (int i = 0; i < kLights; ++i) {
    auto node = std::make_unique<Renderer::LightNode>();
    node->SetType(Renderer::LightType::POINT);
    node->SetIntensity(2.0f);
    node->SetPosition(LightPosition(i));
    lights.emplace_back(node.get(), kFade, 8193, K::KindLocalLightOwner{&layout, nullptr, 0});
    lights.back().OnLightTransformUpdated(LightPosition(i), &weather);
    nodes.push_back(std::move(node));
  }
  std::int64_t frame = 0;
  for (auto _ : state) {
    const K::KindVector camera = Camera(frame++);
    for (int i = 0; i < kLights; ++i) {
      lights[i].OnLightTransformUpdated(LightPosition(i), &weather);
      lights[i].UpdateGlobalTime(camera);
    }
    benchmark::DoNotOptimize(nodes.front()->GetIntensity());
  }
  state.SetItemsProcessed(state.iterations() * kLights);
}
BENCHMARK(BM_LightFadeKinds);

// The same arithmetic on the same light nodes, without the property.
void BM_LightFadePlainLoop(benchmark::State& state) {
  struct Plain {
    Renderer::LightNode* node;
    K::LightFadeDistances fade;  // each light's own, as its instance record holds them
    K::KindVector last;
    float base;
  };
  std::vector<std::unique_ptr<Renderer::LightNode>> nodes;
  std::vector<Plain> lights;
  for (int i = 0; i < kLights; ++i) {
    auto node = std::make_unique<Renderer::LightNode>();
    node->SetType(Renderer::LightType::POINT);
    node->SetIntensity(2.0f);
    node->SetPosition(LightPosition(i));
    lights.push_back({node.get(), kFade, LightPosition(i), 2.0f});
    nodes.push_back(std::move(node));
  }
  std::int64_t frame = 0;
  for (auto _ : state) {
    const K::KindVector camera = Camera(frame++);
    for (int i = 0; i < kLights; ++i) {
      Plain& l = lights[i];
      const K::KindVector t = LightPosition(i);
      if (l.node->GetType() == Renderer::LightType::POINT &&
          (t.x != l.last.x || t.y != l.last.y || t.z != l.last.z)) {
        l.last = t;
        l.base = l.node->GetIntensity();
      }
      if (l.node->GetType() != Renderer::LightType::POINT) continue;
      const K::KindVector p = l.node->GetPosition();
      const float dx = camera.x - p.x;
      const float dy = camera.y - p.y;
      const float dz = camera.z - p.z;
      const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      float intensity = l.node->GetIntensity();
      const K::LightFadeDistances& f = l.fade;
      if (f.fadeInStart <= d && d <= f.fadeInEnd)
        intensity = static_cast<float>((static_cast<double>(d) - f.fadeInStart) /
                                       (static_cast<double>(f.fadeInEnd) - f.fadeInStart)) *
                    l.base;
      if (f.fadeOutStart <= d && d <= f.fadeOutEnd)
        intensity = (1.0f - (d - f.fadeOutStart) / (f.fadeOutEnd - f.fadeOutStart)) * l.base;
      if (d >= f.fadeOutEnd) intensity = 0.0f;
      l.node->SetIntensity(intensity);
    }
    benchmark::DoNotOptimize(nodes.front()->GetIntensity());
  }
  state.SetItemsProcessed(state.iterations() * kLights);
}
BENCHMARK(BM_LightFadePlainLoop);

// 500 definition records with four weather entries each, written by the
// layout writer.
struct Schedules {
  LD::LayoutImageBytes image;
  std::vector<std::uint32_t> records;
  Schedules() {
    std::mt19937 random(7);
    for (int i = 0; i < kTimeLines; ++i) {
      const std::uint32_t record = image.Append(0x20);
      std::vector<LD::ScheduleEntryDescription> entries(4);
      for (std::size_t e = 0; e < entries.size(); ++e) {
        entries[e].weatherCode = static_cast<std::uint16_t>(e);
        for (auto& f : entries[e].flags) f = static_cast<std::uint8_t>(random());
      }
      LD::WriteTimeLineSchedule(image, record, entries);
      records.push_back(record);
    }
  }
  Lay::ImageView View() const { return Lay::ImageView(image.Bytes().data(), image.Bytes().size()); }
};

class IdleManipulator final : public K::IKindTimeLineManipulator {
 public:
  std::int32_t GetSchedulerState() const override { return 2; }
  void Stop() override {}
  void RequestStart() override {}
  K::IKindTimeLineManipulator* GetLeader() const override { return nullptr; }
  K::IKindTimeLineManipulator* GetFollower() const override { return nullptr; }
  void SetLeader(K::IKindTimeLineManipulator*) override {}
  void SetFollower(K::IKindTimeLineManipulator*) override {}
  void Update() override {}
  void CollectDrivenProperties(std::vector<K::IKindScheduledProperty*>&) const override {}
};

void BM_SchedulesKinds(benchmark::State& state) {
  const Schedules schedules;
  QuietWeather weather;
  IdleManipulator manipulator;
  std::vector<K::TalmereTimeLineInstanceObjectProperty> lines;
  lines.reserve(kTimeLines);
  for (std::uint32_t record : schedules.records) {
    lines.emplace_back(&manipulator,
                       K::ScheduleTable::Read(schedules.View(), schedules.image.Bytes().data() + record), "",
                       0);
    lines.back().Register(nullptr, nullptr);
  }
  std::uint64_t seconds = 0;
  for (auto _ : state) {
    weather.seconds = (seconds += 37);
    const K::ScheduleFrame frame = K::ReadScheduleFrame(&weather);
    for (auto& line : lines) line.ApplySchedule(frame);
    benchmark::DoNotOptimize(lines.front().IsRunning());
  }
  state.SetItemsProcessed(state.iterations() * kTimeLines);
}
BENCHMARK(BM_SchedulesKinds);

void BM_SchedulesPlainLoop(benchmark::State& state) {
  const Schedules schedules;
  struct Plain {
    const std::uint8_t* entries;
    std::uint32_t count;
    std::uint8_t last;
    std::uint8_t running;
  };
  std::vector<Plain> lines;
  for (std::uint32_t record : schedules.records) {
    std::uint32_t block = 0;
    std::memcpy(&block, schedules.image.Bytes().data() + record + 0x1C, 4);
    std::uint32_t table = 0;
    std::uint32_t count = 0;
    std::memcpy(&table, schedules.image.Bytes().data() + block + 0x10, 4);
    std::memcpy(&count, schedules.image.Bytes().data() + block + 0x14, 4);
    lines.push_back({schedules.image.Bytes().data() + table, count, 0, 0});
  }
  const std::int32_t code = 3;
  std::uint64_t seconds = 0;
  for (auto _ : state) {
    seconds += 37;
    for (Plain& l : lines) {
      const std::uint8_t* flags = nullptr;
      for (std::uint32_t i = 0; i < l.count; ++i) {
        std::uint16_t c = 0;
        std::memcpy(&c, l.entries + 8 * i, 2);
        if (c == code) {
          flags = l.entries + 8 * i + 2;
          break;
        }
      }
      if (flags == nullptr) continue;
      const std::uint64_t hour = (seconds / 3600) % 24;
      const unsigned bit = static_cast<unsigned>(2 * (hour % 4) + ((seconds / 60) % 60 >= 30 ? 1 : 0));
      const std::uint8_t active = (flags[hour / 4] >> bit) & 1U;
      if (active != l.last) {
        l.last = active;
        l.running = active != 0 ? 0 : 1;
      }
      if (active != 0 && l.running == 0) l.running = 1;
      if (active == 0 && l.running == 1) l.running = 0;
    }
    benchmark::DoNotOptimize(lines.front().running);
  }
  state.SetItemsProcessed(state.iterations() * kTimeLines);
}
BENCHMARK(BM_SchedulesPlainLoop);

}  // namespace

BENCHMARK_MAIN();
