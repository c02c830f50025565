#include "src/Dramo/RigidDynamics/Overlap.h"

#include <emmintrin.h>
#include <algorithm>

#include <cmath>

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr float kFarProjection = 3.4028235e38f;
constexpr float kSnap = 1e-6f;
constexpr float kOnPlane = 1e-20f;

struct V3 {
  float x, y, z;
};

V3 Of(const Vector& v) {
  return V3{v.x, v.y, v.z};
}
V3 operator-(V3 a, V3 b) {
  return V3{a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b) {
  return V3{a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(V3 a, float s) {
  return V3{a.x * s, a.y * s, a.z * s};
}
float Dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Cross(V3 a, V3 b) {
  return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float At(V3 v, int i) {
  return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
Vector Point(V3 v) {
  return Vector{v.x, v.y, v.z, 1.0f};
}

// Separating-axis test of two triangles over the axis: true when separated.
bool Separates(V3 axis, const V3 a[3], const V3 b[3]) {
  float amin = kFarProjection, amax = -kFarProjection, bmin = kFarProjection, bmax = -kFarProjection;
  for (int i = 0; i < 3; ++i) {
    const float pa = Dot(axis, a[i]), pb = Dot(axis, b[i]);
    amin = std::min(amin, pa);
    amax = std::max(amax, pa);
    bmin = std::min(bmin, pb);
    bmax = std::max(bmax, pb);
  }
  return amax < bmin || bmax < amin;
}

// Triangles with a vertex on the other's plane: the in-plane edge normals of
// both triangles, then both normals and the edge-edge axes, as separating axes.
bool TouchingOverlap(const V3 a[3], const V3 b[3]) {
  const V3 na = Cross(a[1] - a[0], a[2] - a[0]), nb = Cross(b[1] - b[0], b[2] - b[0]);
  for (int i = 0; i < 3; ++i) {
    const V3 ea = a[(i + 1) % 3] - a[i], eb = b[(i + 1) % 3] - b[i];
    if (Separates(Cross(na, ea), a, b) || Separates(Cross(nb, eb), a, b)) return false;
  }
  if (Separates(na, a, b) || Separates(nb, a, b)) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const V3 axis = Cross(a[(i + 1) % 3] - a[i], b[(j + 1) % 3] - b[j]);
      if (Dot(axis, axis) > 0 && Separates(axis, a, b)) return false;
    }
  }
  return true;
}

// The two orientation checks of the method once both triangles are permuted.
bool CheckMinMax(V3 p1, V3 q1, V3 r1, V3 p2, V3 q2, V3 r2) {
  V3 n = Cross(p2 - q1, p1 - q1);
  if (Dot(q2 - q1, n) > 0) return false;
  n = Cross(p2 - p1, r1 - p1);
  if (Dot(r2 - p1, n) > 0) return false;
  return true;
}

// p1 is triangle 1's lone vertex on the positive side of plane 2; permute
// triangle 2 so that its lone vertex on the positive side of plane 1 comes first.
bool PermuteSecond(V3 p1, V3 q1, V3 r1, V3 p2, V3 q2, V3 r2, float dp2, float dq2, float dr2) {
  if (dp2 > 0) {
    if (dq2 > 0) return CheckMinMax(p1, r1, q1, r2, p2, q2);
    if (dr2 > 0) return CheckMinMax(p1, r1, q1, q2, r2, p2);
    return CheckMinMax(p1, q1, r1, p2, q2, r2);
  }
  if (dq2 < 0) return CheckMinMax(p1, q1, r1, r2, p2, q2);
  if (dr2 < 0) return CheckMinMax(p1, q1, r1, q2, r2, p2);
  return CheckMinMax(p1, r1, q1, p2, q2, r2);
}

// Signed distance (times the normal's length) of v from the plane of the
// triangle (p, q, r): positive on the side its normal (q - p) x (r - p) faces.
float Orient(V3 p, V3 q, V3 r, V3 v) {
  return Dot(v - r, Cross(p - r, q - r));
}

}  // namespace

bool ObbOverlap(const OrientedBox& a, const OrientedBox& b) {
  float r[3][3], absR[3][3];
  V3 aAxes[3], bAxes[3];
  for (int i = 0; i < 3; ++i) {
    aAxes[i] = Of(a.row[i]);
    bAxes[i] = Of(b.row[i]);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Dot(aAxes[i], bAxes[j]);
      absR[i][j] = std::fabs(r[i][j]);
    }
  }
  const V3 d = Of(b.centre) - Of(a.centre);
  const float t[3] = {Dot(d, aAxes[0]), Dot(d, aAxes[1]), Dot(d, aAxes[2])};
  const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
  const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(tl) > ra + rb) return false;
    }
  }
  return true;
}

