#include "src/Vfx/Vek/Graph/StandardCurves.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
  static __m128d Widen(float a, float b) {
    return _mm_cvtps_pd(_mm_setr_ps(a, b, 0.0f, 0.0f));
  }
  // Two value components (of one curve or of two) at once, each as Evaluate
  // computes it: the same double operations in the same order, two lanes
  // wide, so the float conversions are paired.
  static void EvaluateLanes(void* d0, const void* k0, float t0, std::size_t i0, void* d1, const void* k1,
                            float t1, std::size_t i1) {
    constexpr std::size_t fs = FieldStride(N);
    const std::size_t c0 = 4 * i0;
    const std::size_t c1 = 4 * i1;
    const __m128d t = Widen(t0, t1);
    const __m128d v = Widen(LoadFloat(k0, c0), LoadFloat(k1, c1));
    const __m128d s = Widen(LoadFloat(k0, fs + c0), LoadFloat(k1, fs + c1));
    __m128d x = _mm_add_pd(v, _mm_mul_pd(s, t));
    if constexpr (K == GraphKind::Parabolical) {
      const __m128d a = Widen(LoadFloat(k0, 2 * fs + c0), LoadFloat(k1, 2 * fs + c1));
      x = _mm_add_pd(x, _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_set1_pd(0.5), a), t), t));
    }
    x = _mm_add_pd(x, Widen(LoadFloat(d0, Carry() + c0), LoadFloat(d1, Carry() + c1)));
    const __m128 r = _mm_cvtpd_ps(x);
    StoreFloat(d0, c0, _mm_cvtss_f32(r));
    StoreFloat(d1, c1, _mm_cvtss_f32(_mm_shuffle_ps(r, r, 1)));
  }
  // Two Float32 curves: a key's v and s are neighbours, so one 8-byte load
  // brings both.
  static void EvaluateCurvePair(void* d0, const void* k0, void* d1, const void* k1, const float* t01) {
    static_assert(N == 1);
    const __m128d t = _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(t01))));
    const __m128 vs = _mm_unpacklo_ps(_mm_castpd_ps(_mm_load_sd(static_cast<const double*>(k0))),
                                      _mm_castpd_ps(_mm_load_sd(static_cast<const double*>(k1))));
    const __m128d v = _mm_cvtps_pd(vs);
    const __m128d s = _mm_cvtps_pd(_mm_movehl_ps(vs, vs));
    __m128d x = _mm_add_pd(v, _mm_mul_pd(s, t));
    if constexpr (K == GraphKind::Parabolical) {
      const __m128d a = Widen(LoadFloat(k0, 8), LoadFloat(k1, 8));
      x = _mm_add_pd(x, _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_set1_pd(0.5), a), t), t));
    }
    x = _mm_add_pd(x, Widen(LoadFloat(d0, Carry()), LoadFloat(d1, Carry())));
    const __m128 r = _mm_cvtpd_ps(x);
    StoreFloat(d0, 0, _mm_cvtss_f32(r));
    StoreFloat(d1, 0, _mm_cvtss_f32(_mm_shuffle_ps(r, r, 1)));
  }
  // Components are taken two at a time: pairs inside a curve, and the odd
  // last component of two neighbouring curves together. A lane reads only
  // its key and carried offset and writes only its value, so doing a pair's
  // reads before its writes matches one Evaluate after the other.
  static void EvaluatePairs(void* const* data, const void* const* keys, const float* times,
                            std::size_t count) {
    std::size_t c = 0;
    if constexpr (N == 1) {
      for (; c + 1 < count; c += 2) EvaluateCurvePair(data[c], keys[c], data[c + 1], keys[c + 1], times + c);
    }
    for (; c + 1 < count; c += 2) {
      for (std::size_t j = c; j < c + 2; ++j)
        for (std::size_t i = 0; i + 1 < N; i += 2)
          EvaluateLanes(data[j], keys[j], times[j], i, data[j], keys[j], times[j], i + 1);
      if constexpr (N % 2 == 1)
        EvaluateLanes(data[c], keys[c], times[c], N - 1, data[c + 1], keys[c + 1], times[c + 1], N - 1);
    }
    if (c < count) Evaluate(data[c], keys[c], times[c], nullptr);
  }
#endif
  // Immediate curves keep their value inside a key.
  static void EvaluateMany(void* const* data, const void* const* keys, const float* times, std::size_t count,
                           const void* context) {
    if constexpr (K != GraphKind::Immediate) {
#if defined(__SSE2__)
      (void)context;
      EvaluatePairs(data, keys, times, count);
#else
      for (std::size_t c = 0; c < count; ++c) Evaluate(data[c], keys[c], times[c], context);
#endif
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
