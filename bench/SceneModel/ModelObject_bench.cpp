// World matrices of 10,000 model objects built with validation (position,
// rotation and scale set through the checking setters, then the matrix
// built), side by side with glm composing translate x Euler rotation x scale
// in a plain loop over the same values. Both write a 4x4 float matrix per
// object. Figures are kept in Application/Scene/Model/NOTES.md.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "Application/Scene/Model/TalmereModelObject.h"

namespace {

namespace Math = YORB::Ulka::Engine::Math;
using Application::Scene::Model::TalmereModelObject;

constexpr int kObjects = 10000;

struct Transforms {
  Transforms() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-100.0f, 100.0f), angle(-3.0f, 3.0f), size(0.5f, 2.0f);
    for (int i = 0; i < kObjects; ++i) {
      position.push_back({place(random), place(random), place(random), 1.0f});
      rotation.push_back({angle(random), angle(random), angle(random), 0.0f});
      scale.push_back({size(random), size(random), size(random), 1.0f});
    }
  }
  std::vector<Math::Vector> position, rotation, scale;
};

const Transforms& Values() {
  static const Transforms values;
  return values;
}

void ModelObjectsWithValidation(benchmark::State& state) {
  const Transforms& t = Values();
  std::vector<std::unique_ptr<TalmereModelObject>> models;
  models.reserve(kObjects);
  for (int i = 0; i < kObjects; ++i) models.emplace_back(new TalmereModelObject(nullptr, nullptr));
  for (auto _ : state) {
    for (int i = 0; i < kObjects; ++i) {
      TalmereModelObject& m = *models[static_cast<std::size_t>(i)];
      m.SetPosition(t.position[static_cast<std::size_t>(i)]);
      m.SetRotation(t.rotation[static_cast<std::size_t>(i)]);
      m.SetScale(t.scale[static_cast<std::size_t>(i)]);
      benchmark::DoNotOptimize(&m.GetWorldMatrix());
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

void GlmPlainLoop(benchmark::State& state) {
  const Transforms& t = Values();
  std::vector<glm::mat4> out(kObjects);
  const glm::mat4 one(1.0f);
  for (auto _ : state) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(kObjects); ++i) {
      const Math::Vector& p = t.position[i];
      const Math::Vector& r = t.rotation[i];
      const Math::Vector& s = t.scale[i];
      out[i] = glm::translate(one, glm::vec3(p.x, p.y, p.z)) * glm::rotate(one, r.z, glm::vec3(0, 0, 1)) *
               glm::rotate(one, r.y, glm::vec3(0, 1, 0)) * glm::rotate(one, r.x, glm::vec3(1, 0, 0)) *
               glm::scale(one, glm::vec3(s.x, s.y, s.z));
      benchmark::DoNotOptimize(&out[i]);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(ModelObjectsWithValidation)->Unit(benchmark::kMicrosecond);
BENCHMARK(GlmPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
