#include "src/Math/Aabb.h"

#include <xmmintrin.h>

namespace YORB::Ulka::Engine::Math {

Vector& AABB::GetCenter(Vector& out) const {
  return out.Put(_mm_mul_ps(_mm_add_ps(min.Get(), max.Get()), _mm_set1_ps(0.5f)));
}

AABB& AABB::Merge(const AABB& other) {
  const __m128 lo = _mm_min_ps(min.Get(), other.min.Get());
  const __m128 hi = _mm_max_ps(max.Get(), other.max.Get());
  min.Put(lo);
  max.Put(hi);
  return *this;
}

AABB& AABB::Merge(const Vector& point) {
  const __m128 p = point.Get();
  const __m128 lo = _mm_min_ps(min.Get(), p);
  const __m128 hi = _mm_max_ps(max.Get(), p);
  min.Put(lo);
  max.Put(hi);
  return *this;
}

AABB& AABB::Transform(const Matrix& m) {
  return TransformAABB(*this, *this, m);
}

AABB& TransformAABB(const Vector& min, const Vector& max, AABB& out, const Matrix& m) {
  // A corner is (x * row0 + row3) + y * row1 + z * row2 with each of x, y, z
  // taken from min or max. Rounded addition is monotonic, so the lane-wise
  // extremes over the eight corners are the sums of the per-term extremes
  // taken in the same order: the same values as transforming every corner.
  const __m128 lo = min.Get(), hi = max.Get();
  __m128 outLo = Lanes::Splat(lo, 0), outHi = Lanes::Splat(hi, 0);
  __m128 a = _mm_mul_ps(outLo, m.Row(0)), b = _mm_mul_ps(outHi, m.Row(0));
  outLo = _mm_add_ps(_mm_min_ps(a, b), m.Row(3));
  outHi = _mm_add_ps(_mm_max_ps(a, b), m.Row(3));
  for (int axis = 1; axis < 3; ++axis) {
    a = _mm_mul_ps(Lanes::Splat(lo, axis), m.Row(axis));
    b = _mm_mul_ps(Lanes::Splat(hi, axis), m.Row(axis));
    outLo = _mm_add_ps(outLo, _mm_min_ps(a, b));
    outHi = _mm_add_ps(outHi, _mm_max_ps(a, b));
  }
  out.min.Put(outLo);
  out.max.Put(outHi);
  return out;
}

AABB& TransformAABB(const AABB& box, AABB& out, const Matrix& m) {
  return TransformAABB(box.min, box.max, out, m);
}

}  // namespace YORB::Ulka::Engine::Math
