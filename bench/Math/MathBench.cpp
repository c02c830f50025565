// Vector and matrix operations of the engine against a plain scalar
// implementation and Eigen: matrix product, inverse, 1M point transforms,
// Euler rotation matrices and normalisation of three-component vectors.
// Ends with a summary of ratios; run with --benchmark_repetitions=N (medians
// are used). Built without Eigen (libeigen3-dev missing), it says so at the
// start and in the summary.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench/Misc/RatioSummary.h"

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

#ifdef CORVANE_HAVE_EIGEN
#include <Eigen/Dense>
#include <Eigen/Geometry>
#endif

namespace {

using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kMatrices = 1024;
constexpr int kPoints = 1 << 20;

struct Scalar {
  float m[4][4];
};

// out = b * a (row vectors), the same product as a.Multiply(out, b).
void ScalarMultiply(const Scalar& a, const Scalar& b, Scalar& out) {
  Scalar t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      t.m[r][c] =
          b.m[r][0] * a.m[0][c] + b.m[r][1] * a.m[1][c] + b.m[r][2] * a.m[2][c] + b.m[r][3] * a.m[3][c];
  out = t;
}

void ScalarInverse(const Scalar& in, Scalar& out) {
  const float* a = &in.m[0][0];
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  const float k = 1.0f / det;
  for (int i = 0; i < 16; ++i) (&out.m[0][0])[i] = inv[i] * k;
}

struct Data {
  std::vector<Matrix> matrices;
  std::vector<Scalar> scalars;
  std::vector<Vector> points;
  std::vector<Vector> angles;
  Data() {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> angle(-3, 3), offset(-10, 10);
    for (int i = 0; i < kMatrices; ++i) {
      Matrix m;
      m.SetRotation(Vector{angle(rng), angle(rng), angle(rng), 0});
      m.m[3][0] = offset(rng);
      m.m[3][1] = offset(rng);
      m.m[3][2] = offset(rng);
      matrices.push_back(m);
      Scalar s;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) s.m[r][c] = m.m[r][c];
      scalars.push_back(s);
    }
    for (int i = 0; i < kPoints; ++i) points.push_back(Vector{offset(rng), offset(rng), offset(rng), 1});
    for (int i = 0; i < kMatrices; ++i) angles.push_back(Vector{angle(rng), angle(rng), angle(rng), 0});
  }
};

const Data& GetData() {
  static const Data data;
  return data;
}

