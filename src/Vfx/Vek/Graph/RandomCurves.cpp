#include <cstring>

#include "src/Vfx/Vek/Graph/RandomSource.h"
#include "src/Vfx/Vek/Graph/StandardCurves.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

using namespace Detail;

namespace {

RandomCurveHeader* HeaderOf(const void* data, int n) {
  return static_cast<RandomCurveHeader*>(static_cast<CurveHeader*>(LoadPointer(data, OwnerOffset(n))));
}

// value_i = A_i r_i + base_i, linked at the binding's timing. N is the
// type's component count; a polynomial key may name fewer (n).
template <int N>
void Combine(void* data, const RandomCurveHeader* header, const double* amplitude, const float* r, int n) {
  const void* base = header->partner->Data();
  const RandomBinding* binding = header->binding;
  float value[4];
  if (binding->linkTiming == 2) {
    float d[4];
    for (int i = 0; i < n; ++i) d[i] = static_cast<float>(amplitude[i] * r[i]);
    LinkComponents(binding->linkMasks, d, n);
    for (int i = 0; i < n; ++i)
      value[i] = static_cast<float>(static_cast<double>(LoadFloat(base, 4 * i)) + d[i]);
  } else {
    for (int i = 0; i < n; ++i) value[i] = static_cast<float>(amplitude[i] * r[i] + LoadFloat(base, 4 * i));
    if (binding->linkTiming == 3) LinkComponents(binding->linkMasks, value, n);
  }
  // A whole vector is stored with a fixed size: a store of n floats became a
  // call to memmove, the largest part of a Float32 curve's evaluation.
  if (n == N) {
    std::memcpy(data, value, sizeof(float) * N);
  } else {
    for (int i = 0; i < n; ++i) StoreFloat(data, 4 * i, value[i]);
  }
}

template <GraphKind K, int N>
struct RandomOps {
  static int Count(const void* key) {
    if constexpr (K == GraphKind::Polynomial) return PolynomialComponents(key);
    return N;
  }
  static void Amplitude(const void* key, double t, double* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(FormulaValue(K, key, i, n, t));
  }
  static void Apply(void* data, const void* key, double t, const float* r) {
    const int n = Count(key);
    double a[4];
    Amplitude(key, t, a, n);
    Combine<N>(data, HeaderOf(data, N), a, r, n);
  }
  static void Initialize(void* data, const void* firstKey) {
    const RandomCurveHeader* h = HeaderOf(data, N);
    Apply(data, firstKey, 0.0, h->source->Start(h->binding, h->sourceState));
  }
  static void EnterKey(void* data, const void* key, const void*, float duration, const void*) {
    const RandomCurveHeader* h = HeaderOf(data, N);
    Apply(data, key, 0.0, h->source->NextKey(h->binding, h->sourceState, duration));
  }
  static void Evaluate(void* data, const void* key, float t, const void*) {
    const RandomCurveHeader* h = HeaderOf(data, N);
    Apply(data, key, t, h->source->Sample(h->binding, h->sourceState, t));
  }
  // In curve order, so per-update draws come from the shared generator in
  // the order single evaluations take them; saves the table call per curve.
  // A source whose sample is its state as it stands (drawn once) is read
  // without its call, and the evaluation is inlined here.
  static void EvaluateMany(void* const* data, const void* const* keys, const float* times, std::size_t count,
                           const void*) {
    for (std::size_t c = 0; c < count; ++c) {
      void* const d = data[c];
      const RandomCurveHeader* h = HeaderOf(d, N);
      const RandomSource* source = h->source;
      const float* r = (source->flags & kSourceSampleKeepsState) != 0
                           ? static_cast<const float*>(h->sourceState)
                           : source->Sample(h->binding, h->sourceState, times[c]);
      if constexpr (K != GraphKind::Polynomial) {
        // Unlinked values (timing 0 or 1: any link was made on the samples):
        // Combine's arithmetic, stored straight from registers.
        const std::uint8_t timing = h->binding->linkTiming;
        if (timing != 2 && timing != 3) {
          double a[N];
          Amplitude(keys[c], times[c], a, N);
          const void* base = h->partner->Data();
          float value[N];
          for (int i = 0; i < N; ++i) value[i] = static_cast<float>(a[i] * r[i] + LoadFloat(base, 4 * i));
          std::memcpy(d, value, sizeof value);
          continue;
        }
      }
      Apply(d, keys[c], times[c], r);
    }
  }
  static void CarryLoop(void* data, const void* current, const void* loop, float tCurrent, float tLoop,
                        const void*) {
    const RandomCurveHeader* h = HeaderOf(data, N);
    const float* q = h->source->Restart(h->binding, h->sourceState, tCurrent, tLoop);
    if constexpr (K == GraphKind::Polynomial) {
      // The jump of the scaled deviation goes into the partner's carried
      // offset (packed: n floats, owner word, n floats), without wrapping.
      const int n = PolynomialComponents(current);
      void* partner = h->partner->Data();
      const std::size_t carry = StandardCarryPosition(GraphKind::Polynomial, n);
      for (int i = 0; i < n; ++i) {
        const float d = static_cast<float>(
            (PolynomialValue(current, i, tCurrent) - PolynomialValue(loop, i, tLoop)) * q[i]);
        if (InDeadBand(d) || d == 0.0f) continue;
        StoreFloat(partner, carry + 4 * i, LoadFloat(partner, carry + 4 * i) + d);
      }
    }
  }
  static void GetSlope(const void* data, const void* key, float t, float* out) {
    const RandomCurveHeader* h = HeaderOf(data, N);
    const int n = Count(key);
    if constexpr (K == GraphKind::Polynomial) {
      const float* q = h->source->Current(h->binding, h->sourceState);
      for (int i = 0; i < n; ++i) out[i] = static_cast<float>(PolynomialValue(key, i, t) + q[i]);
      return;
    }
    const GraphType* partnerType = h->PartnerType();
    if (partnerType != nullptr && partnerType->GetSlope != nullptr) {
      partnerType->GetSlope(h->partner->Data(), h->PartnerCurrentKey(), h->PartnerTimeInKey(), out);
    } else {
      for (int i = 0; i < n; ++i) out[i] = 0.0f;
    }
    if constexpr (K == GraphKind::Linear || K == GraphKind::Parabolical) {
      const float* q = h->source->Current(h->binding, h->sourceState);
      const std::size_t fs = FieldStride(N);
      for (int i = 0; i < n; ++i) {
        double s = LoadFloat(key, fs + 4 * i);
        if constexpr (K == GraphKind::Parabolical)
          s += static_cast<double>(LoadFloat(key, 2 * fs + 4 * i)) * t;
        out[i] = static_cast<float>((s * q[i] + out[i]) * 0.5);
      }
    }
  }
};

template <GraphKind K, int N>
GraphType MakeRandom(const char* name) {
  using Ops = RandomOps<K, N>;
  const bool poly = K == GraphKind::Polynomial;
  std::uint16_t size = static_cast<std::uint16_t>(N == 1 ? OwnerOffset(1) + kOwnerWordSize
                                                         : RoundUp16(OwnerOffset(N) + kOwnerWordSize));
  const std::uint16_t fieldCount = K == GraphKind::Immediate ? 1 : K == GraphKind::Linear ? 2 : 3;
  std::uint16_t keySize = static_cast<std::uint16_t>(FieldStride(N) * fieldCount);
  std::uint16_t align = N == 1 ? 4 : 16;
  std::uint16_t keyAlign = align;
  if (poly) {
    size = static_cast<std::uint16_t>(OwnerOffset(1) + kOwnerWordSize + 4);
    keySize = 4;
    align = 4;
    keyAlign = 1;
  }
  return GraphType{static_cast<std::uint8_t>(static_cast<int>(K) * 16 + N),
                   static_cast<std::uint8_t>(poly ? kGraphFlagStrideFromKey | kGraphFlagSizeFromKey : 0),
                   align,
                   size,
                   size,
                   keyAlign,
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

}  // namespace

void AddRandomCurveTypes(GraphType* table) {
  table[0x01] = MakeRandom<GraphKind::Immediate, 1>("RandomImmediateFloat32");
  table[0x02] = MakeRandom<GraphKind::Immediate, 2>("RandomImmediateFloat32X2");
  table[0x03] = MakeRandom<GraphKind::Immediate, 3>("RandomImmediateFloat32X3");
  table[0x04] = MakeRandom<GraphKind::Immediate, 4>("RandomImmediateFloat32X4");
  table[0x11] = MakeRandom<GraphKind::Linear, 1>("RandomLinearFloat32");
  table[0x12] = MakeRandom<GraphKind::Linear, 2>("RandomLinearFloat32X2");
  table[0x13] = MakeRandom<GraphKind::Linear, 3>("RandomLinearFloat32X3");
  table[0x14] = MakeRandom<GraphKind::Linear, 4>("RandomLinearFloat32X4");
  table[0x21] = MakeRandom<GraphKind::Parabolical, 1>("RandomParabolicalFloat32");
  table[0x22] = MakeRandom<GraphKind::Parabolical, 2>("RandomParabolicalFloat32X2");
  table[0x23] = MakeRandom<GraphKind::Parabolical, 3>("RandomParabolicalFloat32X3");
  table[0x24] = MakeRandom<GraphKind::Parabolical, 4>("RandomParabolicalFloat32X4");
  table[0x31] = MakeRandom<GraphKind::Polynomial, 1>("RandomPolynomialFloat32");
  table[0x32] = MakeRandom<GraphKind::Polynomial, 2>("RandomPolynomialFloat32X2");
  table[0x33] = MakeRandom<GraphKind::Polynomial, 3>("RandomPolynomialFloat32X3");
  table[0x34] = MakeRandom<GraphKind::Polynomial, 4>("RandomPolynomialFloat32X4");
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
