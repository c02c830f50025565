#include "src/Vfx/Vek/Graph/StandardCurves.h"

#include <cmath>

#include "src/Vfx/Vek/Graph/CurveMath.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

using namespace Detail;

namespace {

constexpr float kWrapLimit = 1000000.0f;
constexpr float kTwoPi = 6.2831854820251465f;

}  // namespace

float WrapCarry(float x, std::uint32_t mode) {
  if (x >= -kWrapLimit && x <= kWrapLimit) return x;
  if (mode == 0)
    return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(kWrapLimit)));
  if (mode == 1) return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(kTwoPi)));
  return x;
}

std::size_t StandardCarryPosition(GraphKind kind, int components) {
  const std::size_t afterOwner = OwnerOffset(components) + kOwnerWordSize;
  if (kind == GraphKind::Polynomial || components == 1) return afterOwner;
  return RoundUp16(afterOwner);
}

namespace StandardOps {

template <GraphKind K, int N>
struct Plain {
  static std::size_t Carry() { return StandardCarryPosition(K, N); }

  static void Initialize(void* data, const void* firstKey) {
    for (int i = 0; i < N; ++i) {
      StoreFloat(data, 4 * i, LoadFloat(firstKey, 4 * i));
      StoreFloat(data, Carry() + 4 * i, 0.0f);
    }
  }
  static void Evaluate(void* data, const void* key, float t, const void*) {
    if constexpr (K == GraphKind::Immediate) {
      (void)data, (void)key, (void)t;
    } else {
      for (int i = 0; i < N; ++i) {
        const double v = KeyValue(K, key, i, N, t) + LoadFloat(data, Carry() + 4 * i);
        StoreFloat(data, 4 * i, static_cast<float>(v));
      }
    }
  }
  // One loop over the player's curves with Evaluate inlined; Immediate
  // curves keep their value inside a key.
  static void EvaluateMany(void* const* data, const void* const* keys, const float* times, std::size_t count,
                           const void* context) {
    if constexpr (K != GraphKind::Immediate) {
      for (std::size_t c = 0; c < count; ++c) Evaluate(data[c], keys[c], times[c], context);
    } else {
      (void)data, (void)keys, (void)times, (void)count, (void)context;
    }
  }
  static void EnterKey(void* data, const void* key, const void*, float, const void*) {
    for (int i = 0; i < N; ++i) {
      const double v = static_cast<double>(LoadFloat(key, 4 * i)) + LoadFloat(data, Carry() + 4 * i);
      StoreFloat(data, 4 * i, static_cast<float>(v));
    }
  }
  static void CarryLoop(void* data, const void* current, const void* loop, float tCurrent, float tLoop,
                        const void* context) {
    const std::uint32_t mode = WrapModeOf(context);
    for (int i = 0; i < N; ++i) {
      const float offset = LoadFloat(data, Carry() + 4 * i);
      if constexpr (K == GraphKind::Immediate) {
        // Immediate jumps carry whatever their size.
        const double sum = static_cast<double>(offset) + LoadFloat(current, 4 * i) - LoadFloat(loop, 4 * i);
        StoreFloat(data, Carry() + 4 * i, WrapCarry(static_cast<float>(sum), mode));
      } else {
        const float a = static_cast<float>(KeyValue(K, current, i, N, tCurrent));
        const float b = static_cast<float>(KeyValue(K, loop, i, N, tLoop));
        const float d = static_cast<float>(static_cast<double>(a) - b);
        if (InDeadBand(d) || d == 0.0f) continue;
        StoreFloat(data, Carry() + 4 * i, WrapCarry(offset + d, mode));
      }
    }
  }
  static void GetSlope(const void*, const void* key, float t, float* out) {
    const std::size_t fs = FieldStride(N);
    for (int i = 0; i < N; ++i) {
      double s = 0.0;
      if constexpr (K == GraphKind::Linear) s = LoadFloat(key, fs + 4 * i);
      if constexpr (K == GraphKind::Parabolical)
        s = static_cast<double>(LoadFloat(key, fs + 4 * i)) +
            static_cast<double>(LoadFloat(key, 2 * fs + 4 * i)) * t;
      out[i] = static_cast<float>(s);
    }
  }
};

// Polynomial curves: the component count comes from the key header; the
// instance data is packed (n floats, owner word, n floats).
struct Polynomial {
  static std::size_t Carry(int n) { return StandardCarryPosition(GraphKind::Polynomial, n); }

