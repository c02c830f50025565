#include <ccd/ccd.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "src/Dramo/Collision/ConvexProxy.h"
#include "src/Dramo/Collision/GjkObject.h"
#include "src/Dramo/Collision/GjkSolver.h"
#include "src/Dramo/Collision/HullWrappers.h"

namespace YORB::Ulka::Engine::Dramo::Collision::Convex {
namespace {

using D3 = std::array<double, 3>;

double Dot(const D3& a, const D3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

enum class Kind { kSphere, kBox, kCapsule, kCylinder, kHull };
const char* const kKindNames[] = {"sphere", "box", "capsule", "cylinder", "hull"};

// One shape in double precision: exact support in its frame, rotation rows
// and translation; `grow` scales it about its frame origin.
struct RefShape {
  Kind kind;
  D3 size;  // sphere: r; box: half extents; capsule/cylinder: r, height
  std::vector<D3> points;
  D3 row[3];
  D3 translation;
  double margin = 0.0;  // a sphere swept over the shape (libccd only)

  D3 LocalSupport(const D3& d) const {
    const double len = std::sqrt(Dot(d, d));
    const D3 u = len > 0 ? D3{d[0] / len, d[1] / len, d[2] / len} : D3{0, 0, 0};
    switch (kind) {
      case Kind::kSphere:
        return {size[0] * u[0], size[0] * u[1], size[0] * u[2]};
      case Kind::kBox:
        return {d[0] >= 0 ? size[0] : -size[0], d[1] >= 0 ? size[1] : -size[1],
                d[2] >= 0 ? size[2] : -size[2]};
      case Kind::kCapsule: {
        const double a = size[1] / 2;
        return {size[0] * u[0], (d[1] >= 0 ? a : -a) + size[0] * u[1], size[0] * u[2]};
      }
      case Kind::kCylinder: {
        const double h = std::sqrt(d[0] * d[0] + d[2] * d[2]);
        const double cap = d[1] < 0 ? -size[1] / 2 : size[1] / 2;
        if (h == 0) return {0, cap, 0};
        return {size[0] * d[0] / h, cap, size[0] * d[2] / h};
      }
      case Kind::kHull: {
        D3 best = points[0];
        for (const D3& p : points)
          if (Dot(p, d) > Dot(best, d)) best = p;
        return best;
      }
    }
    return {0, 0, 0};
  }
  D3 WorldSupport(const D3& d) const {
    const D3 local = {Dot(d, row[0]), Dot(d, row[1]), Dot(d, row[2])};
    const D3 p = LocalSupport(local);
    D3 out = translation;
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) out[k] += p[i] * row[i][k];
    const double len = std::sqrt(Dot(d, d));
    if (len > 0)
      for (int k = 0; k < 3; ++k) out[k] += margin * d[k] / len;
    return out;
  }
};

void CcdSupport(const void* object, const ccd_vec3_t* dir, ccd_vec3_t* out) {
  const auto& s = *static_cast<const RefShape*>(object);
  const D3 p = s.WorldSupport({dir->v[0], dir->v[1], dir->v[2]});
  ccdVec3Set(out, p[0], p[1], p[2]);
}

void CcdCenter(const void* object, ccd_vec3_t* out) {
  const auto& s = *static_cast<const RefShape*>(object);
  ccdVec3Set(out, s.translation[0], s.translation[1], s.translation[2]);
}

ccd_t MakeCcd() {
  ccd_t ccd;
  CCD_INIT(&ccd);
  ccd.support1 = CcdSupport;
  ccd.support2 = CcdSupport;
  ccd.center1 = CcdCenter;
  ccd.center2 = CcdCenter;
  ccd.max_iterations = 500;
  ccd.epa_tolerance = 1e-6;
  return ccd;
}

bool CcdIntersect(const RefShape& a, const RefShape& b) {
  const ccd_t ccd = MakeCcd();
  return ccdGJKIntersect(&a, &b, &ccd) != 0;
}

// libccd's EPA depth, 0 when apart.
double CcdDepth(const RefShape& a, const RefShape& b) {
  const ccd_t ccd = MakeCcd();
  ccd_real_t depth = 0;
  ccd_vec3_t dir, pos;
  return ccdGJKPenetration(&a, &b, &ccd, &depth, &dir, &pos) == 0 ? depth : 0.0;
}

D3 RandomUnit(std::mt19937& rng) {
  std::normal_distribution<double> n;
  D3 v = {n(rng), n(rng), n(rng)};
  const double l = std::sqrt(Dot(v, v));
  return {v[0] / l, v[1] / l, v[2] / l};
}

RefShape RandomShape(std::mt19937& rng, Kind kind) {
  std::uniform_real_distribution<double> size(0.3, 1.5), pos(-2, 2), hull(-1, 1);
  RefShape s{};
  s.kind = kind;
  s.size = {size(rng), size(rng), size(rng)};
  if (kind == Kind::kCylinder) s.size[0] = std::max(s.size[0], 1.0);  // see the cylinder test below
  if (kind == Kind::kHull) {
    for (int i = 0; i < 12; ++i) s.points.push_back({hull(rng), hull(rng), hull(rng)});
  }
  // A random rotation: Gram-Schmidt over two random directions.
  const D3 x = RandomUnit(rng);
  D3 t = RandomUnit(rng);
  const double p = Dot(t, x);
  D3 y = {t[0] - p * x[0], t[1] - p * x[1], t[2] - p * x[2]};
  const double l = std::sqrt(Dot(y, y));
  y = {y[0] / l, y[1] / l, y[2] / l};
  const D3 z = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  s.row[0] = x;
  s.row[1] = y;
  s.row[2] = z;
  s.translation = {pos(rng), pos(rng), pos(rng)};
  return s;
}

// The library's object for a reference shape (the hull keeps its points).
struct Built {
  std::vector<Vector> points;
  std::unique_ptr<GjkObject> object;
};

Built Build(const RefShape& s) {
  GjkTransform t;
  for (int i = 0; i < 3; ++i) t.row[i] = {float(s.row[i][0]), float(s.row[i][1]), float(s.row[i][2]), 0};
  t.row[3] = {float(s.translation[0]), float(s.translation[1]), float(s.translation[2]), 1};
  Built b;
  const auto f = [&](int i) { return float(s.size[i]); };
  switch (s.kind) {
    case Kind::kSphere:
      b.object = std::make_unique<SphereGjkObject>(t, f(0));
      break;
    case Kind::kBox:
      b.object = std::make_unique<BoxGjkObject>(t, Vector{f(0), f(1), f(2), 0});
      break;
    case Kind::kCapsule:
      b.object = std::make_unique<CapsuleGjkObject>(t, f(0), f(1));
      break;
    case Kind::kCylinder:
      b.object = std::make_unique<CylinderGjkObject>(t, f(0), f(1));
      break;
    case Kind::kHull: {
      for (const D3& p : s.points) b.points.push_back({float(p[0]), float(p[1]), float(p[2]), 1});
      auto hull = std::make_unique<ConvexProxy>(t);
      hull->Init(b.points.data(), int(b.points.size()), nullptr, nullptr, nullptr, 0, 0.0f);
      b.object = std::move(hull);
      break;
    }
  }
  return b;
}

// Random pairs of every kind, away from touching (libccd's EPA depth above
// 0.05, or apart with B swept by a 0.05 sphere): Intersect and Penetrate agree
// with libccd, and Penetrate's points lie on or inside their surfaces. The
// points are projections of one common point, not EPA's deepest pair, so the
// depth is not compared.
TEST(Gjk, IntersectAndPenetrateAgreeWithLibccdOnRandomPairs) {
  std::mt19937 rng(7);
  for (int ka = 0; ka < 5; ++ka) {
    for (int kb = 0; kb < 5; ++kb) {
      SCOPED_TRACE(std::string(kKindNames[ka]) + " / " + kKindNames[kb]);
      int compared = 0, overlapping = 0;
      for (int i = 0; i < 300; ++i) {
        const RefShape a = RandomShape(rng, Kind(ka));
        RefShape b = RandomShape(rng, Kind(kb));
        constexpr double kMargin = 0.05;
        const bool expected = CcdIntersect(a, b);
        if (expected && CcdDepth(a, b) < kMargin) continue;
        b.margin = kMargin;
        if (!expected && CcdIntersect(a, b)) continue;
        b.margin = 0.0;
        const Built ba = Build(a), bb = Build(b);
        GjkSolver solver;
        ++compared;
        overlapping += expected;
        ASSERT_EQ(solver.Intersect(*ba.object, *bb.object), expected) << "pair " << i;
        Vector points[2];
        ASSERT_EQ(solver.Penetrate(*ba.object, *bb.object, points), expected) << "pair " << i;
        if (!expected) continue;
        for (int k = 0; k < 2; ++k) {
          ASSERT_TRUE(std::isfinite(points[k].x) && std::isfinite(points[k].y) && std::isfinite(points[k].z));
          // On the surface: no farther out than the support along the
          // direction from the centre (hull points may lie inside).
          const RefShape& s = k == 0 ? a : b;
          const D3 p = {points[k].x - s.translation[0], points[k].y - s.translation[1],
                        points[k].z - s.translation[2]};
          const double len = std::sqrt(Dot(p, p));
          if (len < 1e-6) continue;
          const D3 far = s.WorldSupport(p);
          const D3 rel = {far[0] - s.translation[0], far[1] - s.translation[1], far[2] - s.translation[2]};
          EXPECT_LE(len, Dot(rel, p) / len + 1e-3) << "pair " << i << " point " << k;
        }
      }
      EXPECT_GT(compared, 200);
      EXPECT_GT(overlapping, 10);
    }
  }
}

GjkTransform At(float x, float y, float z) {
  GjkTransform t = GjkTransform::Identity();
  t.row[3] = {x, y, z, 1};
  return t;
}

TEST(Gjk, SupportEdgeCases) {
  const GjkTransform id = GjkTransform::Identity();
  const CylinderGjkObject cylinder(id, 0.5f, 2.0f);
  const Vector up = cylinder.Support({0, 1, 0, 0});
  EXPECT_EQ(up.x, 1.0f) << "straight up: the cap centre plus x = 1";
  EXPECT_EQ(up.y, 1.0f);

  const PlaneGjkObject plane(id, {0, 1, 0, 0});
  EXPECT_NEAR(plane.Support({0.3f, 1, 0.2f, 0}).y, 0.001f, 1e-7f);
  EXPECT_NEAR(plane.Support({0.3f, -1, 0.2f, 0}).y, -10.0f, 1e-6f);

  // Zero directions and points give finite values (zero-vector rules).
  const Vector zero{0, 0, 0, 0};
  const SphereGjkObject sphere(id, 1.0f);
  const CapsuleGjkObject capsule(id, 0.5f, 2.0f);
  const EllipseGjkObject ellipse(id, {1, 2, 3, 0});
  const HemiSphereGjkObject hemi(id, {1, 2, 3, 0});
  const BoxGjkObject box(id, {1, 2, 3, 0});
  const GjkObject* objects[] = {&sphere, &capsule, &ellipse, &hemi, &box, &cylinder, &plane};
  for (const GjkObject* o : objects) {
    for (const Vector& v : {o->Support(zero), o->ProjectToSurface({0, 0, 0, 1})}) {
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
      EXPECT_EQ(v.w, 1.0f);
    }
  }
  EXPECT_EQ(sphere.Support(zero).x, 0.0f);

  // The capsule's support is the farthest point: the cap sphere's own support.
  const Vector diagonal = capsule.Support({1, 1, 0, 0});
  EXPECT_NEAR(diagonal.x, 0.5f * std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(diagonal.y, 1.0f + 0.5f * std::sqrt(0.5f), 1e-6f);

  // Hull without adjacency: a full scan, ties keep the first vertex.
  const Vector points[] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {1, -1, 0, 1}, {-1, 0, 0, 1}};
  ConvexProxy hull(id);
  hull.Init(points, 4, nullptr, nullptr, nullptr, 0, 0.0f);
  EXPECT_EQ(hull.Support({1, 0, 0, 0}).y, 0.0f);
  EXPECT_EQ(hull.CachedVertex(), 0);
  EXPECT_NEAR(hull.GetBound(), std::sqrt(2.0f), 1e-6f);
}

// A cube with adjacency: hill climbing from any cached vertex reaches the scan's answer.
TEST(Gjk, HullHillClimbingMatchesFullScan) {
  std::vector<Vector> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f, 1});
  // Neighbours differ in one bit; each range ends with one entry not visited.
  std::vector<int> offsets, list;
  for (int i = 0; i < 8; ++i) {
    offsets.push_back(int(list.size()));
    for (int b = 1; b < 8; b <<= 1) list.push_back(i ^ b);
    list.push_back(-1);
  }
  offsets.push_back(int(list.size()));
  ConvexProxy climbing(GjkTransform::Identity());
  climbing.Init(v.data(), 8, offsets.data(), list.data(), nullptr, 0, 0.0f);
  ConvexProxy scanning(GjkTransform::Identity());
  scanning.Init(v.data(), 8, nullptr, nullptr, nullptr, 0, 0.0f);
  std::mt19937 rng(3);
  for (int i = 0; i < 200; ++i) {
    const D3 d = RandomUnit(rng);
    const Vector dir{float(d[0]), float(d[1]), float(d[2]), 0};
    const Vector c = climbing.Support(dir), s = scanning.Support(dir);
    EXPECT_EQ(c.x, s.x);
    EXPECT_EQ(c.y, s.y);
    EXPECT_EQ(c.z, s.z);
  }
}

