// The engine's Euler angle conversions over a million rotations, side by
// side with glm's: Matrix::GetRotation against glm::extractEulerAngleXYZ
// and Matrix::SetRotationFromAngles against glm::eulerAngleXYZ. The axis
// orders are matched: SetRotationFromAngles (a, b, c) is the engine's
// row-vector rotation x(c) y(b) z(a), which is glm's column-vector
// eulerAngleXYZ (-c, -b, -a) read transposed, so both build the same rotation
// and extract the same three angles (checked once before the timings).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace {

using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

constexpr std::size_t kCount = 1000000;

struct Angles {
  float a, b, c;
};

const std::vector<Angles>& Inputs() {
  static const std::vector<Angles> inputs = [] {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> turn(-3.1f, 3.1f);
    std::uniform_real_distribution<float> tilt(-1.5f, 1.5f);
    std::vector<Angles> out(kCount);
    for (Angles& a : out) a = {turn(random), tilt(random), turn(random)};
    return out;
  }();
  return inputs;
}

const std::vector<Matrix>& EngineMatrices() {
  static const std::vector<Matrix> matrices = [] {
    std::vector<Matrix> out(kCount);
    for (std::size_t i = 0; i < kCount; ++i)
      Matrix::SetRotationFromAngles(out[i], Inputs()[i].a, Inputs()[i].b, Inputs()[i].c);
    return out;
  }();
  return matrices;
}

const std::vector<glm::mat4>& GlmMatrices() {
  static const std::vector<glm::mat4> matrices = [] {
    std::vector<glm::mat4> out(kCount);
    for (std::size_t i = 0; i < kCount; ++i)
      out[i] = glm::eulerAngleXYZ(-Inputs()[i].c, -Inputs()[i].b, -Inputs()[i].a);
    return out;
  }();
  return matrices;
}

// Both sides build the same rotation: glm's element [column][row] is the
// engine's m[row][column].
bool SameRotations() {
  for (std::size_t i = 0; i < 1000; ++i) {
    const Matrix& e = EngineMatrices()[i];
    const glm::mat4& g = GlmMatrices()[i];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (std::fabs(e.m[r][c] - g[c][r]) > 1e-5f) return false;
  }
  return true;
}

void BM_SetRotationFromAngles_Engine(benchmark::State& state) {
  const auto& in = Inputs();
  std::vector<Matrix> out(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) Matrix::SetRotationFromAngles(out[i], in[i].a, in[i].b, in[i].c);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

void BM_SetRotationFromAngles_Glm(benchmark::State& state) {
  const auto& in = Inputs();
  std::vector<glm::mat4> out(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) out[i] = glm::eulerAngleXYZ(-in[i].c, -in[i].b, -in[i].a);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

void BM_GetRotation_Engine(benchmark::State& state) {
  if (!SameRotations()) state.SkipWithError("the two sides build different rotations");
  const auto& in = EngineMatrices();
  std::vector<Vector> out(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) in[i].GetRotation(out[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

void BM_GetRotation_Glm(benchmark::State& state) {
  const auto& in = GlmMatrices();
  std::vector<glm::vec3> out(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) glm::extractEulerAngleXYZ(in[i], out[i].x, out[i].y, out[i].z);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

}  // namespace

BENCHMARK(BM_SetRotationFromAngles_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetRotationFromAngles_Glm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetRotation_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetRotation_Glm)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
