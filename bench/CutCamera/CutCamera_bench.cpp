// Two costs of the cut camera, side by side with their peers in one run:
//   - a frame of cut post effects handed to the camera: nine group setters,
//     a release and a refresh, then the screen-environment controller's
//     update with its apply pass, against a plain copy of the same nine
//     records into one parameter set and one Apply call (goal: at most
//     1.1x);
//   - the four-lane vector operations over 1,000,000 vectors against Eigen's
//     Vector4f doing the same sums (goal: at most 1.0x): the dot and cross
//     products, a normalised cross product with the first vector's w, and
//     reciprocals (also over a block that stays in the first-level cache,
//     where the loop is bound by its operations, not by memory), the
//     engine's array operation and the one-vector operation in a loop.
// Both sides of a vector pair read and write through raw pointers taken
// before the loop; BM_ReciprocalInTurns gives the reciprocal's memory-bound
// ratio with both sides timed in turns within one run. Ends with the ratios; run with
// --benchmark_repetitions=N (medians).

#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "Application/Scene/Environment/CameraClipOverrides.h"
#include "Application/Scene/Environment/TalmereScreenEnvController.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "bench/Misc/RatioSummary.h"
#include "src/Common/FrameTicks.h"
#include "src/Math/FourLane.h"
#include "src/Math/Vector.h"

namespace {

namespace Controllers = Application::Scene::Controllers;
namespace Lanes = YORB::Ulka::Engine::Math::Lanes;
using Controllers::PostEffectParameter;
using Ops = Controllers::CameraClipOverrides;
using Values = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectValues;
using Vector = YORB::Ulka::Engine::Math::Vector;

// ---- Post effects handed to the camera ----

// The program's services as the apply pass uses them: the parameter set's
// own Apply; the map's probe and fade find nothing to do.
struct ApplyServices final : Controllers::IScreenEnvControllerServices {
  void FindScreenEnv(const Vector&, Controllers::IScreenEnvArea*& area,
                     Controllers::IDrawEnvArea*& drawEnv) override {
    area = nullptr;
    drawEnv = nullptr;
  }
  void LoadScreenEnvParameters(PostEffectParameter&, Controllers::IScreenEnvArea&) override {}
  void PrepareScreenEnvIncrements(const PostEffectParameter&, const PostEffectParameter&,
                                  PostEffectParameter&, int) override {}
  void AddScreenEnvIncrements(const PostEffectParameter&, float, PostEffectParameter&) override {}
  Controllers::IScreenEnvWeather* GetWeatherManager() override { return nullptr; }
  void ApplyPostEffect(const PostEffectParameter& set, std::uint32_t groups) override { set.Apply(groups); }
  void ApplyPostEffects(const PostEffectParameter* map, std::uint32_t mapGroups,
                        const PostEffectParameter* overrides, std::uint32_t overrideGroups) override {
    Controllers::ApplyInOnePass(map, mapGroups, overrides, overrideGroups);
  }
};

class Camera final : public Application::Scene::Interfaces::ICameraActor {
 public:
  explicit Camera(Controllers::TalmereScreenEnvController& controller) : controller_(controller) {}
  void EnterCutMode() override {}
  void LeaveCutMode() override {}
  void SetDesiredEye(const Vector&) override {}
  void SetDesiredLookAt(const Vector&) override {}
  void SetFieldOfView(float) override {}
  void RestartScreenEnv() override {}
  Application::Scene::Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() override {
    return &controller_;
  }

 private:
  Controllers::TalmereScreenEnvController& controller_;
};

// The nine records a cut frame sets, with values the frame changes.
struct CutRecords {
  PostEffectParameter::Latitude latitude;
  PostEffectParameter::Glare glare;
  PostEffectParameter::DepthOfField depthOfField;
  Values::ColourCorrection colourCorrection;
  Values::LookUpTable lookUpTable;
  Values::ScreenBlur blur;
  PostEffectParameter::Shadow shadow;
  Values::VolumetricLight volumetricLight;
  Values::Plane plane;