bool BoxPlaneOverlap(const AxisBox& box, const Plane& plane) {
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 c = _mm_mul_ps(_mm_add_ps(box.min.Get(), box.max.Get()), half);
  const __m128 h = _mm_sub_ps(box.max.Get(), c);
  const __m128 p = plane.Get();
  const __m128 absP = _mm_andnot_ps(_mm_set1_ps(-0.0f), p);
  const float r = _mm_cvtss_f32(Math::Lanes::Sum4(_mm_mul_ps(h, absP)));
  const float s = _mm_cvtss_f32(Math::Lanes::Sum4(_mm_mul_ps(p, c)));
  return r >= std::fabs(s);
}

bool BoxTriangleOverlap(const AxisBox& box, const Triangle& triangle) {
  const V3 c = (Of(box.min) + Of(box.max)) * 0.5f;
  const V3 h = Of(box.max) - c;
  const V3 w[3] = {Of(triangle.v[0]) - c, Of(triangle.v[1]) - c, Of(triangle.v[2]) - c};
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = std::min({At(w[0], axis), At(w[1], axis), At(w[2], axis)});
    const float hi = std::max({At(w[0], axis), At(w[1], axis), At(w[2], axis)});
    if (hi < -At(h, axis) || lo > At(h, axis)) return false;
  }
  for (int k = 0; k < 3; ++k) {
    const V3 e = w[(k + 1) % 3] - w[k];
    const V3 a{-e.y, e.x, 0.0f};
    const float p0 = Dot(w[0], a), p1 = Dot(w[1], a), p2 = Dot(w[2], a);
    const float r = std::fabs(a.x) * h.x + std::fabs(a.y) * h.y;
    if (std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r) return false;
  }
  const V3 n = Cross(w[1] - w[0], w[2] - w[1]);
  const float d = -Dot(n, w[0]);
  return std::fabs(d) <= std::fabs(n.x) * h.x + std::fabs(n.y) * h.y + std::fabs(n.z) * h.z;
}

bool ObbTriangleOverlap(const OrientedBox& box, const Triangle& triangle) {
  Triangle local{};
  for (int i = 0; i < 3; ++i) {
    const V3 p = Of(triangle.v[i]) - Of(box.centre);
    local.v[i] = Vector{Dot(p, Of(box.row[0])), Dot(p, Of(box.row[1])), Dot(p, Of(box.row[2])), 1.0f};
  }
  const Vector& e = box.halfExtents;
  return BoxTriangleOverlap(AxisBox{Vector{-e.x, -e.y, -e.z, 1.0f}, Vector{e.x, e.y, e.z, 1.0f}}, local);
}

bool TriangleTriangleOverlap(const Triangle& a, const Triangle& b) {
  const V3 p1 = Of(a.v[0]), q1 = Of(a.v[1]), r1 = Of(a.v[2]);
  const V3 p2 = Of(b.v[0]), q2 = Of(b.v[1]), r2 = Of(b.v[2]);
  const auto snap = [](float d) { return std::fabs(d) < kOnPlane ? 0.0f : d; };
  const float dp1 = snap(Orient(p2, q2, r2, p1)), dq1 = snap(Orient(p2, q2, r2, q1)),
              dr1 = snap(Orient(p2, q2, r2, r1));
  if ((dp1 > 0 && dq1 > 0 && dr1 > 0) || (dp1 < 0 && dq1 < 0 && dr1 < 0)) return false;
  const float dp2 = snap(Orient(p1, q1, r1, p2)), dq2 = snap(Orient(p1, q1, r1, q2)),
              dr2 = snap(Orient(p1, q1, r1, r2));
  if ((dp2 > 0 && dq2 > 0 && dr2 > 0) || (dp2 < 0 && dq2 < 0 && dr2 < 0)) return false;
  if (dp1 == 0 || dq1 == 0 || dr1 == 0 || dp2 == 0 || dq2 == 0 || dr2 == 0) {
    const V3 ta[3] = {p1, q1, r1}, tb[3] = {p2, q2, r2};
    return TouchingOverlap(ta, tb);
  }
  // Bring triangle 1's lone vertex first, on the positive side (swapping
  // triangle 2's last two vertices when that flips the orientation).
  if (dp1 > 0) {
    if (dq1 > 0) return PermuteSecond(r1, p1, q1, p2, r2, q2, dp2, dr2, dq2);
    if (dr1 > 0) return PermuteSecond(q1, r1, p1, p2, r2, q2, dp2, dr2, dq2);
    return PermuteSecond(p1, q1, r1, p2, q2, r2, dp2, dq2, dr2);
  }
  if (dq1 < 0) return PermuteSecond(r1, p1, q1, p2, q2, r2, dp2, dq2, dr2);
  if (dr1 < 0) return PermuteSecond(q1, r1, p1, p2, q2, r2, dp2, dq2, dr2);
  return PermuteSecond(p1, q1, r1, p2, r2, q2, dp2, dr2, dq2);
}

