#include "src/Dramo/RigidDynamics/Overlap.h"

#include <ccd/ccd.h>
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <random>
#include <vector>

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

// A convex point set for libccd's GJK.
struct Hull {
  std::vector<Eigen::Vector3d> points;
};

void Support(const void* object, const ccd_vec3_t* direction, ccd_vec3_t* out) {
  const auto& hull = *static_cast<const Hull*>(object);
  const Eigen::Vector3d d(direction->v[0], direction->v[1], direction->v[2]);
  const Eigen::Vector3d* best = &hull.points[0];
  for (const auto& p : hull.points) {
    if (p.dot(d) > best->dot(d)) best = &p;
  }
  out->v[0] = best->x();
  out->v[1] = best->y();
  out->v[2] = best->z();
}

bool CcdIntersect(const Hull& a, const Hull& b) {
  ccd_t ccd;
  CCD_INIT(&ccd);
  ccd.support1 = Support;
  ccd.support2 = Support;
  ccd.max_iterations = 200;
  return ccdGJKIntersect(&a, &b, &ccd) != 0;
}

// The hull scaled about its centroid.
Hull Scaled(const Hull& h, double s) {
  Eigen::Vector3d c = Eigen::Vector3d::Zero();
  for (const auto& p : h.points) c += p;
  c /= static_cast<double>(h.points.size());
  Hull out;
  for (const auto& p : h.points) out.points.push_back(c + (p - c) * s);
  return out;
}

// libccd's answer with a margin: 1 overlap, 0 apart, -1 too close to call.
int Reference(const Hull& a, const Hull& b) {
  if (CcdIntersect(Scaled(a, 0.98), Scaled(b, 0.98))) return 1;
  if (!CcdIntersect(Scaled(a, 1.02), Scaled(b, 1.02))) return 0;
  return -1;
}

Vector V(const Eigen::Vector3d& p, float w = 1.0f) {
  return Vector{static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(p.z()), w};
}

OrientedBox RandomBox(std::mt19937& random, Hull& hull) {
  std::uniform_real_distribution<double> position(-2.0, 2.0), extent(0.1, 1.5);
  const Eigen::Quaterniond q = Eigen::Quaterniond::UnitRandom();
  const Eigen::Matrix3d r = q.toRotationMatrix();
  const Eigen::Vector3d c(position(random), position(random), position(random));
  const Eigen::Vector3d e(extent(random), extent(random), extent(random));
  OrientedBox box{};
  box.centre = V(c);
  box.halfExtents = V(e, 0.0f);
  for (int i = 0; i < 3; ++i) box.row[i] = V(r.col(i), 0.0f);
  box.row[3] = V(c);
  hull.points.clear();
  for (int k = 0; k < 8; ++k) {
    const Eigen::Vector3d s((k & 1) ? 1 : -1, (k & 2) ? 1 : -1, (k & 4) ? 1 : -1);
    hull.points.push_back(c + r * s.cwiseProduct(e));
  }
  return box;
}

Triangle RandomTriangle(std::mt19937& random, Hull& hull, double spread) {
  std::uniform_real_distribution<double> position(-spread, spread);
  Triangle t{};
  hull.points.clear();
  for (auto& v : t.v) {
    const Eigen::Vector3d p(position(random), position(random), position(random));
    v = V(p);
    hull.points.push_back(p);
  }
  return t;
}

TEST(Overlap, EdgeCasesOfTheBoxAndPlaneTests) {
  const auto cube = [](float x) {
    OrientedBox box{};
    box.centre = Vector{x, 0, 0, 1};
    box.halfExtents = Vector{0.5f, 0.5f, 0.5f, 0};
    box.row[0] = Vector{1, 0, 0, 0};
    box.row[1] = Vector{0, 1, 0, 0};
    box.row[2] = Vector{0, 0, 1, 0};
    box.row[3] = box.centre;
    return box;
  };
  EXPECT_TRUE(ObbOverlap(cube(0), cube(1.0f))) << "touching cubes overlap";
  EXPECT_FALSE(ObbOverlap(cube(0), cube(1.001f)));
  const AxisBox unit{Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1}};
  EXPECT_TRUE(BoxPlaneOverlap(unit, Vector{0, 1, 0, -1}));
  EXPECT_FALSE(BoxPlaneOverlap(unit, Vector{0, 1, 0, -1.5f}));
  const Triangle far{{Vector{4, 0, 0, 1}, Vector{0, 4, 0, 1}, Vector{0, 0, 4, 1}}};
  const Triangle near{{Vector{1, 0, 0, 1}, Vector{0, 1, 0, 1}, Vector{0, 0, 1, 1}}};
  EXPECT_FALSE(BoxTriangleOverlap(unit, far)) << "only the plane step separates them";
  EXPECT_TRUE(BoxTriangleOverlap(unit, near));
}