TEST(Gjk, QueryEdgeCases) {
  GjkSolver solver;
  const BoxGjkObject a(At(1, 2, 3), {1, 1, 1, 0});
  const BoxGjkObject same(At(1, 2, 3), {1, 1, 1, 0});
  EXPECT_TRUE(solver.Intersect(a, same)) << "identical coincident boxes";
  Vector points[2];
  ASSERT_TRUE(solver.Penetrate(a, same, points));
  for (const Vector& p : points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));

  const SphereGjkObject s1(At(0, 0, 0), 1.0f), s2(At(0, 0, 0), 0.5f), far(At(5, 0, 0), 1.0f);
  EXPECT_TRUE(solver.Intersect(s1, s2)) << "concentric spheres";
  EXPECT_TRUE(solver.Penetrate(s1, s2, points));
  EXPECT_FALSE(solver.Intersect(s1, far)) << "separated at the first support point";
  EXPECT_FALSE(solver.Penetrate(s1, far, points));

  // Sphere against a plane below it: overlaps only when it dips under.
  const PlaneGjkObject ground(At(0, 0, 0), {0, 1, 0, 0});
  EXPECT_TRUE(solver.Intersect(SphereGjkObject(At(0, 0.5f, 0), 1.0f), ground));
  EXPECT_FALSE(solver.Intersect(SphereGjkObject(At(0, 1.5f, 0), 1.0f), ground));
  ASSERT_TRUE(solver.Penetrate(SphereGjkObject(At(0, 0.5f, 0), 1.0f), ground, points));
  EXPECT_NEAR(points[1].y, 0.0f, 1e-5f) << "the plane's point is on the plane";
}

