#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "src/Dramo/Collision/ClosestPoints.h"

namespace YORB::Ulka::Engine::Dramo::Collision {
namespace {

using P3 = std::array<double, 3>;

P3 ToP3(const Vector& v) {
  return {v.x, v.y, v.z};
}
double DistanceP3(const P3& a, const P3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}
Vector RandomPoint(std::mt19937& rng, float range) {
  std::uniform_real_distribution<float> u(-range, range);
  return Vector{u(rng), u(rng), u(rng), 1};
}

// Lines: the closest points against the double-precision normal equations;
// parallel lines and a zero direction by their stated fallbacks.
TEST(ClosestPoints, LinesAgainstDoublePrecision) {
  std::mt19937 rng(1);
  for (int i = 0; i < 300; ++i) {
    const Vector a = RandomPoint(rng, 3), b = RandomPoint(rng, 3);
    Vector da = RandomPoint(rng, 1), db = RandomPoint(rng, 1);
    da.w = db.w = 0;
    Vector onA, onB;
    ClosestPointsLineLine(a, da, b, db, onA, onB);
    const P3 A = ToP3(a), B = ToP3(b), DA = ToP3(da), DB = ToP3(db);
    double aa = 0, bb = 0, ab = 0, ar = 0, br = 0;
    for (int k = 0; k < 3; ++k) {
      aa += DA[k] * DA[k];
      bb += DB[k] * DB[k];
      ab += DA[k] * DB[k];
      ar += DA[k] * (A[k] - B[k]);
      br += DB[k] * (A[k] - B[k]);
    }
    const double det = aa * bb - ab * ab;
    if (det < 1e-3) continue;
    const double s = (ab * br - bb * ar) / det, t = (aa * br - ab * ar) / det;
    const P3 refA = {A[0] + s * DA[0], A[1] + s * DA[1], A[2] + s * DA[2]};
    const P3 refB = {B[0] + t * DB[0], B[1] + t * DB[1], B[2] + t * DB[2]};
    EXPECT_LT(DistanceP3(ToP3(onA), refA), 1e-3) << i;
    EXPECT_LT(DistanceP3(ToP3(onB), refB), 1e-3) << i;
  }
  Vector onA, onB;
  ClosestPointsLineLine({1, 2, 0, 1}, {1, 0, 0, 0}, {0, 0, 0, 1}, {2, 0, 0, 0}, onA, onB);
  EXPECT_EQ(onA.x, 1.0f) << "parallel: the first base point";
  EXPECT_NEAR(onB.x, 1.0f, 1e-6f) << "and its projection";
  EXPECT_EQ(onB.y, 0.0f);
  ClosestPointsLineLine({1, 2, 0, 1}, {1, 0, 0, 0}, {5, 5, 5, 1}, {0, 0, 0, 0}, onA, onB);
  EXPECT_EQ(onB.x, 5.0f) << "a zero direction keeps its base point";
  EXPECT_TRUE(std::isfinite(onB.y));
}

// Box and triangle: no sampled point of the shape is nearer than the answer,
// and the answer lies on the shape.
TEST(ClosestPoints, BoxAndTriangleAgainstSampling) {
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 100; ++i) {
    // A turned box.
    const float angle = float(unit(rng) * 6.28);
    OrientedBox box{
        {{std::cos(angle), std::sin(angle), 0, 0}, {-std::sin(angle), std::cos(angle), 0, 0}, {0, 0, 1, 0}},
        {0.5f + float(unit(rng)), 0.3f + float(unit(rng)), 0.8f, 0},
        RandomPoint(rng, 2)};
    const Vector p = RandomPoint(rng, 4);
    const P3 answer = ToP3(ClosestPointOnBox(p, box));
    double best = 1e300;
    for (int s = 0; s < 4000; ++s) {
      P3 q = ToP3(box.centre);
      const float e[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
      for (int k = 0; k < 3; ++k) {
        const double f = (2 * unit(rng) - 1) * e[k];
        q[0] += f * box.axis[k].x;
        q[1] += f * box.axis[k].y;
        q[2] += f * box.axis[k].z;
      }
      best = std::min(best, DistanceP3(q, ToP3(p)));
    }
    EXPECT_LE(DistanceP3(answer, ToP3(p)), best + 1e-4) << "box " << i;

    const Vector a = RandomPoint(rng, 2), b = RandomPoint(rng, 2), c = RandomPoint(rng, 2);
    const P3 t = ToP3(ClosestPointOnTriangle(p, a, b, c));
    double nearest = 1e300;
    for (int s = 0; s < 4000; ++s) {
      double u = unit(rng), v = unit(rng);
      if (u + v > 1) {
        u = 1 - u;
        v = 1 - v;
      }
      const P3 q = {a.x + u * (b.x - a.x) + v * (c.x - a.x), a.y + u * (b.y - a.y) + v * (c.y - a.y),
                    a.z + u * (b.z - a.z) + v * (c.z - a.z)};
      nearest = std::min(nearest, DistanceP3(q, ToP3(p)));
    }
    EXPECT_LE(DistanceP3(t, ToP3(p)), nearest + 1e-4) << "triangle " << i;
    // On the triangle's plane.
    const P3 n = {(b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y),
                  (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z),
                  (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    EXPECT_NEAR((n[0] * (t[0] - a.x) + n[1] * (t[1] - a.y) + n[2] * (t[2] - a.z)) / len, 0.0, 1e-4);
  }
  // A degenerate triangle (a line) answers the nearest point of its edges.
  const Vector q = ClosestPointOnTriangle({0.5f, 3, 0, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1});
  EXPECT_NEAR(q.x, 0.5f, 1e-6f);
  EXPECT_EQ(q.y, 0.0f);
}

TEST(ClosestPoints, PointToCapsuleSurface) {
  const Vector a{0, 0, 0, 1}, b{0, 2, 0, 1};
  struct Case {
    const char* name;
    Vector p;
    Vector expected;
  };
  const Case cases[] = {
      {"beside the axis", {3, 1, 0, 1}, {0.5f, 1, 0, 1}},
      {"above the top end", {0, 5, 0, 1}, {0, 2.5f, 0, 1}},
      {"inside stays", {0.2f, 1, 0.1f, 1}, {0.2f, 1, 0.1f, 1}},
      {"on the axis stays", {0, 1, 0, 1}, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    const Vector q = PointToCapsuleSurface(c.p, a, b, 0.5f);
    EXPECT_NEAR(q.x, c.expected.x, 1e-6f) << c.name;
    EXPECT_NEAR(q.y, c.expected.y, 1e-6f) << c.name;
    EXPECT_NEAR(q.z, c.expected.z, 1e-6f) << c.name;
  }
}

// The ray against a box's six planes agrees with a double-precision slab
// test; rays parallel to a face miss only from outside it.
TEST(ClosestPoints, RayAgainstHullPlanes) {
  const Vector planes[6] = {{1, 0, 0, -1},  {-1, 0, 0, -1}, {0, 1, 0, -2},
                            {0, -1, 0, -2}, {0, 0, 1, -3},  {0, 0, -1, -3}};
  const double half[3] = {1, 2, 3};
  std::mt19937 rng(3);
  int hits = 0;
  for (int i = 0; i < 500; ++i) {
    const Vector o = RandomPoint(rng, 6);
    Vector d = RandomPoint(rng, 1);
    d.w = 0;
    double enter = 0, leave = 1e300;
    bool miss = false;
    const double od[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
    for (int k = 0; k < 3 && !miss; ++k) {
      if (dd[k] == 0) {
        miss = std::fabs(od[k]) > half[k];
        continue;
      }
      double t0 = (-half[k] - od[k]) / dd[k], t1 = (half[k] - od[k]) / dd[k];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      miss = enter > leave;
    }
    const float t = RayHullPlanes(o, d, planes, 6);
    if (miss) {
      EXPECT_EQ(t, -1.0f) << i;
    } else {
      ++hits;
      EXPECT_NEAR(t, enter, 1e-4 * (1 + enter)) << i;
    }
  }
  EXPECT_GT(hits, 50);
  EXPECT_EQ(RayHullPlanes({0, 0, 0, 1}, {1, 0, 0, 0}, planes, 6), 0.0f) << "inside: entry 0";
  EXPECT_EQ(RayHullPlanes({0, 5, 0, 1}, {1, 0, 0, 0}, planes, 6), -1.0f) << "parallel, outside the +y face";
  EXPECT_EQ(RayHullPlanes({-5, 1, 0, 1}, {1, 0, 0, 0}, planes, 6), 4.0f)
      << "parallel to y faces, inside their slab";
}

// The sphere-against-plane sweep against stepping the motion in 1e-4 steps.
TEST(ClosestPoints, SphereAgainstPlaneSweep) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> u(-1, 1);
  const Vector plane{0.6f, 0.8f, 0, -0.5f};
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    const Vector c = RandomPoint(rng, 3);
    const Vector m{u(rng) * 4, u(rng) * 4, u(rng) * 4, 0};
    const float r = 0.3f;
    const double d0 = 0.6 * c.x + 0.8 * c.y - 0.5;
    if (std::fabs(d0) <= r) continue;  // starting in contact: its own case below
    double first = -1;
    for (int s = 0; s <= 10000; ++s) {
      const double t = s * 1e-4;
      const double d = 0.6 * (c.x + t * m.x) + 0.8 * (c.y + t * m.y) - 0.5;
      if (std::fabs(d) <= r) {
        first = t;
        break;
      }
    }
    float t = -1;
    const bool hit = SweepSpherePlane(c, r, plane, m, &t);
    EXPECT_EQ(hit, first >= 0) << i;
    if (hit && first >= 0) {
      EXPECT_NEAR(t, first, 2e-4) << i;
      ++hits;
    }
  }
  EXPECT_GT(hits, 30);
  float t = -1;
  EXPECT_FALSE(SweepSpherePlane({0, 5, 0, 1}, 0.3f, {0, 1, 0, 0}, {1, 0, 0, 0}, &t)) << "along the plane";
  EXPECT_TRUE(SweepSpherePlane({0, 0.1f, 0, 1}, 0.3f, {0, 1, 0, 0}, {0, -1, 0, 0}, &t))
      << "touching, moving in";
  EXPECT_EQ(t, 0.0f);
  EXPECT_FALSE(SweepSpherePlane({0, 0.1f, 0, 1}, 0.3f, {0, 1, 0, 0}, {0, 1, 0, 0}, &t))
      << "touching, leaving";
}

// Segment and triangle: the first pair is no farther apart than any sampled
// pair of points of the two; a crossing segment meets the triangle; a segment
// lying flat over a face gives two pairs.
TEST(ClosestPoints, SegmentAndTriangleAgainstSampling) {
  std::mt19937 rng(6);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 150; ++i) {
    const Vector a = RandomPoint(rng, 2), b = RandomPoint(rng, 2), c = RandomPoint(rng, 2);
    const Vector p0 = RandomPoint(rng, 3), p1 = RandomPoint(rng, 3);
    const SegmentTrianglePoints r = ClosestPointsSegmentTriangle(p0, p1, a, b, c);
    ASSERT_GE(r.count, 1);
    const double answer = DistanceP3(ToP3(r.pair[0][0]), ToP3(r.pair[0][1]));
    double best = 1e300;
    for (int s = 0; s < 3000; ++s) {
      double u = unit(rng), v = unit(rng);
      if (u + v > 1) {
        u = 1 - u;
        v = 1 - v;
      }
      const P3 q = {a.x + u * (b.x - a.x) + v * (c.x - a.x), a.y + u * (b.y - a.y) + v * (c.y - a.y),
                    a.z + u * (b.z - a.z) + v * (c.z - a.z)};
      const double w = unit(rng);
      const P3 x = {p0.x + w * (p1.x - p0.x), p0.y + w * (p1.y - p0.y), p0.z + w * (p1.z - p0.z)};
      best = std::min(best, DistanceP3(q, x));
    }
    EXPECT_LE(answer, best + 1e-3) << i;
  }
  const Vector a{-1, 0, -1, 1}, b{-1, 0, 1, 1}, c{1, 0, 0, 1};
  const SegmentTrianglePoints crossing = ClosestPointsSegmentTriangle({0, 1, 0, 1}, {0, -1, 0, 1}, a, b, c);
  EXPECT_EQ(crossing.count, 1);
  EXPECT_NEAR(DistanceP3(ToP3(crossing.pair[0][0]), ToP3(crossing.pair[0][1])), 0.0, 1e-6);
  const SegmentTrianglePoints flat =
      ClosestPointsSegmentTriangle({-0.5f, 0.3f, 0, 1}, {0.5f, 0.3f, 0, 1}, a, b, c);
  EXPECT_EQ(flat.count, 2) << "parallel over the face: both ends";
  EXPECT_NEAR(DistanceP3(ToP3(flat.pair[0][0]), ToP3(flat.pair[0][1])), 0.3, 1e-6);
  EXPECT_NEAR(DistanceP3(ToP3(flat.pair[1][0]), ToP3(flat.pair[1][1])), 0.3, 1e-6);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Collision
