#include "src/Dramo/Collision/ClosestPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/Dramo/Collision/SweepRoutines.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::Collision {
namespace {

constexpr float kClosestLineDeterminant = 1e-10f;
constexpr float kHullPlaneParallel = 1e-6f;
constexpr float kSpherePlaneSweepParallel = 0.0001f;
constexpr float kSegmentTriangleApartSq = 1e-6f;

}  // namespace

void ClosestPointsLineLine(const Vector& a, const Vector& da, const Vector& b, const Vector& db, Vector& onA,
                           Vector& onB) {
  const Vector r = Direction(Sub(a, b));
  const float aa = Dot3(da, da), bb = Dot3(db, db), ab = Dot3(da, db);
  const float det = aa * bb - ab * ab;
  if (det <= kClosestLineDeterminant) {
    onA = Point(a);
    const float t = bb > 0.0f ? Dot3(Sub(a, b), db) / bb : 0.0f;
    onB = Point(Add(b, Scale(db, t)));
    return;
  }
  const float ar = Dot3(da, r), br = Dot3(db, r);
  const float s = (ab * br - bb * ar) / det;
  const float t = (aa * br - ab * ar) / det;
  onA = Point(Add(a, Scale(da, s)));
  onB = Point(Add(b, Scale(db, t)));
}