TEST(Overlap, SegmentLengthAndDirection) {
  const Segment s{Vector{0, 0, 0, 1}, Vector{3, 4, 0, 1}};
  EXPECT_FLOAT_EQ(s.Length(), 5.0f);
  Vector d{};
  s.Direction(d);
  EXPECT_NEAR(d.x, 0.6f, 1e-5f);
  EXPECT_NEAR(d.y, 0.8f, 1e-5f);
  EXPECT_EQ(d.z, 0.0f);
  EXPECT_EQ(d.w, 0.0f);
}

TEST(Overlap, TrianglesCrossingAtRightAnglesGiveASegmentOnBothEdges) {
  const Triangle a{{Vector{-1, 0, -1, 1}, Vector{1, 0, -1, 1}, Vector{0, 0, 1, 1}}};
  const Triangle b{{Vector{0, -1, 0, 1}, Vector{0, 1, 0, 1}, Vector{0, 0, -2, 1}}};
  TriangleIntersection result{};
  TriangleTriangleIntersection(result, a, b);
  ASSERT_EQ(result.intersects, 1);
  EXPECT_EQ(result.coplanar, 0);
  // Both ends lie on the line x = 0, y = 0, inside both triangles' z ranges.
  for (const Vector& p : {result.start, result.end}) {
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_GE(p.z, -1.0f - 1e-5f);
    EXPECT_LE(p.z, 0.0f + 1e-5f);
  }
  EXPECT_NEAR(std::fabs(result.start.z - result.end.z), 1.0f, 1e-5f);

  const Triangle c{{Vector{0, 0, 0, 1}, Vector{2, 0, 0, 1}, Vector{0, 2, 0, 1}}};
  const Triangle d{{Vector{0.5f, 0.5f, 0, 1}, Vector{3, 0.5f, 0, 1}, Vector{0.5f, 3, 0, 1}}};
  TriangleTriangleIntersection(result, c, d);
  EXPECT_EQ(result.intersects, 1);
  EXPECT_EQ(result.coplanar, 1);
}

TEST(Overlap, OrientedBoxesAgreeWithGjk) {
  std::mt19937 random(107);
  int decided = 0;
  for (int i = 0; i < 3000; ++i) {
    Hull ha, hb;
    const OrientedBox a = RandomBox(random, ha);
    const OrientedBox b = RandomBox(random, hb);
    const int expected = Reference(ha, hb);
    if (expected < 0) continue;
    ++decided;
    ASSERT_EQ(ObbOverlap(a, b), expected == 1) << "case " << i;
  }
  EXPECT_GT(decided, 2500);
}

TEST(Overlap, BoxAndPlaneAgreeWithTheCornersInDoublePrecision) {
  std::mt19937 random(108);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int i = 0; i < 3000; ++i) {
    const Eigen::Vector3d lo(u(random), u(random), u(random));
    const Eigen::Vector3d hi =
        lo + Eigen::Vector3d(std::fabs(u(random)), std::fabs(u(random)), std::fabs(u(random)));
    const Eigen::Vector3d n = Eigen::Vector3d(u(random), u(random), u(random)).normalized();
    const double d = u(random);
    double smallest = 1e30, largest = -1e30;
    for (int k = 0; k < 8; ++k) {
      const Eigen::Vector3d corner((k & 1) ? hi.x() : lo.x(), (k & 2) ? hi.y() : lo.y(),
                                   (k & 4) ? hi.z() : lo.z());
      const double s = n.dot(corner) + d;
      smallest = std::min(smallest, s);
      largest = std::max(largest, s);
    }
    if (std::fabs(smallest) < 1e-4 || std::fabs(largest) < 1e-4) continue;
    const bool expected = smallest <= 0 && largest >= 0;
    const AxisBox box{V(lo), V(hi)};
    ASSERT_EQ(BoxPlaneOverlap(box, V(n, static_cast<float>(d))), expected) << "case " << i;
  }
}

