#include "src/Dramo/Collision/SegmentRoutines.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace YORB::Ulka::Engine::Dramo::Collision {
namespace {

using P3 = std::array<double, 3>;

P3 AsP3(const Vector& v) {
  return {v.x, v.y, v.z};
}

// The squared gap of a point to the box, in double precision.
double BoxGapSq(const P3& p, const P3& lo, const P3& hi) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    const double c = std::fmin(std::fmax(p[i], lo[i]), hi[i]);
    sum += (p[i] - c) * (p[i] - c);
  }
  return sum;
}

// The least distance of segment a-b to the box: the squared gap is convex
// along the segment, so a ternary search in double precision finds it.
double SegmentBoxDistance(const P3& a, const P3& b, const P3& lo, const P3& hi) {
  auto at = [&](double t) {
    return BoxGapSq(P3{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])}, lo, hi);
  };
  double l = 0, r = 1;
  for (int i = 0; i < 200; ++i) {
    const double m1 = l + (r - l) / 3, m2 = r - (r - l) / 3;
    if (at(m1) < at(m2)) {
      r = m2;
    } else {
      l = m1;
    }
  }
  return std::sqrt(std::fmin(at(0.5 * (l + r)), std::fmin(at(0), at(1))));
}

double PointDistance(const Vector& p, const Vector& q) {
  return std::sqrt(double(p.x - q.x) * (p.x - q.x) + double(p.y - q.y) * (p.y - q.y) +
                   double(p.z - q.z) * (p.z - q.z));
}

struct BoxCase {
  const char* name;
  Vector a, b;
  int count;
  double distance;
};

// Named placements around the box [-1, 1]^3, among them the ones the ends and
// corners alone get wrong (a segment passing over a face or through the box).
TEST(SegmentRoutines, ClosestPointsSegmentAABBCases) {
  const Vector lo{-1, -1, -1, 1}, hi{1, 1, 1, 1};
  const BoxCase cases[] = {
      {"flat over the top face", {-0.5f, 2, 0, 1}, {0.5f, 2, 0, 1}, 2, 1.0},
      {"across the top face, long", {-10, 1.5f, 0, 1}, {10, 1.5f, 0, 1}, 1, 0.5},
      {"crossing the top face's plane", {-10, 0.95f, 0, 1}, {10, 1.05f, 0, 1}, 1, 0.0},
      {"through the box", {-3, 0.2f, 0.1f, 1}, {3, -0.1f, 0.3f, 1}, 1, 0.0},
      {"one end inside", {0, 0, 0, 1}, {4, 4, 4, 1}, 1, 0.0},
      {"tilted over a face", {-4, 3, 0, 1}, {4, 1.2f, 0, 1}, 1, -1},
      {"near a corner", {2, 2, 3, 1}, {3, 3, 2, 1}, 1, -1},
      {"along a face, beyond its ends", {2, 0.5f, 3, 1}, {2, 0.5f, -3, 1}, 1, 1.0},
      {"a point", {2, 0, 0, 1}, {2, 0, 0, 1}, 2, 1.0},
      {"inside", {-0.5f, 0, 0, 1}, {0.5f, 0.2f, 0, 1}, 2, 0.0},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SegmentBoxPoints r = ClosestPointsSegmentAABB(Segment{c.a, c.b}, lo, hi);
    const double reference = SegmentBoxDistance(AsP3(c.a), AsP3(c.b), AsP3(lo), AsP3(hi));
    if (c.distance >= 0) EXPECT_NEAR(reference, c.distance, 1e-6);
    ASSERT_EQ(r.count, c.count);
    for (int i = 0; i < r.count; ++i) {
      EXPECT_NEAR(PointDistance(r.onSegment[i], r.onBox[i]), reference, 1e-4);
      EXPECT_LE(BoxGapSq(AsP3(r.onBox[i]), AsP3(lo), AsP3(hi)), 0.0);
    }
  }
}

