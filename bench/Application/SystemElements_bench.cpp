// The system elements' hot queries against their plainest peers, side by
// side in one run:
//   - the camera element's ProjectToScreen of 10,000 world points (divide,
//     on-screen test, out point) against the same projection written with
//     GLM (a mat4 times a vec4, the divide and the same test).
// The view-projection is GLM's right-handed perspective and look-at, handed
// to the element as the camera actor reports it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#define GLM_FORCE_DEPTH_ZERO_TO_ONE
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace E = Application::Main::Element;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kPoints = 10000;

glm::mat4 ViewProjection() {
  const glm::mat4 projection = glm::perspectiveRH_ZO(0.66f, 16.0f / 9.0f, 0.25f, 320.0f);
  const glm::mat4 view = glm::lookAtRH(glm::vec3(3, 2, 10), glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
  return projection * view;
}

const std::vector<glm::vec4>& Points() {
  static const std::vector<glm::vec4> points = [] {
    std::vector<glm::vec4> out;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
    for (int i = 0; i < kPoints; ++i)
      out.emplace_back(coordinate(random), coordinate(random), coordinate(random), 1.0f);
    return out;
  }();
  return points;
}

void CameraProjectToScreen(benchmark::State& state) {
  Application::Misc::SystemConfig config;
  E::TalmereElementContainer container(nullptr, config, nullptr);
  auto* camera =
      dynamic_cast<E::CameraElement*>(container.CreateElementWithId(E::ElementKind::kCamera, E::kCameraId));
  const glm::mat4 viewProjection = ViewProjection();
  camera->OnReceiveEvent(E::CameraElement::kReportViewProjection, glm::value_ptr(viewProjection), 64);
  const std::vector<glm::vec4>& points = Points();
  for (auto _ : state) {
    int shown = 0;
    float sum = 0.0f;
    for (const glm::vec4& p : points) {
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
  const std::vector<glm::vec4>& points = Points();
  for (auto _ : state) {
    int shown = 0;
    float sum = 0.0f;
    for (const glm::vec4& p : points) {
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("System elements");
  summary.PrintRatio("10,000 points through ProjectToScreen / the same projection with GLM (goal 1.0)",
                     "CameraProjectToScreen", "GlmProjectToScreen");
  benchmark::Shutdown();
  return 0;
}