// The hull wrappers against libccd on the same random pairs (hull first, far
// from the origin so that the hull-frame computation matters): the hit flag
// agrees away from touching; the hull's point lies within the hull and the
// other's point on the other's surface.
HullWitness RunWrapper(const ConvexProxy& hull, const RefShape& other, const Built& built) {
  const GjkTransform& t = built.object->Transform();
  switch (other.kind) {
    case Kind::kSphere:
      return HullSpherePenetrate(hull, t.row[3], float(other.size[0]));
    case Kind::kBox:
      return HullBoxPenetrate(hull, t, {float(other.size[0]), float(other.size[1]), float(other.size[2]), 0});
    case Kind::kCapsule:
    case Kind::kCylinder: {
      const float h = float(other.size[1]) * 0.5f;
      const Vector e0 = t.ToWorldPoint({0, -h, 0, 1}), e1 = t.ToWorldPoint({0, h, 0, 1});
      return other.kind == Kind::kCapsule ? HullCapsulePenetrate(hull, e0, e1, float(other.size[0]))
                                          : HullCylinderPenetrate(hull, e0, e1, float(other.size[0]));
    }
    case Kind::kHull:
      return HullHullPenetrate(hull, static_cast<const ConvexProxy&>(*built.object));
  }
  return {};
}

