#include "src/Math/FourLane.h"

#include <emmintrin.h>

#include <cstdint>

namespace YORB::Ulka::Engine::Math {

namespace {

// sin r and cos r on the reduced range.
__m128 SinPoly(__m128 r) {
  const __m128 r2 = _mm_mul_ps(r, r);
  __m128 p = _mm_sub_ps(_mm_set1_ps(0.008332076f), _mm_mul_ps(_mm_set1_ps(0.0001950727f), r2));
  p = _mm_add_ps(_mm_set1_ps(-0.16666652f), _mm_mul_ps(r2, p));
  return _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(r2, r), p));
}

__m128 CosPoly(__m128 r) {
  const __m128 r2 = _mm_mul_ps(r, r);
  __m128 p = _mm_sub_ps(_mm_set1_ps(0.041656695f), _mm_mul_ps(_mm_set1_ps(0.0013602249f), r2));
  p = _mm_add_ps(_mm_set1_ps(-0.49999902f), _mm_mul_ps(r2, p));
  return _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(r2, p));
}

// sin(r + q * pi/2): cos r for odd q, else sin r; negated when bit 1 of q is set.
__m128 Select(__m128i q, __m128 s, __m128 c) {
  const __m128 odd =
      _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(q, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
  const __m128 value = _mm_or_ps(_mm_and_ps(odd, c), _mm_andnot_ps(odd, s));
  const __m128i negate = _mm_slli_epi32(_mm_and_si128(q, _mm_set1_epi32(2)), 30);  // bit 1 -> sign bit
  return _mm_xor_ps(value, _mm_castsi128_ps(negate));
}

}  // namespace

void SinCos4(Vector& sine, Vector& cosine, const Vector& angles) {
  const __m128 x = angles.Get();
  // Nearest quadrant (round to nearest even, the default conversion mode).
  const __m128i q = _mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(0.63661975f)));
  const __m128 qf = _mm_cvtepi32_ps(q);
  __m128 r = _mm_sub_ps(x, _mm_mul_ps(qf, _mm_set1_ps(1.5707963f)));
  r = _mm_sub_ps(r, _mm_mul_ps(qf, _mm_set1_ps(7.54979e-8f)));
  const __m128 s = SinPoly(r), c = CosPoly(r);
  const __m128 sinOut = Select(q, s, c);
  const __m128 cosOut = Select(_mm_add_epi32(q, _mm_set1_epi32(1)), s, c);
  sine.Put(sinOut);
  cosine.Put(cosOut);
}

Vector& Reciprocal4(Vector& out, const Vector& v) {
  return out.Put(Lanes::RefinedReciprocal(v.Get()));
}

// Aligned to a cache line: the unrolled loop then starts at the same place
// within a 64-byte fetch window wherever the function lands, instead of
// straddling one more window in some builds than in others. Four vectors an
// iteration share the counter and the branch; each is loaded before any of
// the four is stored, so out may be in. Over arrays larger than the caches
// the loop waits on memory, and asking for the input eight lines ahead keeps
// more of it on the way (a prefetch never faults, so the address may lie past
// the end; it is formed as an integer for that reason).
__attribute__((aligned(64))) void Reciprocal4(Vector* out, const Vector* in, std::size_t count) {
  constexpr std::size_t kUnroll = 4;
  constexpr std::uintptr_t kPrefetchAhead = 512;  // bytes
  std::size_t i = 0;
  for (; count - i >= kUnroll; i += kUnroll) {
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(in + i) + kPrefetchAhead),
                 _MM_HINT_T0);
    const __m128 a0 = in[i].Get(), a1 = in[i + 1].Get(), a2 = in[i + 2].Get(), a3 = in[i + 3].Get();
    out[i].Put(Lanes::RefinedReciprocal(a0));
    out[i + 1].Put(Lanes::RefinedReciprocal(a1));
    out[i + 2].Put(Lanes::RefinedReciprocal(a2));
    out[i + 3].Put(Lanes::RefinedReciprocal(a3));
  }
  for (; i < count; ++i) out[i].Put(Lanes::RefinedReciprocal(in[i].Get()));
}

Vector& ReciprocalRoot4(Vector& out, const Vector& v) {
  return out.Put(Lanes::RefinedReciprocalRoot(v.Get()));
}

}  // namespace YORB::Ulka::Engine::Math
