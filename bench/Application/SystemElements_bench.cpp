// The system elements' hot queries against their plainest peers, side by
// side in one run:
//   - the camera element's ProjectToScreen of 10,000 world points (divide,
//     on-screen test, out point) against the same projection written with
//     GLM (a mat4 times a vec4, the divide and the same test).
//   - the factory's PickBest over 500 visible characters (the on-screen
//     test, range, facing and score per candidate) against a plain scoring
//     loop over an array of positions doing the same arithmetic.
// The view-projection is GLM's right-handed perspective and look-at, handed
// to the element as the camera actor reports it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#define GLM_FORCE_DEPTH_ZERO_TO_ONE
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/TargetableCharacter.h"
#include "Application/Misc/SystemConfig.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace E = Application::Main::Element;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kPoints = 10000;
// Each iteration projects the next of this many sets of kPoints points. With
// one set repeated, the branch predictor learns the peer's 10,000 outcomes
// (behind the camera, off screen) by heart and the peer's branches cost
// nothing; a scene's points are not the same sequence every time. 64 sets
// (10 MB) are more than the predictor holds; the element's side has no
// branch on the point and reads them at the same speed either way.
constexpr int kPointSets = 64;

glm::mat4 ViewProjection() {
  const glm::mat4 projection = glm::perspectiveRH_ZO(0.66f, 16.0f / 9.0f, 0.25f, 320.0f);
  const glm::mat4 view = glm::lookAtRH(glm::vec3(3, 2, 10), glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
  return projection * view;
}

const std::vector<glm::vec4>& AllPoints() {
  static const std::vector<glm::vec4> points = [] {
    std::vector<glm::vec4> out;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
    for (int i = 0; i < kPoints * kPointSets; ++i)
      out.emplace_back(coordinate(random), coordinate(random), coordinate(random), 1.0f);
    return out;
  }();
  return points;
}

// The points of an iteration: the sets in turn.
std::span<const glm::vec4> PointSet(std::size_t iteration) {
  const std::size_t set = iteration % kPointSets;
  return {AllPoints().data() + set * kPoints, static_cast<std::size_t>(kPoints)};
}

void CameraProjectToScreen(benchmark::State& state) {
  Application::Misc::SystemConfig config;
  E::TalmereElementContainer container(nullptr, config, nullptr);
  auto* camera =
      dynamic_cast<E::CameraElement*>(container.CreateElementWithId(E::ElementKind::kCamera, E::kCameraId));
  const glm::mat4 viewProjection = ViewProjection();
  camera->OnReceiveEvent(E::CameraElement::kReportViewProjection, glm::value_ptr(viewProjection), 64);
  AllPoints();
  std::size_t iteration = 0;
  for (auto _ : state) {
    int shown = 0;
    float sum = 0.0f;
    for (const glm::vec4& p : PointSet(iteration++)) {
      Vector out;
      shown += camera->ProjectToScreen(Vector{p.x, p.y, p.z, 1.0f}, &out) ? 1 : 0;
      sum += out.x;
    }
    benchmark::DoNotOptimize(shown);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPoints);
  container.Shutdown();
}
BENCHMARK(CameraProjectToScreen);

bool GlmProject(const glm::mat4& viewProjection, const glm::vec4& p, glm::vec4& out) {
  const glm::vec4 clip = viewProjection * p;
  if (clip.w <= 0.0f) {
    out = glm::vec4(0.0f, 0.0f, -1.0f, 1.0f);
    return false;
  }
  out = glm::vec4(glm::vec3(clip) / clip.w, 1.0f);
  return out.x >= -1.0f && out.x <= 1.0f && out.y >= -1.0f && out.y <= 1.0f && out.z >= 0.0f && out.z <= 1.0f;
}

void GlmProjectToScreen(benchmark::State& state) {
  glm::mat4 viewProjection = ViewProjection();
  // Read like the element's copy, so neither side folds the matrix in.
  benchmark::DoNotOptimize(&viewProjection);
  AllPoints();
  std::size_t iteration = 0;
  for (auto _ : state) {
    int shown = 0;
    float sum = 0.0f;
    for (const glm::vec4& p : PointSet(iteration++)) {
      glm::vec4 out;
      shown += GlmProject(viewProjection, p, out) ? 1 : 0;
      sum += out.x;
    }
    benchmark::DoNotOptimize(shown);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPoints);
}
BENCHMARK(GlmProjectToScreen);

constexpr int kCharacters = 500;

class PlacedCharacter : public E::TalmereElement, public E::TargetableCharacter {
 public:
  using TalmereElement::TalmereElement;
  using TargetableCharacter::SetSearchPosition;
  TargetableCharacter* AsTargetable() override { return this; }
  float GetFacingAngle() const override { return 0.0f; }
  float HitTestScreen(const Vector&, const E::CameraElement&) const override { return -1.0f; }
};

E::TalmereElement* CreatePlaced(std::uint32_t id, Application::Scene::SceneModuleInterface* sender,
                                E::TalmereElementContainer* container, E::ScriptClient* scripts) {
  auto* character = new PlacedCharacter(id, sender, container, scripts);
  character->SetVisible(true);
  return character;
}

class EveryCandidate : public E::ElementFactory::SearchInfoInterface {
 public:
  bool IsCandidate(E::TalmereElement*) override { return true; }
  float GetRange() override { return kRange; }
  float GetDistanceWeight() override { return kWeight; }
  static constexpr float kRange = 50.0f;
  static constexpr float kWeight = 1.0f / 6.0f;
};

// Characters scattered in front of and around the searcher at the origin.
std::vector<Vector> CharacterPositions() {
  std::vector<Vector> out;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> x(-30.0f, 30.0f);
  std::uniform_real_distribution<float> z(-10.0f, 60.0f);
  for (int i = 0; i < kCharacters; ++i) out.push_back(Vector{x(random), 0.0f, z(random), 1.0f});
  return out;
}

void FactoryPickBest(benchmark::State& state) {
  Application::Misc::SystemConfig config;
  E::TalmereElementContainer container(nullptr, config, nullptr);
  container.GetFactory().SetCreator(E::ElementKind::kChara, &CreatePlaced);
  auto* camera =
      dynamic_cast<E::CameraElement*>(container.CreateElementWithId(E::ElementKind::kCamera, E::kCameraId));
  const glm::mat4 viewProjection = ViewProjection();
  camera->OnReceiveEvent(E::CameraElement::kReportViewProjection, glm::value_ptr(viewProjection), 64);
  auto* searcher = static_cast<PlacedCharacter*>(container.CreateElement(E::ElementKind::kChara));
  searcher->SetSearchPosition(Vector{0.0f, 0.0f, 0.0f, 1.0f});
  for (const Vector& position : CharacterPositions())
    static_cast<PlacedCharacter*>(container.CreateElement(E::ElementKind::kChara))
        ->SetSearchPosition(position);
  EveryCandidate info;
  const Vector origin = searcher->GetSearchPosition();
  for (auto _ : state) {
    benchmark::DoNotOptimize(container.GetFactory().PickBest(origin, searcher->GetId(), info, 0.5f));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCharacters);
  container.Shutdown();
}
BENCHMARK(FactoryPickBest);

// The same candidates in a plain array: the same projection and margins,
// range, facing (+z) and score. Out of line so that an instruction count
// can be taken of one search alone, as of the factory's.
[[gnu::noinline]] int PlainPickBest(const glm::mat4& viewProjection, const std::vector<glm::vec4>& points) {
  const float range = EveryCandidate::kRange;
  const float weight = EveryCandidate::kWeight;
  int best = -1;
  float bestScore = 0.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::vec4 clip = viewProjection * points[i];
    if (clip.w <= 0.0f) continue;
    const glm::vec3 s = glm::vec3(clip) / clip.w;
    if (s.z < 0.0f || s.z > 1.0f || s.x <= -1.05f || s.x >= 1.05f || s.y <= -1.25f || s.y > 1.0f) continue;
    const float length = std::sqrt(points[i].x * points[i].x + points[i].z * points[i].z);
    if (length > range) continue;
    const float cosine = length > 0.0f ? points[i].z / length : 1.0f;
    if (cosine < 0.5f) continue;
    const float score = weight * (range - length) + (1.0f - weight) * 90.0f * cosine;
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void PlainScoringLoop(benchmark::State& state) {
  const glm::mat4 viewProjection = ViewProjection();
  std::vector<glm::vec4> points;
  for (const Vector& p : CharacterPositions()) points.emplace_back(p.x, p.y, p.z, 1.0f);
  for (auto _ : state) benchmark::DoNotOptimize(PlainPickBest(viewProjection, points));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCharacters);
}
BENCHMARK(PlainScoringLoop);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("System elements");
  summary.PrintRatio("10,000 points through ProjectToScreen / the same projection with GLM (goal 1.0)",
                     "CameraProjectToScreen", "GlmProjectToScreen");
  summary.PrintRatio("PickBest over 500 visible characters / a plain scoring loop (goal 1.2)",
                     "FactoryPickBest", "PlainScoringLoop");
  benchmark::Shutdown();
  return 0;
}