Vector ClosestPointOnBox(const Vector& p, const OrientedBox& box) {
  const Vector d = Direction(Sub(p, box.centre));
  const float e[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  Vector out = Point(box.centre);
  for (int i = 0; i < 3; ++i) {
    const float x = std::clamp(Dot3(d, box.axis[i]), -e[i], e[i]);
    out = Add(out, Scale(Direction(box.axis[i]), x));
  }
  return Point(out);
}

Vector ClosestPointOnTriangle(const Vector& p, const Vector& a, const Vector& b, const Vector& c) {
  const Vector ab = Direction(Sub(b, a)), ac = Direction(Sub(c, a)), ap = Direction(Sub(p, a));
  const Vector n = Cross(ab, ac);
  if (!(Dot3(n, n) > 0.0f)) {
    // Degenerate: the nearest point of the three edges.
    const Vector candidates[3] = {ClosestPointOnSegment(p, a, b), ClosestPointOnSegment(p, b, c),
                                  ClosestPointOnSegment(p, c, a)};
    Vector best = candidates[0];
    for (const Vector& q : candidates)
      if (LengthSq3(Sub(q, p)) < LengthSq3(Sub(best, p))) best = q;
    return Point(best);
  }
  const float d1 = Dot3(ab, ap), d2 = Dot3(ac, ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return Point(a);
  const Vector bp = Direction(Sub(p, b));
  const float d3 = Dot3(ab, bp), d4 = Dot3(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return Point(b);
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return Point(Add(a, Scale(ab, d1 / (d1 - d3))));
  const Vector cp = Direction(Sub(p, c));
  const float d5 = Dot3(ab, cp), d6 = Dot3(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return Point(c);
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return Point(Add(a, Scale(ac, d2 / (d2 - d6))));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    return Point(Add(b, Scale(Direction(Sub(c, b)), (d4 - d3) / ((d4 - d3) + (d5 - d6)))));
  const float denom = 1.0f / (va + vb + vc);
  return Point(Add(a, Add(Scale(ab, vb * denom), Scale(ac, vc * denom))));
}

SegmentTrianglePoints ClosestPointsSegmentTriangle(const Vector& p0, const Vector& p1, const Vector& a,
                                                   const Vector& b, const Vector& c) {
  SegmentTrianglePoints out;
  const Vector n = Cross(Direction(Sub(b, a)), Direction(Sub(c, a)));
  const float d0 = Dot3(n, Sub(p0, a)), d1 = Dot3(n, Sub(p1, a));
  // A segment crossing the plane inside the triangle meets it there. One
  // crossing outside the triangle is no nearest pair by itself: the search
  // below decides (the crossing is one of its candidates).
  Vector crossing[2] = {};
  bool crosses = false;
  if (Dot3(n, n) > 0.0f && ((d0 <= 0.0f && d1 >= 0.0f) || (d0 >= 0.0f && d1 <= 0.0f)) && d0 != d1) {
    const float t = d0 / (d0 - d1);
    crossing[0] = Point(Add(p0, Scale(Direction(Sub(p1, p0)), t)));
    crossing[1] = ClosestPointOnTriangle(crossing[0], a, b, c);
    crosses = true;
    if (LengthSq3(Sub(crossing[0], crossing[1])) < kSegmentTriangleApartSq) {
      for (int k = 0; k < 2; ++k) out.pair[0][k] = out.pair[1][k] = crossing[k];
      out.count = 1;
      return out;
    }
  }
  Vector candidates[6][2];
  candidates[0][0] = Point(p0);
  candidates[0][1] = ClosestPointOnTriangle(p0, a, b, c);
  candidates[1][0] = Point(p1);
  candidates[1][1] = ClosestPointOnTriangle(p1, a, b, c);
  const Vector* corners[3] = {&a, &b, &c};
  for (int e = 0; e < 3; ++e) {
    const SegmentPoints s = ClosestPointsSegmentSegment(p0, p1, *corners[e], *corners[(e + 1) % 3]);
    candidates[2 + e][0] = Point(s.onFirst);
    candidates[2 + e][1] = Point(s.onSecond);
  }
  int candidateCount = 5;
  if (crosses) {
    candidates[5][0] = crossing[0];
    candidates[5][1] = crossing[1];
    candidateCount = 6;
  }
  int best = -1, second = -1;
  float bestSq = 0.0f, secondSq = 0.0f;
  for (int i = 0; i < candidateCount; ++i) {
    const float sq = LengthSq3(Sub(candidates[i][0], candidates[i][1]));
    if (best < 0 || sq < bestSq) {
      second = best;
      secondSq = bestSq;
      best = i;
      bestSq = sq;
    } else if (second < 0 || sq < secondSq) {
      second = i;
      secondSq = sq;
    }
  }
  for (int k = 0; k < 2; ++k) {
    out.pair[0][k] = candidates[best][k];
    out.pair[1][k] = candidates[second][k];
  }
  out.count = LengthSq3(Sub(out.pair[0][1], out.pair[1][1])) >= kSegmentTriangleApartSq ? 2 : 1;
  return out;
}

Vector PointToCapsuleSurface(const Vector& p, const Vector& a, const Vector& b, float radius) {
  const Vector q = ClosestPointOnSegment(p, a, b);
  const Vector away = Direction(Sub(p, q));
  const float distance = Length3(away);
  if (!(distance > radius)) return Point(p);
  return Point(Add(q, Scale(away, radius / distance)));
}

float RayHullPlanes(const Vector& origin, const Vector& direction, const Vector* planes, std::int32_t count) {
  float entry = 0.0f;
  float exit = std::numeric_limits<float>::max();
  for (std::int32_t i = 0; i < count; ++i) {
    const float den = Dot3(planes[i], direction);
    const float num = -(Dot3(planes[i], origin) + planes[i].w);
    if (std::fabs(den) < kHullPlaneParallel) {
      if (num < -kHullPlaneParallel) return -1.0f;  // outside this face, moving along it
      continue;
    }
    const float t = num / den;
    if (den < 0.0f) {
      entry = std::max(entry, t);
    } else {
      exit = std::min(exit, t);
    }
    if (entry > exit) return -1.0f;
  }
  return entry;
}

bool SweepSpherePlane(const Vector& centre, float radius, const Vector& plane, const Vector& motion,
                      float* t) {
  const float along = Dot3(plane, motion);
  if (std::fabs(along) < kSpherePlaneSweepParallel * Length3(motion) || along == 0.0f) return false;
  const float distance = Dot3(plane, centre) + plane.w;
  // Already touching: a hit at once when moving further in, none when leaving.
  if (std::fabs(distance) <= radius) {
    if (distance != 0.0f && (distance > 0.0f) == (along > 0.0f)) return false;
    if (t != nullptr) *t = 0.0f;
    return true;
  }
  // Touching from the side the centre starts on.
  const float target = distance >= 0.0f ? radius : -radius;
  const float time = (target - distance) / along;
  if (!(time >= 0.0f && time <= 1.0f)) return false;
  if (t != nullptr) *t = time;
  return true;
}

}  // namespace YORB::Ulka::Engine::Dramo::Collision