  static void Initialize(void* data, const void* firstKey) {
    const int n = PolynomialComponents(firstKey);
    for (int i = 0; i < n; ++i) {
      StoreFloat(data, 4 * i, static_cast<float>(PolynomialCoefficient(firstKey, i, 0)));
      StoreFloat(data, Carry(n) + 4 * i, 0.0f);
    }
  }
  static void Evaluate(void* data, const void* key, float t, const void*) {
    const int n = PolynomialComponents(key);
    if (PolynomialDegree(key) == 0) return;
    for (int i = 0; i < n; ++i) {
      const double v = PolynomialValue(key, i, t) + LoadFloat(data, Carry(n) + 4 * i);
      StoreFloat(data, 4 * i, static_cast<float>(v));
    }
  }
  static void EvaluateMany(void* const* data, const void* const* keys, const float* times, std::size_t count,
                           const void* context) {
    for (std::size_t c = 0; c < count; ++c) Evaluate(data[c], keys[c], times[c], context);
  }
  static void EnterKey(void* data, const void* key, const void*, float, const void*) {
    const int n = PolynomialComponents(key);
    for (int i = 0; i < n; ++i) {
      const double v = PolynomialCoefficient(key, i, 0) + LoadFloat(data, Carry(n) + 4 * i);
      StoreFloat(data, 4 * i, static_cast<float>(v));
    }
  }
  static void CarryLoop(void* data, const void* current, const void* loop, float tCurrent, float tLoop,
                        const void* context) {
    const int n = PolynomialComponents(current);
    const std::uint32_t mode = WrapModeOf(context);
    for (int i = 0; i < n; ++i) {
      const float a = static_cast<float>(PolynomialValue(current, i, tCurrent));
      const float b = static_cast<float>(PolynomialValue(loop, i, tLoop));
      const float d = static_cast<float>(static_cast<double>(a) - b);
      if (InDeadBand(d) || d == 0.0f) continue;
      StoreFloat(data, Carry(n) + 4 * i, WrapCarry(LoadFloat(data, Carry(n) + 4 * i) + d, mode));
    }
  }
  static void GetSlope(const void*, const void* key, float t, float* out) {
    const int n = PolynomialComponents(key);
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(PolynomialSlope(key, i, t));
  }
};

}  // namespace StandardOps

namespace {

template <GraphKind K, int N>
constexpr GraphType MakePlain(const char* name) {
  using Ops = StandardOps::Plain<K, N>;
  const std::uint16_t size = static_cast<std::uint16_t>(
      N == 1 ? OwnerOffset(1) + kOwnerWordSize + 4 : RoundUp16(OwnerOffset(N) + kOwnerWordSize) + 16);
  const std::uint16_t fieldCount = K == GraphKind::Immediate ? 1 : K == GraphKind::Linear ? 2 : 3;
  const std::uint16_t keySize = static_cast<std::uint16_t>(FieldStride(N) * fieldCount);
  const std::uint16_t align = N == 1 ? 4 : 16;
  return GraphType{static_cast<std::uint8_t>(static_cast<int>(K) * 16 + N),
                   0,
                   align,
                   size,
                   size,
                   align,
                   keySize,
                   keySize,
                   0,
                   name,
                   &OwnerAccess<N>::Set,
                   &OwnerAccess<N>::Get,
                   &Ops::Initialize,
                   &Ops::Evaluate,
                   &Ops::EnterKey,
                   &Ops::CarryLoop,
                   &Ops::GetSlope,
                   &Ops::EvaluateMany};
}

template <int N>
constexpr GraphType MakePolynomial(const char* name) {
  using Ops = StandardOps::Polynomial;
  const auto size = static_cast<std::uint16_t>(OwnerOffset(1) + kOwnerWordSize + 4);
  return GraphType{static_cast<std::uint8_t>(0x30 + N),
                   kGraphFlagStrideFromKey | kGraphFlagSizeFromKey,
                   4,
                   size,
                   size,
                   1,
                   4,
                   4,
                   0,
                   name,
                   &OwnerAccess<N>::Set,
                   &OwnerAccess<N>::Get,
                   &Ops::Initialize,
                   &Ops::Evaluate,
                   &Ops::EnterKey,
                   &Ops::CarryLoop,
                   &Ops::GetSlope,
                   &Ops::EvaluateMany};
}

}  // namespace

void AddStandardCurveTypes(GraphType* table) {
  table[0x01] = MakePlain<GraphKind::Immediate, 1>("StandardImmediateFloat32");
  table[0x02] = MakePlain<GraphKind::Immediate, 2>("StandardImmediateFloat32X2");
  table[0x03] = MakePlain<GraphKind::Immediate, 3>("StandardImmediateFloat32X3");
  table[0x04] = MakePlain<GraphKind::Immediate, 4>("StandardImmediateFloat32X4");
  table[0x11] = MakePlain<GraphKind::Linear, 1>("StandardLinearFloat32");
  table[0x12] = MakePlain<GraphKind::Linear, 2>("StandardLinearFloat32X2");
  table[0x13] = MakePlain<GraphKind::Linear, 3>("StandardLinearFloat32X3");
  table[0x14] = MakePlain<GraphKind::Linear, 4>("StandardLinearFloat32X4");
  table[0x21] = MakePlain<GraphKind::Parabolical, 1>("StandardParabolicalFloat32");
  table[0x22] = MakePlain<GraphKind::Parabolical, 2>("StandardParabolicalFloat32X2");
  table[0x23] = MakePlain<GraphKind::Parabolical, 3>("StandardParabolicalFloat32X3");
  table[0x24] = MakePlain<GraphKind::Parabolical, 4>("StandardParabolicalFloat32X4");
  table[0x31] = MakePolynomial<1>("StandardPolynomialFloat32");
  table[0x32] = MakePolynomial<2>("StandardPolynomialFloat32X2");
  table[0x33] = MakePolynomial<3>("StandardPolynomialFloat32X3");
  table[0x34] = MakePolynomial<4>("StandardPolynomialFloat32X4");
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
