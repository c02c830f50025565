#include "src/Dw/Animation/AnimationMath.h"

#include <emmintrin.h>

#include <cmath>
#include <limits>

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kQuarterTurnsPerRadian = 0.63661975f;
constexpr float kHalfPiHigh = 1.5707963f;
constexpr float kHalfPiLow = 7.54979e-8f;
constexpr float kLinearThreshold = 0.999f;
constexpr float kFloatReducible = 8388608.0f;  // 2^23: spacing of floats 1
constexpr double kTwoPi = 6.283185307179586;

// The arccosine polynomial, inline for slerp.
inline float ArcCos(float x) {
  const float a = std::fabs(x);
  const float a2 = a * a;
  const float p = 1.5707963f - 0.2145988f * a + 0.08897899f * a2 - 0.050174303f * a2 * a +
                  a2 * a2 * (0.03089188f - 0.017088126f * a + 0.00667009f * a2 - 0.0012624911f * a2 * a);
  // max(0, 1 - a) without the library call: 1 - a is never -0 here, and a
  // NaN gives 0 as fmax does.
  const float rest = 1.0f - a;
  const float r = p * std::sqrt(rest > 0.0f ? rest : 0.0f);
  return x < 0.0f ? kPi - r : r;
}
}  // namespace

float PolyArcCos(float x) {
  return ArcCos(x);
}

void PolySinCos(float x, float* sine, float* cosine) {
  // Angles come from curve data and may be anything. Past kFloatReducible
  // a float no longer holds the angle's fraction of a quarter turn and the
  // reduction below would leave the polynomials' range (far past the int
  // range of the quadrant, too): such angles are first brought into
  // [-pi, pi] in double. Infinite or NaN angles have no sine.
  if (!std::isfinite(x)) {
    if (sine != nullptr) sine[0] = std::numeric_limits<float>::quiet_NaN();
    if (cosine != nullptr) cosine[0] = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  if (std::fabs(x) > kFloatReducible) x = static_cast<float>(std::remainder(static_cast<double>(x), kTwoPi));
  const int q = static_cast<int>(std::nearbyint(x * kQuarterTurnsPerRadian));
  const float qf = static_cast<float>(q);
  const float r = x - qf * kHalfPiHigh - qf * kHalfPiLow;
  const float r2 = r * r;
  const float s = r + r2 * r * (-0.16666652f + r2 * (0.008332076f - 0.0001950727f * r2));
  const float c = 1.0f + r2 * (-0.49999902f + r2 * (0.041656695f - 0.0013602249f * r2));
  const auto pick = [&](int quadrant) {
    float v = (quadrant & 1) == 0 ? s : c;
    return (quadrant & 2) != 0 ? -v : v;
  };
  if (sine != nullptr) sine[0] = pick(q);
  if (cosine != nullptr) cosine[0] = pick(q + 1);
}

float DegreesToRadians(float degrees) {
  return static_cast<float>(degrees * 3.1415927 / 180.0);
}

float ReciprocalRoot(float x) {
  const float r = 1.0f / std::sqrt(x);
  return r + 0.5f * r * (1.0f - x * r * r);
}

void IdentityQuaternion(Quaternion* out) {
  *out = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
}

void ScaleQuaternion(Quaternion* q, float factor) {
  q->x *= factor;
  q->y *= factor;
  q->z *= factor;
  q->w *= factor;
}

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b) {
  return Quaternion{
      a.w * b.x + b.w * a.x + a.y * b.z - a.z * b.y, a.w * b.y + b.w * a.y + a.z * b.x - a.x * b.z,
      a.w * b.z + b.w * a.z + a.x * b.y - a.y * b.x, a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

Quaternion Conjugate(const Quaternion& q) {
  return Quaternion{-q.x, -q.y, -q.z, q.w};
}

Quaternion Normalize(const Quaternion& q) {
  const float length2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!(length2 > 0.0f)) return q;
  Quaternion r = q;
  ScaleQuaternion(&r, ReciprocalRoot(length2));
  return r;
}

namespace {

// Largest |u| for which the three slerp angles (|u| * pi at most) stay
// well inside the range where the quadrant fits an int and needs no
// double reduction.
constexpr float kLaneFactorLimit = 1.0e6f;

// PolySinCos's sine of the four lanes at once, operation for operation the
// scalar sequence (no fused multiply-adds, the quadrant rounded to nearest
// by the conversion as nearbyint does in the default rounding mode), so
// every lane is bit for bit the scalar result. Angles must be finite and at
// most kFloatReducible in magnitude.
__m128 PolySin4(__m128 x) {
  const __m128i q = _mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(kQuarterTurnsPerRadian)));
  const __m128 qf = _mm_cvtepi32_ps(q);
  const __m128 r = _mm_sub_ps(_mm_sub_ps(x, _mm_mul_ps(qf, _mm_set1_ps(kHalfPiHigh))),
                              _mm_mul_ps(qf, _mm_set1_ps(kHalfPiLow)));
  const __m128 r2 = _mm_mul_ps(r, r);
  const __m128 sp = _mm_add_ps(
      _mm_set1_ps(-0.16666652f),
      _mm_mul_ps(r2, _mm_sub_ps(_mm_set1_ps(0.008332076f), _mm_mul_ps(_mm_set1_ps(0.0001950727f), r2))));
  const __m128 s = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(r2, r), sp));
  const __m128 cp = _mm_add_ps(
      _mm_set1_ps(-0.49999902f),
      _mm_mul_ps(r2, _mm_sub_ps(_mm_set1_ps(0.041656695f), _mm_mul_ps(_mm_set1_ps(0.0013602249f), r2))));
  const __m128 c = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(r2, cp));
  const __m128 odd =
      _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(q, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
  const __m128 v = _mm_or_ps(_mm_and_ps(odd, c), _mm_andnot_ps(odd, s));
  const __m128 sign = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(q, _mm_set1_epi32(2)), 30));
  return _mm_xor_ps(v, sign);
}

}  // namespace

