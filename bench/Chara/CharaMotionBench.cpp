// Motion controllers of 100 characters, each with two looping five-part
// layers cross-fading into each other (a new request every 20 frames,
// blend 10, easing curve 1), against a plain loop that keeps the same two
// layers per character and writes the same weights and rates to the same
// motion objects. Goal: within 1.1x. Both sides use the same minimal motion
// objects (a handful of stores), so the ratio is the controller's own cost:
// its queues, layer records, easing and release order. Figures in
// Application/Scene/Actor/Chara/NOTES.md.

#include <benchmark/benchmark.h>

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaMotionController.h"
#include "Application/Scene/Actor/Chara/Motion/CharaEasing.h"

namespace {

namespace Chara = Application::Scene::Actor::Chara;

constexpr int kCharacters = 100;
constexpr int kSwitchFrames = 20;
constexpr int kBlend = 10;
constexpr int kParts = 5;

struct Motion final : Chara::Motion::CharaMotionObject {
  void SetPriority(std::int32_t p) override { priority = p; }
  void SetWeight(float w) override { weight = w; }
  void SetRate(float r) override { rate = r; }
  void SetLoop(bool l) override { loop = l; }
  void SetPlayMode(std::int32_t m) override { mode = m; }
  void SetFrame(float f) override { frame = f; }
  float GetFrame() const override { return frame; }
  float GetLength() const override { return 30.0f; }
  float frame = 0.0f, weight = 0.0f, rate = 1.0f;
  std::int32_t priority = 0, mode = 0;
  bool loop = false;
};

// Motion objects from a free list, as a character's schedule controller
// would hand them out.
class Pool final : public Chara::Motion::CharaMotionHost {
 public:
  Pool() {
    storage.resize(kCharacters * kParts * 4);
    for (Motion& m : storage) free.push_back(&m);
  }
  bool HasMotion(const char*) const override { return true; }
  Chara::Motion::CharaMotionObject* StartMotion(const char*) override {
    Motion* m = free.back();
    free.pop_back();
    *m = Motion{};
    return m;
  }
  void StopMotion(Chara::Motion::CharaMotionObject* m) override { free.push_back(static_cast<Motion*>(m)); }
  std::vector<Motion> storage;
  std::vector<Motion*> free;
};

void BM_MotionControllers(benchmark::State& state) {
  Pool pool;
  std::vector<std::unique_ptr<Chara::Core::CharaMotionController>> controllers;
  for (int i = 0; i < kCharacters; ++i) {
    controllers.push_back(std::make_unique<Chara::Core::CharaMotionController>(nullptr));
    controllers.back()->SetHost(&pool);
  }
  int frame = 0;
  for (auto _ : state) {
    if (frame % kSwitchFrames == 0) {
      const char* name = (frame / kSwitchFrames) % 2 == 0 ? "cbnm_01f_lp0" : "cbnm_02f_lp0";
      for (auto& c : controllers) c->Play(name, 1, kBlend, 0, true, false, nullptr, 0);
    }
    for (auto& c : controllers) c->Update(1.0f);
    ++frame;
  }
  benchmark::DoNotOptimize(pool.storage.data());
}
BENCHMARK(BM_MotionControllers);

// The same layers kept by hand.
struct Layer {
  std::array<Chara::Motion::CharaMotionObject*, kParts> parts{};
  float elapsed = 0.0f;
  float duration = 0.0f;
};

void BM_MotionLayersDirect(benchmark::State& state) {
  Pool pool;
  std::vector<std::deque<Layer>> characters(kCharacters);
  int frame = 0;
  for (auto _ : state) {
    const bool start = frame % kSwitchFrames == 0;
    for (auto& layers : characters) {
      if (start) {
        Layer layer;
        for (auto& part : layer.parts) {
          part = pool.StartMotion(nullptr);
          part->SetPriority(16 + static_cast<std::int32_t>(layers.size()));
          part->SetLoop(true);
          part->SetPlayMode(Chara::Motion::CharaMotionObject::kPlay);
          part->SetWeight(layers.empty() ? 1.0f : 0.0f);
          part->SetFrame(0.0f);
        }
        layer.duration = layers.empty() ? 0.0f : static_cast<float>(kBlend);
        layers.push_back(layer);
      }
      for (Layer& layer : layers) {
        for (auto* part : layer.parts) part->SetRate(1.0f);
      }
      for (Layer& layer : layers) {
        if (layer.duration <= 0.0f) continue;
        if (layer.elapsed >= layer.duration) {
          layer.elapsed = layer.duration = 0.0f;
          for (auto* part : layer.parts) part->SetWeight(1.0f);
        } else {
          const float w = Chara::Motion::CharaEasing(1, layer.elapsed, layer.duration);
          for (auto* part : layer.parts) part->SetWeight(w);
          layer.elapsed += 1.0f;
        }
      }
      if (layers.size() >= 2 && layers.back().duration <= 0.0f) {
        for (auto* part : layers.front().parts) pool.StopMotion(part);
        layers.pop_front();
      }
    }
    ++frame;
  }
  benchmark::DoNotOptimize(pool.storage.data());
}
BENCHMARK(BM_MotionLayersDirect);

}  // namespace