TEST(Overlap, BoxAndTriangleMissNoOverlapOfGjk) {
  std::mt19937 random(109);
  int falsePositives = 0, apart = 0;
  for (int i = 0; i < 4000; ++i) {
    Hull hb, ht;
    std::uniform_real_distribution<double> u(-1.5, 1.5), e(0.2, 1.2);
    const Eigen::Vector3d c(u(random), u(random), u(random)), h(e(random), e(random), e(random));
    hb.points.clear();
    for (int k = 0; k < 8; ++k) {
      const Eigen::Vector3d s((k & 1) ? 1 : -1, (k & 2) ? 1 : -1, (k & 4) ? 1 : -1);
      hb.points.push_back(c + s.cwiseProduct(h));
    }
    const Triangle t = RandomTriangle(random, ht, 2.5);
    const int expected = Reference(hb, ht);
    if (expected < 0) continue;
    const bool overlap = BoxTriangleOverlap(AxisBox{V(c - h), V(c + h)}, t);
    if (expected == 1) {
      ASSERT_TRUE(overlap) << "case " << i;
    } else {
      ++apart;
      if (overlap) ++falsePositives;
    }
  }
  // Only the six edge axes across x and y are left out: a small share of
  // separated pairs counts as overlapping.
  EXPECT_GT(apart, 500);
  EXPECT_LT(falsePositives * 10, apart);
}

TEST(Overlap, OrientedBoxAndTriangleMissNoOverlapOfGjk) {
  std::mt19937 random(110);
  for (int i = 0; i < 2000; ++i) {
    Hull hb, ht;
    const OrientedBox box = RandomBox(random, hb);
    const Triangle t = RandomTriangle(random, ht, 2.5);
    if (Reference(hb, ht) == 1) ASSERT_TRUE(ObbTriangleOverlap(box, t)) << "case " << i;
  }
}

TEST(Overlap, TrianglePairsAgreeWithGjk) {
  std::mt19937 random(111);
  int decided = 0, hits = 0;
  for (int i = 0; i < 6000; ++i) {
    Hull ha, hb;
    const Triangle a = RandomTriangle(random, ha, 1.0);
    const Triangle b = RandomTriangle(random, hb, 1.0);
    const int expected = Reference(ha, hb);
    if (expected < 0) continue;
    ++decided;
    hits += expected;
    ASSERT_EQ(TriangleTriangleOverlap(a, b), expected == 1) << "case " << i;
    TriangleIntersection result{};
    ASSERT_EQ(TriangleTriangleIntersection(result, a, b).intersects, expected == 1 ? 1 : 0) << "case " << i;
  }
  EXPECT_GT(decided, 5000);
  EXPECT_GT(hits, 500);
}

TEST(Overlap, TrianglesTouchingTheOtherPlaneAgreeWithGjk) {
  std::mt19937 random(112);
  for (int i = 0; i < 2000; ++i) {
    Hull ha, hb;
    Triangle a = RandomTriangle(random, ha, 1.0);
    Triangle b = RandomTriangle(random, hb, 1.0);
    // Put b's first vertex on a's plane (z = 0 after flattening a).
    for (int k = 0; k < 3; ++k) {
      a.v[k].z = 0;
      ha.points[static_cast<std::size_t>(k)].z() = 0;
    }
    b.v[0].z = 0;
    hb.points[0].z() = 0;
    const int expected = Reference(ha, hb);
    if (expected < 0) continue;
    ASSERT_EQ(TriangleTriangleOverlap(a, b), expected == 1) << "case " << i;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