  void Step(float t) {
    latitude.minimum = t;
    glare.threshold = t;
    depthOfField.focusDistance = t;
    colourCorrection.brightness = t;
    lookUpTable.value = t;
    blur.scale = t;
    shadow.bias = t;
    volumetricLight.values[0] = t;
    plane.values[0] = t;
  }
};

constexpr std::uint32_t kNineGroups = 0x1FF;

void BM_CutFrameThroughTheCamera(benchmark::State& state) {
  ApplyServices services;
  Controllers::TalmereScreenEnvController controller(services);
  Camera camera(controller);
  // The cut listeners reach the camera through the world's actor container:
  // the compiler must not see which camera it is.
  Application::Scene::Interfaces::ICameraActor* cut = &camera;
  benchmark::DoNotOptimize(cut);
  CutRecords records;
  float t = 0.0f;
  for (auto _ : state) {
    records.Step(t += 0.001f);
    Ops::SetLatitude(cut, records.latitude);
    Ops::SetGlare(cut, records.glare);
    Ops::SetDepthOfField(cut, records.depthOfField);
    Ops::SetColorCorrection(cut, records.colourCorrection);
    Ops::SetLutColorCorrection(cut, records.lookUpTable);
    Ops::SetBlur(cut, records.blur);
    Ops::SetShadow(cut, records.shadow);
    Ops::SetVolumetricLight(cut, records.volumetricLight);
    Ops::SetPlane(cut, records.plane);
    Ops::ReleaseGroups(cut, PostEffectParameter::kGlare);
    Ops::RefreshScreenEnv(cut);
    controller.Update(YORB::Ulka::Engine::Common::FrameTicks(0));
    benchmark::DoNotOptimize(controller.GetOverrideSet());
  }
}
BENCHMARK(BM_CutFrameThroughTheCamera);

void BM_CutFramePlainCopy(benchmark::State& state) {
  PostEffectParameter set;
  CutRecords records;
  float t = 0.0f;
  for (auto _ : state) {
    records.Step(t += 0.001f);
    set.latitude = records.latitude;
    set.glare = records.glare;
    set.depthOfField = records.depthOfField;
    set.colourCorrection = records.colourCorrection;
    set.lookUpTable = records.lookUpTable;
    set.screenBlur = records.blur;
    set.shadow = records.shadow;
    set.volumetricLight = records.volumetricLight;
    set.plane = records.plane;
    set.Apply(kNineGroups);
    benchmark::DoNotOptimize(set);
  }
}
BENCHMARK(BM_CutFramePlainCopy);

// ---- Four-lane vector operations ----

constexpr std::size_t kVectors = 1000000;

struct VectorData {
  std::vector<Vector> a, b, out;
  std::vector<Eigen::Vector4f, Eigen::aligned_allocator<Eigen::Vector4f>> ea, eb, eout;

  VectorData() : a(kVectors), b(kVectors), out(kVectors), ea(kVectors), eb(kVectors), eout(kVectors) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.5f, 4.0f);
    for (std::size_t i = 0; i < kVectors; ++i) {
      a[i] = Vector{value(random), value(random), value(random), value(random)};
      b[i] = Vector{value(random), value(random), value(random), value(random)};
      ea[i] = Eigen::Vector4f(a[i].x, a[i].y, a[i].z, a[i].w);
      eb[i] = Eigen::Vector4f(b[i].x, b[i].y, b[i].z, b[i].w);
      // Eigen leaves its vectors unset; written here, both outputs are
      // touched before any run, so neither side's first pass takes the
      // page faults.
      eout[i] = Eigen::Vector4f::Zero();
    }
  }
};

VectorData& Data() {
  static VectorData data;
  return data;
}

void SetVectorCounters(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kVectors));
}

// out = a x b + (a . b) in every lane.
void BM_DotCross_Lanes(benchmark::State& state) {
  VectorData& d = Data();
  const Vector* in = d.a.data();
  const Vector* other = d.b.data();
  Vector* out = d.out.data();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kVectors; ++i) {
      const __m128 a = in[i].Get(), b = other[i].Get();
      out[i].Put(_mm_add_ps(Lanes::Cross3(a, b), Lanes::SplatX(Lanes::Dot3(a, b))));
    }
    benchmark::ClobberMemory();
  }
  SetVectorCounters(state);
}
BENCHMARK(BM_DotCross_Lanes);

