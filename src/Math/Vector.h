#pragma once

// Four-float vectors of the engine. Every operation loads its inputs into
// four-lane registers before it stores anything, so the output may be one of
// the inputs, and no operation needs 16-byte alignment except where said.
// Normalisations use the processor's reciprocal-root estimate refined by one
// Newton-Raphson step, so they differ from exact arithmetic in the last bits.

#include <xmmintrin.h>

#include <cstdint>

namespace YORB::Ulka::Engine::Math {

namespace Lanes {

inline __m128 Load(const float* p) {
  return _mm_loadu_ps(p);
}
inline void Store(float* p, __m128 v) {
  _mm_storeu_ps(p, v);
}

// Estimate of 1/sqrt(s) refined once: y = r + 0.5 * r * (1 - s * r * r).
inline __m128 RefinedReciprocalRoot(__m128 s) {
  const __m128 r = _mm_rsqrt_ps(s);
  const __m128 e = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(s, _mm_mul_ps(r, r)));
  return _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), r), e));
}

// Estimate of 1/d refined once: r' = r + r * (1 - r * d), computed as
// r - (r * d - 1) * r. The two middle terms only change sign and rounding to
// nearest is symmetric, so every lane is the same float as the first form
// (where r * d is exactly 1 both products are a zero and r comes back as it
// was; NaN lanes carry the same NaN). The second form never overwrites the
// constant 1, so two-operand code needs no register copy of it.
inline __m128 RefinedReciprocal(__m128 d) {
  const __m128 r = _mm_rcp_ps(d);
  const __m128 t = _mm_sub_ps(_mm_mul_ps(r, d), _mm_set1_ps(1.0f));
  return _mm_sub_ps(r, _mm_mul_ps(t, r));
}

inline __m128 Splat(__m128 v, int lane) {
  switch (lane) {
    case 0:
      return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
    case 1:
      return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
    case 2:
      return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    default:
      return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
  }
}

// Sum of the x, y and z lanes in lane 0 (the other lanes hold partial sums).
inline __m128 Sum3(__m128 p) {
  const __m128 yzx = _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 zxy = _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 1, 0, 2));
  return _mm_add_ps(_mm_add_ps(p, yzx), zxy);
}

// Sum of all four lanes in lane 0.
inline __m128 Sum4(__m128 p) {
  const __m128 s = _mm_add_ps(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_add_ps(s, _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 3, 0, 1)));
}

// The four-lane operations the scene code writes its vector maths in. Each
// one fixes its result lane by lane, rounding order included, so code that
// reads a lane other callers ignore still gets the same bits everywhere.

// Each bit from b where the mask bit is set, else from a.
inline __m128 Select(__m128 a, __m128 b, __m128 mask) {
  return _mm_or_ps(_mm_andnot_ps(mask, a), _mm_and_ps(b, mask));
}

// (a.x, a.y, a.z, b.w), bits moved unchanged.
inline __m128 ReplaceW(__m128 a, __m128 b) {
  const __m128 zw = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 3, 2, 2));  // (a.z, a.z, b.w, b.w)
  return _mm_shuffle_ps(a, zw, _MM_SHUFFLE(2, 0, 1, 0));
}

inline __m128 SplatX(__m128 a) {
  return _mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 0, 0, 0));
}
inline __m128 SplatY(__m128 a) {
  return _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 1, 1, 1));
}
inline __m128 SplatZ(__m128 a) {
  return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 2, 2));
}

// x, y and z lanes: (a.x b.x + a.y b.y) + a.z b.z. The w lane is
// (a.x b.x + a.w b.w) + a.y b.y, not a dot product: callers read x, y or z.
inline __m128 Dot3(__m128 a, __m128 b) {
  const __m128 p = _mm_mul_ps(a, b);
  const __m128 first = _mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 0, 0, 0));   // (x, x, x, w)
  const __m128 second = _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 1, 1, 1));  // (y, y, y, x)
  const __m128 third = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 2, 2, 2));   // (z, z, z, y)
  return _mm_add_ps(_mm_add_ps(first, second), third);
}

