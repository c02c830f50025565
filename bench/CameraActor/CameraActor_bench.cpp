// The camera actor's per-frame matrices (view, projection with lens shift,
// wide projection) against glm's look-at and perspective for the same
// inputs, goal within 1.5x; and the lighting fade step of 200 characters
// against a plain loop adding the same increments, goal within 1.2x.

#include <benchmark/benchmark.h>

#include <array>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/CameraActor/CameraViewMath.h"
#include "Application/Scene/Actor/Chara/Lighting/CharaLightingFade.h"

namespace {

using Application::Scene::Actor::Chara::Lighting::CharaLightingFade;
using Application::Scene::Actor::System::BuildCameraPerspective;
using Application::Scene::Actor::System::BuildCameraProjection;
using Application::Scene::Actor::System::BuildCameraView;
using Application::Scene::Actor::System::CameraMatrix;
using Application::Scene::Actor::System::CameraVector;
using Application::Scene::Actor::System::ViewDirection;
using DrawEnv = YORB::Ulka::Engine::Dw::Renderer::DrawEnv;

constexpr float kFov = 0.785f, kAspect = 16.0f / 9.0f, kShiftX = 0.05f, kShiftY = -0.02f;

void BM_CameraActorMatrices(benchmark::State& state) {
  CameraVector eye{3.0f, 4.0f, -2.0f, 1.0f}, target{-1.0f, 0.5f, 6.0f, 1.0f};
  float fov = kFov;
  for (auto _ : state) {
    // Opaque inputs: glm is inlined here and would fold constant ones.
    benchmark::DoNotOptimize(eye);
    benchmark::DoNotOptimize(fov);
    const CameraMatrix view = BuildCameraView(eye, ViewDirection(eye, target), 0.0f);
    const CameraMatrix projection = BuildCameraProjection(fov, kAspect, kShiftX, kShiftY);
    const CameraMatrix wide = BuildCameraPerspective(fov + 0.5235988f, kAspect);
    benchmark::DoNotOptimize(view);
    benchmark::DoNotOptimize(projection);
    benchmark::DoNotOptimize(wide);
  }
}
BENCHMARK(BM_CameraActorMatrices);

void BM_GlmMatrices(benchmark::State& state) {
  glm::vec3 eye{3.0f, 4.0f, -2.0f}, target{-1.0f, 0.5f, 6.0f};
  float fov = kFov;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eye);
    benchmark::DoNotOptimize(fov);
    const glm::mat4 view = glm::lookAtRH(eye, target, glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::translate(glm::mat4(1.0f), glm::vec3(kShiftX, kShiftY, 0.0f)) *
                                 glm::perspectiveRH_ZO(fov, kAspect, 0.25f, 10000.0f);
    const glm::mat4 wide = glm::perspectiveRH_ZO(fov + 0.5235988f, kAspect, 0.25f, 10000.0f);
    benchmark::DoNotOptimize(view);
    benchmark::DoNotOptimize(projection);
    benchmark::DoNotOptimize(wide);
  }
}
BENCHMARK(BM_GlmMatrices);

constexpr int kCharacters = 200;

void WriteEnv(DrawEnv& env, float base) {
  env.SetFogCount(DrawEnv::kMaxFogs);
  for (int i = 0; i < DrawEnv::kMaxFogs; ++i) {
    env.SetFogColour(i, {base, base, base, 1.0f});
    env.SetFogParameters(i, base, base * 100.0f, base);
  }
}

void BM_CharacterLightingFade(benchmark::State& state) {
  DrawEnv a(false), b(false);
  WriteEnv(a, 0.1f);
  WriteEnv(b, 0.9f);
  std::vector<std::unique_ptr<CharaLightingFade>> fades;
  for (int i = 0; i < kCharacters; ++i) {
    fades.push_back(std::make_unique<CharaLightingFade>());
    fades.back()->Update(&a, 1.0f);
  }
  bool toB = true;
  int frame = 0;
  for (auto _ : state) {
    // A new fade every 50 frames, so every measured step is a fading one.
    if (frame++ % 50 == 0) toB = !toB;
    for (auto& fade : fades) fade->Update(toB ? &b : &a, 1.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CharacterLightingFade);

// The same arithmetic over plain arrays: eight fog entries of twelve
// numbers and four vertical-fog vectors per character.
void BM_PlainIncrementLoop(benchmark::State& state) {
  constexpr int kValues = DrawEnv::kMaxFogs * 12 + 16;
  std::vector<std::array<float, kValues>> values(kCharacters), steps(kCharacters);
  for (auto& s : steps) s.fill(0.01f);
  for (auto& v : values) v.fill(0.1f);
  for (auto _ : state) {
    for (int c = 0; c < kCharacters; ++c)
      for (int k = 0; k < kValues; ++k) values[c][k] += steps[c][k] * 1.0f;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainIncrementLoop);

}  // namespace
BENCHMARK_MAIN();
