#include "src/Dw/Renderer/Culling/CullingFrustum.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
using Math::Lanes::Load;
using Math::Lanes::Splat;

__m128 Column(const Math::Matrix& m, int c) {
  return _mm_setr_ps(m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]);
}

__m128 Normalise(__m128 plane) {
  const __m128 squared = Math::Lanes::Sum4(_mm_mul_ps(plane, plane));
  const __m128 r = Math::Lanes::RefinedReciprocalRoot(Splat(squared, 0));
  return _mm_mul_ps(plane, r);
}

__m128 Abs(__m128 v) {
  return _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
}
}  // namespace

void FrustumPlanes::Compute(const Math::Matrix& m) {
  const __m128 c0 = Column(m, 0), c1 = Column(m, 1), c2 = Column(m, 2), c3 = Column(m, 3);
  const __m128 zero = _mm_setzero_ps();
  __m128 g[2][4] = {
      {Normalise(_mm_sub_ps(c3, c0)), Normalise(_mm_add_ps(c3, c0)), Normalise(_mm_add_ps(c3, c1)), zero},
      {Normalise(_mm_sub_ps(c3, c1)), Normalise(_mm_sub_ps(c3, c2)), Normalise(_mm_add_ps(c3, c2)), zero}};
  for (int k = 0; k < kGroups; ++k) {
    _MM_TRANSPOSE4_PS(g[k][0], g[k][1], g[k][2], g[k][3]);
    for (int r = 0; r < 4; ++r) {
      Math::Lanes::Store(planes[4 * k + r], g[k][r]);
      Math::Lanes::Store(absPlanes[4 * k + r], Abs(g[k][r]));
    }
  }
}

void FrustumPlanes::GetPlane(int i, float out[4]) const {
  const int group = i / 4;
  const int lane = i % 4;
  for (int k = 0; k < 4; ++k) out[k] = planes[4 * group + k][lane];
}

bool FrustumPlanes::TestCentreExtent(__m128 c, __m128 e) const {
  const __m128 cx = Splat(c, 0), cy = Splat(c, 1), cz = Splat(c, 2);
  const __m128 ex = Splat(e, 0), ey = Splat(e, 1), ez = Splat(e, 2);
  for (int k = 0; k < kGroups; ++k) {
    const float(*p)[4] = planes + 4 * k;
    const float(*a)[4] = absPlanes + 4 * k;
    __m128 d = _mm_add_ps(_mm_mul_ps(Load(p[0]), cx), Load(p[3]));
    d = _mm_add_ps(d, _mm_mul_ps(Load(p[1]), cy));
    d = _mm_add_ps(d, _mm_mul_ps(Load(p[2]), cz));
    d = _mm_add_ps(d, _mm_mul_ps(Load(a[0]), ex));
    d = _mm_add_ps(d, _mm_mul_ps(Load(a[1]), ey));
    d = _mm_add_ps(d, _mm_mul_ps(Load(a[2]), ez));
    if (_mm_movemask_ps(_mm_cmplt_ps(d, _mm_setzero_ps())) != 0) return false;
  }
  return true;
}

int FrustumPlanes::Classify(const Math::AABB& box) const {
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 c = _mm_mul_ps(_mm_add_ps(box.min.Get(), box.max.Get()), half);
  const __m128 e = _mm_mul_ps(_mm_sub_ps(box.max.Get(), box.min.Get()), half);
  const __m128 cx = Splat(c, 0), cy = Splat(c, 1), cz = Splat(c, 2);
  const __m128 ex = Splat(e, 0), ey = Splat(e, 1), ez = Splat(e, 2);
  bool inside = true;
  for (int k = 0; k < kGroups; ++k) {
    const float(*p)[4] = planes + 4 * k;
    const float(*a)[4] = absPlanes + 4 * k;
    __m128 d = _mm_add_ps(_mm_mul_ps(Load(p[0]), cx), Load(p[3]));
    d = _mm_add_ps(d, _mm_mul_ps(Load(p[1]), cy));
    d = _mm_add_ps(d, _mm_mul_ps(Load(p[2]), cz));
    __m128 r = _mm_mul_ps(Load(a[0]), ex);
    r = _mm_add_ps(r, _mm_mul_ps(Load(a[1]), ey));
    r = _mm_add_ps(r, _mm_mul_ps(Load(a[2]), ez));
    if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(d, r), _mm_setzero_ps())) != 0) return kOutside;
    if (_mm_movemask_ps(_mm_cmplt_ps(_mm_sub_ps(d, r), _mm_setzero_ps())) != 0) inside = false;
  }
  return inside ? kInside : kCrossing;
}

bool FrustumPlanes::TestBox(const Math::AABB& box) const {
  const __m128 mn = box.min.Get(), mx = box.max.Get();
  const __m128 half = _mm_set1_ps(0.5f);
  return TestCentreExtent(_mm_mul_ps(_mm_add_ps(mn, mx), half), _mm_mul_ps(_mm_sub_ps(mx, mn), half));
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