// Random segments and boxes: the distance of the answered pair against the
// double-precision minimum; the point on the box lies in the box and the
// point on the segment on the segment.
TEST(SegmentRoutines, ClosestPointsSegmentAABBAgainstDoublePrecision) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-4, 4), size(0.1f, 2);
  for (int i = 0; i < 2000; ++i) {
    const Vector centre{u(rng), u(rng), u(rng), 1};
    const Vector half{size(rng), size(rng), size(rng), 0};
    const Vector lo{centre.x - half.x, centre.y - half.y, centre.z - half.z, 1};
    const Vector hi{centre.x + half.x, centre.y + half.y, centre.z + half.z, 1};
    const Vector a{u(rng), u(rng), u(rng), 1}, b{u(rng), u(rng), u(rng), 1};
    const SegmentBoxPoints r = ClosestPointsSegmentAABB(Segment{a, b}, lo, hi);
    const double reference = SegmentBoxDistance(AsP3(a), AsP3(b), AsP3(lo), AsP3(hi));
    ASSERT_GE(r.count, 1);
    const double got = PointDistance(r.onSegment[0], r.onBox[0]);
    ASSERT_NEAR(got, reference, 1e-4 * (1 + reference)) << i;
    EXPECT_NEAR(BoxGapSq(AsP3(r.onBox[0]), AsP3(lo), AsP3(hi)), 0.0, 1e-10);
    // On the segment: |a - p| + |p - b| = |a - b|.
    EXPECT_NEAR(PointDistance(a, r.onSegment[0]) + PointDistance(r.onSegment[0], b), PointDistance(a, b),
                1e-4);
  }
}

// Segment and capsule carried by a matrix with all four lanes; the point's
// distance to a segment against double precision.
TEST(SegmentRoutines, TransformsAndPointDistance) {
  Math::Matrix m{};
  // A rotation of 90 degrees about z, scaled by 2, moved by (1, 2, 3).
  m.m[0][1] = 2;
  m.m[1][0] = -2;
  m.m[2][2] = 2;
  m.m[3][0] = 1;
  m.m[3][1] = 2;
  m.m[3][2] = 3;
  m.m[3][3] = 1;
  const Segment s = TransformSegment(m, Segment{Vector{1, 0, 0, 1}, Vector{0, 1, 0, 0}});
  EXPECT_EQ(AsP3(s.a), (P3{1, 4, 3}));
  EXPECT_EQ(s.a.w, 1.0f);
  EXPECT_EQ(AsP3(s.b), (P3{-2, 0, 0})) << "w = 0: no translation";
  EXPECT_EQ(s.b.w, 0.0f);
  const Capsule c = TransformCapsule(m, Capsule{Vector{0, 0, 1, 1}, Vector{0, 0, -1, 1}, 0.25f});
  EXPECT_EQ(AsP3(c.a), (P3{1, 2, 5}));
  EXPECT_EQ(AsP3(c.b), (P3{1, 2, 1}));
  EXPECT_EQ(c.radius, 0.25f);

  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(-3, 3);
  for (int i = 0; i < 500; ++i) {
    const Vector a{u(rng), u(rng), u(rng), 1}, b{u(rng), u(rng), u(rng), 1}, p{u(rng), u(rng), u(rng), 1};
    const P3 A = AsP3(a), B = AsP3(b), Q = AsP3(p);
    double dd = 0, t = 0;
    for (int k = 0; k < 3; ++k) {
      dd += (B[k] - A[k]) * (B[k] - A[k]);
      t += (Q[k] - A[k]) * (B[k] - A[k]);
    }
    t = dd > 0 ? std::fmin(std::fmax(t / dd, 0.0), 1.0) : 0.0;
    double sq = 0;
    for (int k = 0; k < 3; ++k) sq += (A[k] + t * (B[k] - A[k]) - Q[k]) * (A[k] + t * (B[k] - A[k]) - Q[k]);
    EXPECT_NEAR(PointSegmentDistance(Segment{a, b}, p), std::sqrt(sq), 1e-4);
  }
  EXPECT_FLOAT_EQ(PointSegmentDistance(Segment{Vector{1, 1, 1, 1}, Vector{1, 1, 1, 1}}, Vector{1, 4, 5, 1}),
                  5.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Collision