void BM_DotCross_Eigen(benchmark::State& state) {
  VectorData& d = Data();
  const Eigen::Vector4f* in = d.ea.data();
  const Eigen::Vector4f* other = d.eb.data();
  Eigen::Vector4f* out = d.eout.data();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kVectors; ++i) {
      const Eigen::Vector4f& a = in[i];
      const Eigen::Vector4f& b = other[i];
      const float dot = a.head<3>().dot(b.head<3>());
      out[i] = a.cross3(b) + Eigen::Vector4f::Constant(dot);
    }
    benchmark::ClobberMemory();
  }
  SetVectorCounters(state);
}
BENCHMARK(BM_DotCross_Eigen);

// out = normalised (a x b) with a's w.
void BM_NormalisedCross_Lanes(benchmark::State& state) {
  VectorData& d = Data();
  const Vector* in = d.a.data();
  const Vector* other = d.b.data();
  Vector* out = d.out.data();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kVectors; ++i) {
      const __m128 a = in[i].Get();
      const __m128 n = Lanes::Cross3(a, other[i].Get());
      const __m128 scale = Lanes::ReciprocalSqrt(Lanes::SplatX(Lanes::Dot3(n, n)));
      out[i].Put(Lanes::ReplaceW(_mm_mul_ps(n, scale), a));
    }
    benchmark::ClobberMemory();
  }
  SetVectorCounters(state);
}
BENCHMARK(BM_NormalisedCross_Lanes);

void BM_NormalisedCross_Eigen(benchmark::State& state) {
  VectorData& d = Data();
  const Eigen::Vector4f* in = d.ea.data();
  const Eigen::Vector4f* other = d.eb.data();
  Eigen::Vector4f* out = d.eout.data();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kVectors; ++i) {
      const Eigen::Vector4f& a = in[i];
      Eigen::Vector4f n = a.cross3(other[i]);
      n *= Eigen::numext::rsqrt(n.head<3>().squaredNorm());
      n.w() = a.w();
      out[i] = n;
    }
    benchmark::ClobberMemory();
  }
  SetVectorCounters(state);
}
BENCHMARK(BM_NormalisedCross_Eigen);

// out = 1 / a in every lane: 1,000,000 vectors a pass, as `block` vectors
// taken 1,000,000 / `block` times. Over all the vectors the loop waits on
// memory (16 MB read and 16 MB written a pass, on both sides with 16-byte
// loads and plain stores); over a block of 1,000 (16 KB each way, within the
// first-level cache) it is bound by its operations. The engine's side is its
// array operation; the "PerVector" rows are the one-vector operation in the
// caller's own loop, whose speed in cache also depends on where that loop
// lands within the 64-byte fetch windows.
constexpr std::size_t kCachedVectors = 1000;

// Runs reciprocals(out, in, block) over the first `block` vectors,
// 1,000,000 / `block` times an iteration.
template <typename Element, typename Reciprocals>
void ReciprocalPasses(benchmark::State& state, std::size_t block, const Element* in, Element* out,
                      Reciprocals reciprocals) {
  for (auto _ : state) {
    for (std::size_t pass = 0; pass < kVectors / block; ++pass) {
      reciprocals(out, in, block);
      benchmark::ClobberMemory();
    }
  }
  SetVectorCounters(state);
}

void ReciprocalLanes(benchmark::State& state, std::size_t block) {
  VectorData& d = Data();
  ReciprocalPasses(state, block, d.a.data(), d.out.data(), [](Vector* out, const Vector* in, std::size_t n) {
    YORB::Ulka::Engine::Math::Reciprocal4(out, in, n);
  });
}

void ReciprocalLanesPerVector(benchmark::State& state, std::size_t block) {
  VectorData& d = Data();
  ReciprocalPasses(state, block, d.a.data(), d.out.data(), [](Vector* out, const Vector* in, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i].Put(Lanes::Reciprocal(in[i].Get()));
  });
}

// Eigen's loop gets what the engine's array operation has: a function of
// its own, called once a block, starting a cache line, so neither side's
// loop moves with the rest of this program (Eigen's six-instruction loop
// is itself about a fifth slower where it straddles two fetch windows).
__attribute__((noinline, aligned(64))) void EigenReciprocals(Eigen::Vector4f* out, const Eigen::Vector4f* in,
                                                             std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = in[i].cwiseInverse();
}