// (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x, a.w b.w - a.w b.w):
// w is 0 for finite w lanes and NaN when either is infinite or NaN.
inline __m128 Cross3(__m128 a, __m128 b) {
  const __m128 a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));  // (y, z, x, w)
  const __m128 b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 a2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));  // (z, x, y, w)
  const __m128 b2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
  return _mm_sub_ps(_mm_mul_ps(a1, b2), _mm_mul_ps(a2, b1));
}

// 1/a in every lane: r the processor's estimate, then (1 - r a) r + r, the
// same float as RefinedReciprocal's sum (the products and sums are the same
// up to their order and sign), so it is computed there.
inline __m128 Reciprocal(__m128 a) {
  return RefinedReciprocal(a);
}

// 1/sqrt(a) in every lane: r the processor's estimate, then
// (1 - (r a) r) (0.5 r) + r. RefinedReciprocalRoot rounds s (r r) instead of
// (r a) r, so the two may differ in the last bit.
inline __m128 ReciprocalSqrt(__m128 a) {
  const __m128 r = _mm_rsqrt_ps(a);
  const __m128 e = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_mul_ps(r, a), r));
  return _mm_add_ps(_mm_mul_ps(e, _mm_mul_ps(_mm_set1_ps(0.5f), r)), r);
}

}  // namespace Lanes

struct Vector {
  float x, y, z, w;

  __m128 Get() const { return Lanes::Load(&x); }
  Vector& Put(__m128 v) {
    Lanes::Store(&x, v);
    return *this;
  }

  Vector& Add(Vector& out, const Vector& b) const { return out.Put(_mm_add_ps(Get(), b.Get())); }
  Vector& Subtract(Vector& out, const Vector& b) const { return out.Put(_mm_sub_ps(Get(), b.Get())); }
  Vector& Multiply(Vector& out, const Vector& b) const { return out.Put(_mm_mul_ps(Get(), b.Get())); }
  Vector& Scale(Vector& out, float s) const { return out.Put(_mm_mul_ps(Get(), _mm_set1_ps(s))); }
  Vector& Divide(Vector& out, float s) const { return out.Put(_mm_div_ps(Get(), _mm_set1_ps(s))); }
  Vector& operator/=(float s) { return Put(_mm_div_ps(Get(), _mm_set1_ps(s))); }
  Vector& operator*=(float s) { return Put(_mm_mul_ps(Get(), _mm_set1_ps(s))); }
  Vector& operator+=(const Vector& b) { return Put(_mm_add_ps(Get(), b.Get())); }
  Vector& operator-=(const Vector& b) { return Put(_mm_sub_ps(Get(), b.Get())); }
  // 0 - v in every lane, so a zero of either sign gives +0.
  Vector& Negate(Vector& out) const { return out.Put(_mm_sub_ps(_mm_setzero_ps(), Get())); }
  static Vector& SetZero(Vector& v) { return v.Put(_mm_setzero_ps()); }

  // Dot4, Dot3 and Length3 write a whole record: x holds the result, the
  // other lanes partial sums without meaning.
  Vector& Dot4(Vector& out, const Vector& b) const {
    return out.Put(Lanes::Sum4(_mm_mul_ps(Get(), b.Get())));
  }
  Vector& Dot3(Vector& out, const Vector& b) const {
    return out.Put(Lanes::Sum3(_mm_mul_ps(Get(), b.Get())));
  }
  static Vector& Dot3(Vector& out, const Vector& a, const Vector& b) { return a.Dot3(out, b); }
  Vector& Length3(Vector& out) const {
    const __m128 v = Get();
    return out.Put(_mm_sqrt_ss(Lanes::Sum3(_mm_mul_ps(v, v))));
  }