static_assert(sizeof(Quaternion) == 4 * sizeof(float), "slerp loads a quaternion as four lanes");

Quaternion Slerp(const Quaternion& from, const Quaternion& q1, float u) {
  float c = from.x * q1.x + from.y * q1.y + from.z * q1.z + from.w * q1.w;
  // q0 negated by a factor of -1 (not a sign flip, which a NaN would not
  // get from the product), without a branch on the data.
  const __m128 q0 = _mm_mul_ps(_mm_loadu_ps(&from.x), _mm_set1_ps(c < 0.0f ? -1.0f : 1.0f));
  c = c < 0.0f ? -c : c;
  __m128 a0 = _mm_set1_ps(1.0f - u);
  __m128 a1 = _mm_set1_ps(u);
  // At u = 0 and u = 1 the trigonometric weights come out as exactly
  // 1 - u and u (sin 0 is 0 of u's sign, and the other sine is sin(theta)
  // itself), so full-weight blends and key-exact frames skip the sines.
  if (c < kLinearThreshold && u != 0.0f && u != 1.0f) {
    const float theta = ArcCos(c);
    if (std::fabs(u) <= kLaneFactorLimit) {
      // The three sines in one pass, each divided by the first in its lane.
      const __m128 sines = PolySin4(_mm_setr_ps(theta, (1.0f - u) * theta, u * theta, 0.0f));
      const __m128 ratios = _mm_div_ps(sines, _mm_shuffle_ps(sines, sines, _MM_SHUFFLE(0, 0, 0, 0)));
      a0 = _mm_shuffle_ps(ratios, ratios, _MM_SHUFFLE(1, 1, 1, 1));
      a1 = _mm_shuffle_ps(ratios, ratios, _MM_SHUFFLE(2, 2, 2, 2));
    } else {
      float s = 0.0f;
      float s0 = 0.0f;
      float s1 = 0.0f;
      PolySinCos(theta, &s, nullptr);
      PolySinCos((1.0f - u) * theta, &s0, nullptr);
      PolySinCos(u * theta, &s1, nullptr);
      a0 = _mm_set1_ps(s0 / s);
      a1 = _mm_set1_ps(s1 / s);
    }
  }
  Quaternion out;
  _mm_storeu_ps(&out.x, _mm_add_ps(_mm_mul_ps(a1, _mm_loadu_ps(&q1.x)), _mm_mul_ps(a0, q0)));
  return out;
}

void SlerpBatch(const Quaternion* from, const Quaternion* to, const float* u, Quaternion* out, int n) {
  for (int i = 0; i < n; ++i) {
    const float f = u[i];
    if (!(std::fabs(f) <= kLaneFactorLimit)) {
      out[i] = Slerp(from[i], to[i], f);
      continue;
    }
    const Quaternion& p = from[i];
    const Quaternion& q = to[i];
    float c = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    const __m128 q0 = _mm_mul_ps(_mm_loadu_ps(&p.x), _mm_set1_ps(c < 0.0f ? -1.0f : 1.0f));
    const __m128 q1 = _mm_loadu_ps(&q.x);
    c = c < 0.0f ? -c : c;
    // Both weight pairs, the trigonometric one picked as Slerp picks it.
    // Past the threshold (or for a NaN) the arccosine and the sines are
    // computed on values they were not meant for and dropped.
    const float theta = ArcCos(c);
    const __m128 sines = PolySin4(_mm_setr_ps(theta, (1.0f - f) * theta, f * theta, 0.0f));
    const __m128 ratios = _mm_div_ps(sines, _mm_shuffle_ps(sines, sines, _MM_SHUFFLE(0, 0, 0, 0)));
    const bool trigonometric = c < kLinearThreshold && f != 0.0f && f != 1.0f;
    const __m128 pick = _mm_castsi128_ps(_mm_set1_epi32(trigonometric ? -1 : 0));
    const __m128 a0 = _mm_or_ps(_mm_and_ps(pick, _mm_shuffle_ps(ratios, ratios, _MM_SHUFFLE(1, 1, 1, 1))),
                                _mm_andnot_ps(pick, _mm_set1_ps(1.0f - f)));
    const __m128 a1 = _mm_or_ps(_mm_and_ps(pick, _mm_shuffle_ps(ratios, ratios, _MM_SHUFFLE(2, 2, 2, 2))),
                                _mm_andnot_ps(pick, _mm_set1_ps(f)));
    _mm_storeu_ps(&out[i].x, _mm_add_ps(_mm_mul_ps(a1, q1), _mm_mul_ps(a0, q0)));
  }
}

Quaternion EulerToQuaternion(float x, float y, float z) {
  float sx = 0, cx = 0, sy = 0, cy = 0, sz = 0, cz = 0;
  PolySinCos(x * 0.5f, &sx, &cx);
  PolySinCos(y * 0.5f, &sy, &cy);
  PolySinCos(z * 0.5f, &sz, &cz);
  const Quaternion qx{sx, 0, 0, cx};
  const Quaternion qy{0, sy, 0, cy};
  const Quaternion qz{0, 0, sz, cz};
  return QuaternionMultiply(QuaternionMultiply(qz, qy), qx);
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