TEST(HullWrappers, AgreeWithLibccdOnRandomPairs) {
  std::mt19937 rng(11);
  constexpr double kFar = 300.0;
  for (int kb = 0; kb < 5; ++kb) {
    SCOPED_TRACE(std::string("hull / ") + kKindNames[kb]);
    int compared = 0, overlapping = 0;
    for (int i = 0; i < 300; ++i) {
      RefShape a = RandomShape(rng, Kind::kHull);
      RefShape b = RandomShape(rng, Kind(kb));
      for (int k = 0; k < 3; ++k) {
        a.translation[k] += kFar;
        b.translation[k] += kFar;
      }
      constexpr double kMargin = 0.05;
      const bool expected = CcdIntersect(a, b);
      if (expected && CcdDepth(a, b) < kMargin) continue;
      b.margin = kMargin;
      if (!expected && CcdIntersect(a, b)) continue;
      b.margin = 0.0;
      const Built ba = Build(a), bb = Build(b);
      const HullWitness w = RunWrapper(static_cast<const ConvexProxy&>(*ba.object), b, bb);
      ++compared;
      overlapping += expected;
      ASSERT_EQ(w.hit, expected) << "pair " << i;
      if (!expected) continue;
      for (int k = 0; k < 2; ++k) {
        const RefShape& s = k == 0 ? a : b;
        const D3 p = {w.point[k].x - s.translation[0], w.point[k].y - s.translation[1],
                      w.point[k].z - s.translation[2]};
        const double len = std::sqrt(Dot(p, p));
        ASSERT_TRUE(std::isfinite(len));
        if (len < 1e-6) continue;
        const D3 far = s.WorldSupport(p);
        const D3 rel = {far[0] - s.translation[0], far[1] - s.translation[1], far[2] - s.translation[2]};
        EXPECT_LE(len, Dot(rel, p) / len + 2e-3) << "pair " << i << " point " << k << " outside its shape";
        if (k == 1 && s.kind == Kind::kSphere) EXPECT_NEAR(len, s.size[0], 2e-3) << "on the sphere";
      }
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(overlapping, 10);
  }
}

// A box as a hull: eight corners and six face planes (n, c) in its frame.
struct BoxHull {
  std::vector<Vector> points;
  std::vector<Vector> planes;
  ConvexProxy proxy{GjkTransform::Identity()};
  BoxHull(const GjkTransform& t, const Vector& h) : proxy(t) {
    for (int i = 0; i < 8; ++i)
      points.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z, 1});
    const float e[3] = {h.x, h.y, h.z};
    for (int axis = 0; axis < 3; ++axis) {
      for (float sign : {1.0f, -1.0f}) {
        Vector n{0, 0, 0, 0};
        (&n.x)[axis] = sign;
        n.w = -e[axis];
        planes.push_back(n);
      }
    }
    proxy.Init(points.data(), 8, nullptr, nullptr, planes.data(), 6, 0.0f);
  }
};