void ReciprocalEigen(benchmark::State& state, std::size_t block) {
  VectorData& d = Data();
  ReciprocalPasses(state, block, d.ea.data(), d.eout.data(), EigenReciprocals);
}

void BM_Reciprocal_Lanes(benchmark::State& state) {
  ReciprocalLanes(state, kVectors);
}
BENCHMARK(BM_Reciprocal_Lanes);
void BM_Reciprocal_Eigen(benchmark::State& state) {
  ReciprocalEigen(state, kVectors);
}
BENCHMARK(BM_Reciprocal_Eigen);
void BM_ReciprocalInCache_Lanes(benchmark::State& state) {
  ReciprocalLanes(state, kCachedVectors);
}
BENCHMARK(BM_ReciprocalInCache_Lanes);
void BM_ReciprocalInCache_Eigen(benchmark::State& state) {
  ReciprocalEigen(state, kCachedVectors);
}
BENCHMARK(BM_ReciprocalInCache_Eigen);
void BM_ReciprocalPerVector_Lanes(benchmark::State& state) {
  ReciprocalLanesPerVector(state, kVectors);
}
BENCHMARK(BM_ReciprocalPerVector_Lanes);
void BM_ReciprocalPerVectorInCache_Lanes(benchmark::State& state) {
  ReciprocalLanesPerVector(state, kCachedVectors);
}
BENCHMARK(BM_ReciprocalPerVectorInCache_Lanes);

// Over all the vectors the two sides' figures move with the machine's other
// load more than with their loops. Here one iteration takes one pass of each,
// in turns (which goes first alternates), each timed on its own, so both see
// the same load; the counter "lanes_over_eigen" is the ratio of their totals.
void BM_ReciprocalInTurns(benchmark::State& state) {
  VectorData& d = Data();
  using Clock = std::chrono::steady_clock;
  Clock::duration lanes{}, eigen{};
  bool lanesFirst = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool runLanes = (side == 0) == lanesFirst;
      const Clock::time_point start = Clock::now();
      if (runLanes) {
        YORB::Ulka::Engine::Math::Reciprocal4(d.out.data(), d.a.data(), kVectors);
      } else {
        EigenReciprocals(d.eout.data(), d.ea.data(), kVectors);
      }
      benchmark::ClobberMemory();
      (runLanes ? lanes : eigen) += Clock::now() - start;
    }
    lanesFirst = !lanesFirst;
  }
  state.counters["lanes_over_eigen"] =
      eigen.count() > 0 ? static_cast<double>(lanes.count()) / static_cast<double>(eigen.count()) : 0.0;
}
BENCHMARK(BM_ReciprocalInTurns)->Iterations(100);

void PrintSummary(const BenchSupport::RatioSummary& summary) {
  summary.PrintHeading("Cut camera post effects and four-lane vector operations against their peers");
  summary.PrintRatio("Cut frame: through the camera / plain copy and one Apply (goal <= 1.1)",
                     "BM_CutFrameThroughTheCamera", "BM_CutFramePlainCopy");
  summary.PrintRatio("Dot and cross: lanes / Eigen Vector4f (goal <= 1.0)", "BM_DotCross_Lanes",
                     "BM_DotCross_Eigen");
  summary.PrintRatio("Normalised cross: lanes / Eigen Vector4f (goal <= 1.0)", "BM_NormalisedCross_Lanes",
                     "BM_NormalisedCross_Eigen");
  summary.PrintRatio("Reciprocal: lanes / Eigen Vector4f (goal <= 1.0)", "BM_Reciprocal_Lanes",
                     "BM_Reciprocal_Eigen");
  summary.PrintRatio("Reciprocal within the cache: lanes / Eigen Vector4f (goal <= 1.0)",
                     "BM_ReciprocalInCache_Lanes", "BM_ReciprocalInCache_Eigen");
  summary.PrintRatio("Reciprocal, one vector at a time in the caller's loop / Eigen (no goal)",
                     "BM_ReciprocalPerVector_Lanes", "BM_Reciprocal_Eigen");
  summary.PrintRatio("The same within the cache / Eigen (no goal)", "BM_ReciprocalPerVectorInCache_Lanes",
                     "BM_ReciprocalInCache_Eigen");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  PrintSummary(summary);
  benchmark::Shutdown();
  return 0;
}