void BM_Multiply_Engine(benchmark::State& state) {
  const Data& d = GetData();
  Matrix out;
  for (auto _ : state) {
    for (int i = 0; i + 1 < kMatrices; ++i) {
      d.matrices[i].Multiply(out, d.matrices[i + 1]);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * (kMatrices - 1));
}

void BM_Multiply_Scalar(benchmark::State& state) {
  const Data& d = GetData();
  Scalar out;
  for (auto _ : state) {
    for (int i = 0; i + 1 < kMatrices; ++i) {
      ScalarMultiply(d.scalars[i], d.scalars[i + 1], out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * (kMatrices - 1));
}

void BM_Inverse_Engine(benchmark::State& state) {
  const Data& d = GetData();
  Matrix out;
  for (auto _ : state) {
    for (const Matrix& m : d.matrices) {
      m.Inverse(out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMatrices);
}

void BM_InverseAffine_Engine(benchmark::State& state) {
  const Data& d = GetData();
  Matrix out;
  for (auto _ : state) {
    for (const Matrix& m : d.matrices) {
      m.InverseAffine(out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMatrices);
}

void BM_Inverse_Scalar(benchmark::State& state) {
  const Data& d = GetData();
  Scalar out;
  for (auto _ : state) {
    for (const Scalar& m : d.scalars) {
      ScalarInverse(m, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMatrices);
}

void BM_TransformPoints_Engine(benchmark::State& state) {
  const Data& d = GetData();
  std::vector<Vector> out(kPoints);
  const Matrix& m = d.matrices[0];
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) m.TransformPoint(out[i], d.points[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_TransformPoints_Scalar(benchmark::State& state) {
  const Data& d = GetData();
  std::vector<Vector> out(kPoints);
  const Scalar& m = d.scalars[0];
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) {
      const Vector& p = d.points[i];
      Vector& o = out[i];
      o.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
      o.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
      o.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
      o.w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

// Rotation matrices from three angles (X, then Y, then Z).
void BM_SetRotation_Engine(benchmark::State& state) {
  const Data& d = GetData();
  Matrix out;
  for (auto _ : state) {
    for (const Vector& a : d.angles) {
      out.SetRotation(a);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMatrices);
}

// xyz normalised, w kept, over the points.
void BM_GetNormalized_Engine(benchmark::State& state) {
  using YORB::Ulka::Engine::Math::VectorA;
  const Data& d = GetData();
  std::vector<VectorA> in(d.points.begin(), d.points.begin() + kMatrices);
  VectorA out;
  for (auto _ : state) {
    for (const VectorA& v : in) {
      v.GetNormalized(out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMatrices);
}

BENCHMARK(BM_Multiply_Engine);
BENCHMARK(BM_Multiply_Scalar);
BENCHMARK(BM_SetRotation_Engine);
BENCHMARK(BM_GetNormalized_Engine);
BENCHMARK(BM_Inverse_Engine);
BENCHMARK(BM_InverseAffine_Engine);
BENCHMARK(BM_Inverse_Scalar);
BENCHMARK(BM_TransformPoints_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformPoints_Scalar)->Unit(benchmark::kMillisecond);

#ifdef CORVANE_HAVE_EIGEN
using EMatrix = Eigen::Matrix<float, 4, 4, Eigen::RowMajor>;
using EVector = Eigen::Matrix<float, 1, 4>;

struct EigenData {
  std::vector<EMatrix, Eigen::aligned_allocator<EMatrix>> matrices;
  std::vector<EVector, Eigen::aligned_allocator<EVector>> points;
  EigenData() {
    const Data& d = GetData();
    for (const Matrix& m : d.matrices) matrices.push_back(Eigen::Map<const EMatrix>(&m.m[0][0]));
    for (const Vector& p : d.points) points.push_back(EVector(p.x, p.y, p.z, p.w));
  }
};

const EigenData& GetEigenData() {
  static const EigenData data;
  return data;
}

void BM_Multiply_Eigen(benchmark::State& state) {
  const EigenData& d = GetEigenData();
  EMatrix out;
  for (auto _ : state) {
    for (int i = 0; i + 1 < kMatrices; ++i) {
      out.noalias() = d.matrices[i + 1] * d.matrices[i];
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * (kMatrices - 1));
}

void BM_Inverse_Eigen(benchmark::State& state) {
  const EigenData& d = GetEigenData();
  EMatrix out;
  for (auto _ : state) {
    for (const EMatrix& m : d.matrices) {
      out = m.inverse();
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMatrices);
}

void BM_TransformPoints_Eigen(benchmark::State& state) {
  const EigenData& d = GetEigenData();
  std::vector<EVector, Eigen::aligned_allocator<EVector>> out(kPoints);
  const EMatrix& m = d.matrices[0];
  for (auto _ : state) {
    // lazyProduct: the plain product of a row vector takes the general
    // matrix-vector path, which is far slower at this size.
    for (int i = 0; i < kPoints; ++i) out[i].noalias() = d.points[i].lazyProduct(m);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

// The same rotation as the engine's row-vector matrix: the transpose of
// Eigen's X * Y * Z product of column-vector rotations, written into a
// row-major 4x4.
void BM_SetRotation_Eigen(benchmark::State& state) {
  const Data& d = GetData();
  EMatrix out = EMatrix::Identity();
  for (auto _ : state) {
    for (const Vector& a : d.angles) {
      const Eigen::Matrix3f r = (Eigen::AngleAxisf(a.x, Eigen::Vector3f::UnitX()) *
                                 Eigen::AngleAxisf(a.y, Eigen::Vector3f::UnitY()) *
                                 Eigen::AngleAxisf(a.z, Eigen::Vector3f::UnitZ()))
                                    .toRotationMatrix();
      out.topLeftCorner<3, 3>() = r.transpose();
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMatrices);
}

void BM_GetNormalized_Eigen(benchmark::State& state) {
  const EigenData& d = GetEigenData();
  EVector out;
  for (auto _ : state) {
    for (int i = 0; i < kMatrices; ++i) {
      out.head<3>() = d.points[i].head<3>().normalized();
      out(3) = d.points[i](3);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMatrices);
}

BENCHMARK(BM_Multiply_Eigen);
BENCHMARK(BM_Inverse_Eigen);
BENCHMARK(BM_SetRotation_Eigen);
BENCHMARK(BM_GetNormalized_Eigen);
BENCHMARK(BM_TransformPoints_Eigen)->Unit(benchmark::kMillisecond);
#endif

// Null when the Eigen comparison is built in, else the reason it is not.
#ifdef CORVANE_HAVE_EIGEN
constexpr const char* kEigenMissing = nullptr;
#else
constexpr const char* kEigenMissing =
    "Eigen comparison NOT BUILT: Eigen 3 (libeigen3-dev) was missing when this program was configured; "
    "run scripts/install-deps.sh and configure again";
#endif

void PrintSummary(const BenchSupport::RatioSummary& summary) {
  summary.PrintHeading("Engine maths against a plain scalar version and Eigen");
  summary.PrintRatio("Multiply: engine / scalar", "BM_Multiply_Engine", "BM_Multiply_Scalar");
  summary.PrintRatio("Inverse: engine / scalar", "BM_Inverse_Engine", "BM_Inverse_Scalar");
  summary.PrintRatio("Transform points: engine / scalar", "BM_TransformPoints_Engine",
                     "BM_TransformPoints_Scalar");
  if (kEigenMissing == nullptr) {
    summary.PrintRatio("Multiply: engine / Eigen", "BM_Multiply_Engine", "BM_Multiply_Eigen");
    summary.PrintRatio("SetRotation: engine / Eigen", "BM_SetRotation_Engine", "BM_SetRotation_Eigen");
    summary.PrintRatio("GetNormalized: engine / Eigen", "BM_GetNormalized_Engine", "BM_GetNormalized_Eigen");
    summary.PrintRatio("Inverse: engine / Eigen", "BM_Inverse_Engine", "BM_Inverse_Eigen");
    summary.PrintRatio("Affine inverse: engine / Eigen general inverse", "BM_InverseAffine_Engine",
                       "BM_Inverse_Eigen");
    summary.PrintRatio("Transform points: engine / Eigen", "BM_TransformPoints_Engine",
                       "BM_TransformPoints_Eigen");
  } else {
    std::printf("  %s\n", kEigenMissing);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (kEigenMissing != nullptr) std::fprintf(stderr, "%s\n", kEigenMissing);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  PrintSummary(summary);
  benchmark::Shutdown();
  return 0;
}