// Two hulls give a usable contact: the second argument's point lies on its
// nearest face plane, so the gap runs out of it along that face's normal (the
// two interior points coincide otherwise and give no direction).
TEST(HullWrappers, HullHullGapRunsOutOfTheSecondHull) {
  struct Case {
    const char* name;
    Vector offset;      // of the first hull from the second
    Vector faceNormal;  // expected: the second hull's face towards the first
  };
  const Case cases[] = {
      {"from +x", {1.7f, 0.1f, -0.2f, 0}, {1, 0, 0, 0}},
      {"from -y", {0.2f, -1.8f, 0.1f, 0}, {0, -1, 0, 0}},
      {"from +z", {-0.1f, 0.3f, 1.6f, 0}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GjkTransform second = At(50, -20, 7);
    GjkTransform first = At(50 + c.offset.x, -20 + c.offset.y, 7 + c.offset.z);
    const BoxHull a(first, {1, 1, 1, 0}), b(second, {1, 1, 1, 0});
    const HullWitness w = HullHullPenetrate(a.proxy, b.proxy);
    ASSERT_TRUE(w.hit);
    const Vector gap = {w.point[1].x - w.point[0].x, w.point[1].y - w.point[0].y, w.point[1].z - w.point[0].z,
                        0};
    const float len = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
    ASSERT_GT(len, 1e-4f);
    EXPECT_NEAR(gap.x / len, c.faceNormal.x, 1e-4f);
    EXPECT_NEAR(gap.y / len, c.faceNormal.y, 1e-4f);
    EXPECT_NEAR(gap.z / len, c.faceNormal.z, 1e-4f);
  }
  // A hull without a vertex never hits.
  const BoxHull full(At(0, 0, 0), {1, 1, 1, 0});
  ConvexProxy empty(GjkTransform::Identity());
  empty.Init(nullptr, 0, nullptr, nullptr, nullptr, 0, 0.0f);
  EXPECT_FALSE(HullHullPenetrate(full.proxy, empty).hit);
  EXPECT_FALSE(HullHullPenetrate(empty, full.proxy).hit);
}

// The plane wrapper against the hull's lowest vertex in double precision, on
// random turned planes; also an ellipsoid of equal radii acts as the sphere.
TEST(HullWrappers, PlaneAndEllipseAgreeWithReferences) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> shift(-1.5, 1.5);
  int compared = 0, hits = 0;
  for (int i = 0; i < 400; ++i) {
    const RefShape hull = RandomShape(rng, Kind::kHull);
    const Built built = Build(hull);
    const auto& proxy = static_cast<const ConvexProxy&>(*built.object);
    const D3 n = RandomUnit(rng);
    const double c = -(Dot(n, hull.translation) + shift(rng));
    double lowest = 1e300;
    for (const D3& p : hull.points) {
      D3 world = hull.translation;
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) world[k] += p[r] * hull.row[r][k];
      lowest = std::min(lowest, Dot(n, world) + c);
    }
    if (std::fabs(lowest) < 0.01) continue;
    ++compared;
    const Vector plane{float(n[0]), float(n[1]), float(n[2]), float(c)};
    const bool hit = HullPlanePenetrate(proxy, plane).hit;
    hits += hit;
    EXPECT_EQ(hit, lowest < 0) << "plane " << i << " lowest vertex " << lowest;
    // The same plane with a normal of length 3 answers the same.
    EXPECT_EQ(HullPlanePenetrate(proxy, {plane.x * 3, plane.y * 3, plane.z * 3, plane.w * 3}).hit, hit);

    const RefShape sphere = RandomShape(rng, Kind::kSphere);
    const Built sb = Build(sphere);
    const float r = float(sphere.size[0]);
    const HullWitness asSphere = HullSpherePenetrate(proxy, sb.object->Transform().row[3], r);
    const HullWitness asEllipse = HullEllipsePenetrate(proxy, sb.object->Transform(), {r, r, r, 0});
    EXPECT_EQ(asSphere.hit, asEllipse.hit) << "pair " << i;
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(hits, 50);
  EXPECT_LT(hits, compared - 50);
  ConvexProxy any(GjkTransform::Identity());
  const Vector p[] = {{0, 0, 0, 1}};
  any.Init(p, 1, nullptr, nullptr, nullptr, 0, 0.0f);
  EXPECT_FALSE(HullPlanePenetrate(any, {0, 0, 0, 1}).hit) << "a zero normal is no plane";
}

