#include "src/Dramo/Collision/SegmentRoutines.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Collision/SweepRoutines.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::Collision {
namespace {

// Two ends nearer to the box than each other by no more than this (squared
// distances) count as equally near.
constexpr float kEqualEndsSq = 1e-6f;
// The box's slab planes cut the segment at most six times.
constexpr int kMaxCuts = 6 + 2;

Vector MapAllLanes(const Matrix& m, const Vector& p) {
  Vector out{};
  for (int j = 0; j < 4; ++j) {
    const float v = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + p.w * m.m[3][j];
    (j == 0 ? out.x : j == 1 ? out.y : j == 2 ? out.z : out.w) = v;
  }
  return out;
}

float SegmentLane(const Vector& v, int i) {
  return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

Vector ClampIntoBox(const Vector& p, const Vector& min, const Vector& max) {
  return Vector{std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y), std::clamp(p.z, min.z, max.z),
                1.0f};
}

Vector At(const Segment& s, float t) {
  return Point(Add(s.a, Scale(Sub(s.b, s.a), t)));
}

float GapSq(const Vector& p, const Vector& min, const Vector& max) {
  return LengthSq3(Sub(ClampIntoBox(p, min, max), p));
}

}  // namespace

Segment TransformSegment(const Matrix& m, const Segment& segment) {
  return Segment{MapAllLanes(m, segment.a), MapAllLanes(m, segment.b)};
}

Capsule TransformCapsule(const Matrix& m, const Capsule& capsule) {
  return Capsule{MapAllLanes(m, capsule.a), MapAllLanes(m, capsule.b), capsule.radius};
}

float PointSegmentDistance(const Segment& segment, const Vector& p) {
  return std::sqrt(LengthSq3(Sub(ClosestPointOnSegment(p, segment.a, segment.b), p)));
}

SegmentBoxPoints ClosestPointsSegmentAABB(const Segment& segment, const Vector& min, const Vector& max) {
  SegmentBoxPoints out{};
  const Vector a = Point(segment.a);
  const Vector b = Point(segment.b);
  const Vector d = Sub(b, a);
  const float gapA = GapSq(a, min, max);
  const float gapB = GapSq(b, min, max);
  // The squared gap along the segment is convex and quadratic between the
  // places where the segment crosses a slab plane: the minimum of each piece
  // is exact, and the least of them is the segment's.
  float cuts[kMaxCuts];
  int n = 0;
  cuts[n++] = 0.0f;
  cuts[n++] = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float di = SegmentLane(d, i);
    if (di == 0.0f) continue;
    for (const float bound : {SegmentLane(min, i), SegmentLane(max, i)}) {
      const float t = (bound - SegmentLane(a, i)) / di;
      if (t > 0.0f && t < 1.0f) cuts[n++] = t;
    }
  }
  std::sort(cuts, cuts + n);
  float bestT = gapA <= gapB ? 0.0f : 1.0f;
  float best = std::min(gapA, gapB);
  for (int k = 0; k + 1 < n; ++k) {
    const float t0 = cuts[k], t1 = cuts[k + 1];
    if (!(t1 > t0)) continue;
    const Vector middle = At(Segment{a, b}, 0.5f * (t0 + t1));
    float num = 0.0f, den = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float p = SegmentLane(middle, i);
      const float lo = SegmentLane(min, i), hi = SegmentLane(max, i);
      if (p >= lo && p <= hi) continue;
      const float bound = p < lo ? lo : hi;
      num += SegmentLane(d, i) * (bound - SegmentLane(a, i));
      den += SegmentLane(d, i) * SegmentLane(d, i);
    }
    const float t = den > 0.0f ? std::clamp(num / den, t0, t1) : 0.5f * (t0 + t1);
    const float gap = GapSq(At(Segment{a, b}, t), min, max);
    if (gap < best) {
      best = gap;
      bestT = t;
    }
  }
  if (std::fabs(gapA - gapB) <= kEqualEndsSq && std::min(gapA, gapB) <= best + kEqualEndsSq) {
    out.onSegment[0] = a;
    out.onBox[0] = ClampIntoBox(a, min, max);
    out.onSegment[1] = b;
    out.onBox[1] = ClampIntoBox(b, min, max);
    out.count = 2;
    return out;
  }
  out.onSegment[0] = At(Segment{a, b}, bestT);
  out.onBox[0] = ClampIntoBox(out.onSegment[0], min, max);
  out.count = 1;
  return out;
}

}  // namespace YORB::Ulka::Engine::Dramo::Collision