  // xyz = this.xyz x b.xyz; w = this.w.
  Vector& Cross(Vector& out, const Vector& b) const {
    const __m128 a = Get(), c = b.Get();
    const __m128 a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 c1 = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 a2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 c2 = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 1, 0, 2));
    const float keepW = w;  // read before the store: out may be this
    out.Put(_mm_sub_ps(_mm_mul_ps(a1, c2), _mm_mul_ps(a2, c1)));
    out.w = keepW;
    return out;
  }

  Vector& Normalize4(Vector& out) const {
    const __m128 v = Get();
    const __m128 s = Lanes::Splat(Lanes::Sum4(_mm_mul_ps(v, v)), 0);
    return out.Put(_mm_mul_ps(v, Lanes::RefinedReciprocalRoot(s)));
  }

  Vector& Normalize3(Vector& out) const {
    const __m128 v = Get();
    const __m128 s = Lanes::Splat(Lanes::Sum3(_mm_mul_ps(v, v)), 0);
    const float keepW = w;
    out.Put(_mm_mul_ps(v, Lanes::RefinedReciprocalRoot(s)));
    out.w = keepW;
    return out;
  }

  static Vector& SetColorBytes(Vector& out, int r, int g, int b) {
    out.x = r / 255.0f;
    out.y = g / 255.0f;
    out.z = b / 255.0f;
    out.w = 1.0f;
    return out;
  }

  // Components truncated to integers, x in the top byte; no masking.
  std::uint32_t PackBytes() const {
    return (static_cast<std::uint32_t>(static_cast<std::int32_t>(x)) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::int32_t>(y)) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::int32_t>(z)) << 8) |
           static_cast<std::uint32_t>(static_cast<std::int32_t>(w));
  }
};

static_assert(sizeof(Vector) == 16);

struct alignas(16) VectorA : Vector {
  VectorA() = default;
  VectorA(float ax, float ay, float az, float aw) : Vector{ax, ay, az, aw} {}
  explicit VectorA(const Vector& v) : Vector(v) {}

  // As Normalize3, but a vector whose squared length is not above zero
  // comes back unchanged (never a division by zero); w is kept.
  VectorA& GetNormalized(VectorA& out) const {
    const float q = x * x + y * y + z * z;
    if (!(q > 0.0f)) {
      out = *this;
      return out;
    }
    Normalize3(out);
    return out;
  }
  VectorA GetNormalized() const {
    VectorA out;
    return GetNormalized(out);
  }

  VectorA& SetWOne() {
    w = 1.0f;
    return *this;
  }

  // this.x > threshold, compared in double precision.
  bool IsXGreaterThan(float threshold) const {
    return static_cast<double>(x) > static_cast<double>(threshold);
  }

  // Two lane-wise steps, first against (z, z, z, z), then against four copies
  // of the y lane of that result: out = (max(x, y, z), max(y, z), max(y, z),
  // max(w, y, z)). Callers read out.x.
  VectorA& MaxComponent3(VectorA& out) const {
    const __m128 v = Get();
    const __m128 a = _mm_max_ps(v, Lanes::Splat(v, 2));
    out.Put(_mm_max_ps(a, Lanes::Splat(a, 1)));
    return out;
  }
  VectorA& MinComponent3(VectorA& out) const {
    const __m128 v = Get();
    const __m128 a = _mm_min_ps(v, Lanes::Splat(v, 2));
    out.Put(_mm_min_ps(a, Lanes::Splat(a, 1)));
    return out;
  }
};

// angle x pi / 180 in double precision (pi as the float nearest to it),
// rounded to float.
inline float DegreesToRadians(float degrees) {
  return static_cast<float>(static_cast<double>(degrees) * 3.1415927410125732 / 180.0);
}

static_assert(sizeof(VectorA) == 16 && alignof(VectorA) == 16);

struct Matrix;

// Quaternions are vectors (x, y, z, w) with w the scalar part.
struct Quaternion {
  // The rotation that turns unit direction a onto unit direction b (both w = 0).
  static Vector& FromTwoVectors(Vector& out, const Vector& a, const Vector& b);
  // out = q * other (Hamilton product, q on the left); out may alias either.
  static Vector& Multiply(const Vector& q, Vector& out, const Vector& other);
  // The unit quaternion of the rotation part of m, the inverse of
  // Matrix::SetRotationQuaternion (q and -q give the same matrix; w >= 0 is
  // returned whenever the trace is positive).
  static Vector& FromMatrix(Vector& out, const Matrix& m);
};

}  // namespace YORB::Ulka::Engine::Math