// A capsule or cylinder of zero length: the segment frame falls back to the Y
// axis and nothing turns NaN.
TEST(HullWrappers, SegmentFrameEdgeCases) {
  float height = -1;
  const GjkTransform point = SegmentFrame({1, 2, 3, 1}, {1, 2, 3, 1}, height);
  EXPECT_EQ(height, 0.0f);
  EXPECT_EQ(point.row[1].y, 1.0f);
  const GjkTransform tilted = SegmentFrame({0, 0, 0, 1}, {3, 0, 4, 1}, height);
  EXPECT_FLOAT_EQ(height, 5.0f);
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) {
      const float dot = tilted.row[r].x * tilted.row[k].x + tilted.row[r].y * tilted.row[k].y +
                        tilted.row[r].z * tilted.row[k].z;
      EXPECT_NEAR(dot, r == k ? 1.0f : 0.0f, 1e-6f) << r << k;
    }
  }
  EXPECT_NEAR(tilted.row[3].x, 1.5f, 1e-6f);
  const BoxHull cube(At(0, 0, 0), {1, 1, 1, 0});
  const HullWitness w = HullCapsulePenetrate(cube.proxy, {0, 1.2f, 0, 1}, {0, 1.2f, 0, 1}, 0.5f);
  ASSERT_TRUE(w.hit) << "a zero-length capsule is a sphere";
  for (const Vector& p : w.point) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_FALSE(HullCylinderPenetrate(cube.proxy, {0, 3, 0, 1}, {0, 4, 0, 1}, 0.5f).hit);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Collision::Convex