bool TrianglePlaneCrossing(const float d[3], const float p[3], const Triangle& t, Vector points[2],
                           float values[2]) {
  int lone;
  if (d[0] * d[1] > 0) {
    lone = 2;
  } else if (d[0] * d[2] > 0) {
    lone = 1;
  } else if (d[1] * d[2] > 0 || d[0] != 0) {
    lone = 0;
  } else if (d[1] == 0) {
    if (d[2] == 0) return true;
    lone = 2;
  } else {
    lone = 1;
  }
  const int e = lone == 0 ? 1 : 0;
  const int f = lone == 2 ? 1 : 2;
  const V3 l = Of(t.v[lone]);
  const float se = d[lone] / (d[lone] - d[e]), sf = d[lone] / (d[lone] - d[f]);
  points[0] = Point(l + (Of(t.v[e]) - l) * se);
  points[1] = Point(l + (Of(t.v[f]) - l) * sf);
  values[0] = p[lone] + (p[e] - p[lone]) * se;
  values[1] = p[lone] + (p[f] - p[lone]) * sf;
  return false;
}

TriangleIntersection& TriangleTriangleIntersection(TriangleIntersection& result, const Triangle& a,
                                                   const Triangle& b) {
  result.intersects = 0;
  result.coplanar = 0;
  const V3 a0 = Of(a.v[0]), a1 = Of(a.v[1]), a2 = Of(a.v[2]);
  const V3 b0 = Of(b.v[0]), b1 = Of(b.v[1]), b2 = Of(b.v[2]);
  const auto snap = [](float d) { return std::fabs(d) < kSnap ? 0.0f : d; };
  const V3 na = Cross(a1 - a0, a2 - a0);
  const float da = Dot(na, a0);
  float du[3] = {snap(Dot(na, b0) - da), snap(Dot(na, b1) - da), snap(Dot(na, b2) - da)};
  if ((du[0] > 0 && du[1] > 0 && du[2] > 0) || (du[0] < 0 && du[1] < 0 && du[2] < 0)) return result;
  const V3 nb = Cross(b1 - b0, b2 - b0);
  const float db = Dot(nb, b0);
  float dv[3] = {snap(Dot(nb, a0) - db), snap(Dot(nb, a1) - db), snap(Dot(nb, a2) - db)};
  if ((dv[0] > 0 && dv[1] > 0 && dv[2] > 0) || (dv[0] < 0 && dv[1] < 0 && dv[2] < 0)) return result;
  const V3 dir = Cross(na, nb);
  const float ax = std::fabs(dir.x), ay = std::fabs(dir.y), az = std::fabs(dir.z);
  int index;
  if (ay > ax) {
    index = ay < az ? 2 : 1;
  } else {
    index = ax < az ? 2 : 0;
  }
  const float pa[3] = {At(a0, index), At(a1, index), At(a2, index)};
  const float pb[3] = {At(b0, index), At(b1, index), At(b2, index)};
  Vector aPoints[2], bPoints[2];
  float aValues[2], bValues[2];
  if (TrianglePlaneCrossing(dv, pa, a, aPoints, aValues)) {
    result.coplanar = 1;
    result.intersects = TriangleTriangleOverlap(a, b) ? 1 : 0;
    return result;
  }
  TrianglePlaneCrossing(du, pb, b, bPoints, bValues);
  if (aValues[0] > aValues[1]) {
    std::swap(aValues[0], aValues[1]);
    std::swap(aPoints[0], aPoints[1]);
  }
  if (bValues[0] > bValues[1]) {
    std::swap(bValues[0], bValues[1]);
    std::swap(bPoints[0], bPoints[1]);
  }
  if (aValues[1] < bValues[0] || bValues[1] < aValues[0]) return result;
  result.intersects = 1;
  result.start = aValues[0] > bValues[0] ? aPoints[0] : bPoints[0];
  result.end = aValues[1] < bValues[1] ? aPoints[1] : bPoints[1];
  return result;
}

Vector& Segment::Direction(Vector& out) const {
  const __m128 v =
      _mm_and_ps(_mm_sub_ps(end.Get(), start.Get()), _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
  const __m128 s = Math::Lanes::Sum4(_mm_mul_ps(v, v));
  const __m128 y = Math::Lanes::RefinedReciprocalRoot(_mm_shuffle_ps(s, s, 0));
  return out.Put(_mm_mul_ps(v, y));
}

float Segment::Length() const {
  const float dx = end.x - start.x, dy = end.y - start.y, dz = end.z - start.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
