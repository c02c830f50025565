#include "src/Dramo/Collision/RayPrimitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace YORB::Ulka::Engine::Dramo::Collision {
namespace {

using D3 = std::array<double, 3>;
constexpr double kNoHit = -1.0;

double Dot(const D3& a, const D3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
D3 Sub(const D3& a, const D3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
D3 Axpy(const D3& o, double t, const D3& d) {
  return {o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
}

// Smallest non-negative root of a t^2 + b t + c (c < 0: inside, the larger root).
double FirstRoot(double a, double b, double c) {
  if (a <= 0.0) return kNoHit;
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return kNoHit;
  const double r0 = (-b - std::sqrt(disc)) / (2 * a);
  const double r1 = (-b + std::sqrt(disc)) / (2 * a);
  if (r0 >= 0) return r0;
  return r1 >= 0 ? r1 : kNoHit;
}

double RefSphere(const D3& o, const D3& d, const D3& c, double r) {
  const D3 m = Sub(o, c);
  return FirstRoot(Dot(d, d), 2 * Dot(m, d), Dot(m, m) - r * r);
}

// Finite cylinder: the smallest t at which the ray enters it. A ray starting
// inside the cylinder misses (the capsule's end spheres still answer their exit).
double RefCylinder(const D3& o, const D3& d, const D3& p0, const D3& p1, double r) {
  const D3 axis = Sub(p1, p0);
  const double h = std::sqrt(Dot(axis, axis));
  const D3 u = {axis[0] / h, axis[1] / h, axis[2] / h};
  auto inside = [&](double t) {
    const D3 p = Sub(Axpy(o, t, d), p0);
    const double s = Dot(p, u);
    const D3 radial = Axpy(p, -s, u);
    return s >= -1e-9 && s <= h + 1e-9 && Dot(radial, radial) <= r * r * (1 + 1e-9);
  };
  if (inside(0)) return kNoHit;
  double best = kNoHit;
  auto consider = [&](double t) {
    if (t >= 0 && inside(t) && (best < 0 || t < best)) best = t;
  };
  const double du = Dot(d, u);
  const D3 m = Sub(o, p0);
  const D3 dr = Axpy(d, -du, u);
  const D3 mr = Axpy(m, -Dot(m, u), u);
  const double a = Dot(dr, dr), b = 2 * Dot(dr, mr), c = Dot(mr, mr) - r * r;
  const double disc = b * b - 4 * a * c;
  if (a > 0 && disc >= 0) {
    consider((-b - std::sqrt(disc)) / (2 * a));
    consider((-b + std::sqrt(disc)) / (2 * a));
  }
  if (du != 0) {
    consider(-Dot(m, u) / du);
    consider((h - Dot(m, u)) / du);
  }
  return best;
}

double RefCapsule(const D3& o, const D3& d, const D3& p0, const D3& p1, double r) {
  double best = kNoHit;
  for (const double t : {RefSphere(o, d, p0, r), RefSphere(o, d, p1, r), RefCylinder(o, d, p0, p1, r)}) {
    if (t >= 0 && (best < 0 || t < best)) best = t;
  }
  return best;
}

double RefBox(const D3& o, const D3& d, const D3& lo, const D3& hi) {
  double tn = 0, tf = 1e300;
  for (int a = 0; a < 3; ++a) {
    if (d[a] == 0) {
      if (o[a] < lo[a] || o[a] > hi[a]) return kNoHit;
      continue;
    }
    const double t1 = (lo[a] - o[a]) / d[a], t2 = (hi[a] - o[a]) / d[a];
    tn = std::max(tn, std::min(t1, t2));
    tf = std::min(tf, std::max(t1, t2));
    if (tn > tf) return kNoHit;
  }
  return tn;
}

Ray MakeRay(const D3& o, const D3& d) {
  return {{float(o[0]), float(o[1]), float(o[2]), 1.0f}, {float(d[0]), float(d[1]), float(d[2]), 0.0f}};
}

// Random rays against random shapes, compared with a double evaluation. A case
// counts only when the reference with the shape grown and shrunk by 1e-3
// agrees on hit or miss (no grazing rays); then the hit must agree and t match.
template <typename Float, typename Ref>
void CompareRandom(std::uint32_t seed, Float tested, Ref reference, bool unitDirections) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> pos(-4, 4), dir(-1, 1), size(0.3, 2);
  int compared = 0;
  for (int i = 0; i < 4000; ++i) {
    const D3 o = {pos(rng), pos(rng), pos(rng)};
    D3 d = {dir(rng), dir(rng), dir(rng)};
    const double len = std::sqrt(Dot(d, d));
    if (len < 0.1) continue;
    const double scale = unitDirections ? 1.0 / len : 1.0;
    d = {d[0] * scale, d[1] * scale, d[2] * scale};
    const D3 c0 = {pos(rng) * 0.5, pos(rng) * 0.5, pos(rng) * 0.5};
    const D3 c1 = {c0[0] + pos(rng) * 0.5, c0[1] + pos(rng) * 0.5, c0[2] + pos(rng) * 0.5};
    const double r = size(rng);
    const double grown = reference(o, d, c0, c1, r + 1e-3);
    const double shrunk = reference(o, d, c0, c1, r - 1e-3);
    if ((grown < 0) != (shrunk < 0)) continue;
    const double expected = reference(o, d, c0, c1, r);
    const float got = tested(MakeRay(o, d), c0, c1, float(r));
    ++compared;
    ASSERT_EQ(expected >= 0, got >= 0)
        << "seed " << seed << " case " << i << " expected " << expected << " got " << got;
    if (expected >= 0) {
      ASSERT_NEAR(got, expected, 2e-3 * std::max(1.0, expected)) << "seed " << seed << " case " << i;
    }
  }
  EXPECT_GT(compared, 3000);
}

Vector V(const D3& p, float w) {
  return {float(p[0]), float(p[1]), float(p[2]), w};
}

TEST(RayPrimitives, AgreeWithDoubleReferencesOnRandomRays) {
  for (const bool unit : {true, false}) {
    SCOPED_TRACE(unit ? "unit directions" : "non-unit directions");
    CompareRandom(
        1,
        [](const Ray& ray, const D3& c, const D3&, float r) {
          return RaySphere(ray, {V(c, 1), r});
        },
        [](const D3& o, const D3& d, const D3& c, const D3&, double r) { return RefSphere(o, d, c, r); },
        unit);
    CompareRandom(
        2,
        [](const Ray& ray, const D3& a, const D3& b, float r) {
          return RayCylinder(ray, {V(a, 1), V(b, 1), r});
        },
        RefCylinder, unit);
    CompareRandom(
        3,
        [](const Ray& ray, const D3& a, const D3& b, float r) {
          return RayCapsule(ray, {V(a, 1), V(b, 1), r});
        },
        RefCapsule, unit);
    CompareRandom(
        4,
        [](const Ray& ray, const D3& a, const D3&, float r) {
          const RayBox box{V(Axpy(a, -r, {1, 1, 1}), 1), V(Axpy(a, r, {1.5, 1, 0.5}), 1)};
          return RayAabb(ray, box);
        },
        [](const D3& o, const D3& d, const D3& a, const D3&, double r) {
          return RefBox(o, d, Axpy(a, -r, {1, 1, 1}), Axpy(a, r, {1.5, 1, 0.5}));
        },
        unit);
    // An ellipsoid with a rotated frame against the sphere reference in its
    // scaled space: radii (r, 2r, r/2) about axes rotated 30 degrees around z.
    CompareRandom(
        5,
        [](const Ray& ray, const D3& c, const D3&, float r) {
          const float cs = std::cos(0.5235988f), sn = std::sin(0.5235988f);
          const RayEllipsoidRecord e{
              {r, 2 * r, r / 2, 0}, {{cs, sn, 0, 0}, {-sn, cs, 0, 0}, {0, 0, 1, 0}}, V(c, 1)};
          return RayEllipsoid(ray, e);
        },
        [](const D3& o, const D3& d, const D3& c, const D3&, double r) {
          const double cs = std::cos(M_PI / 6), sn = std::sin(M_PI / 6);
          const D3 m = Sub(o, c);
          auto local = [&](const D3& v) {
            return D3{(v[0] * cs + v[1] * sn) / r, (-v[0] * sn + v[1] * cs) / (2 * r), v[2] / (r / 2)};
          };
          return RefSphere(local(m), local(d), {0, 0, 0}, 1.0);
        },
        unit);
  }
}

Ray R(float ox, float oy, float oz, float dx, float dy, float dz) {
  return {{ox, oy, oz, 1}, {dx, dy, dz, 0}};
}

TEST(RayPrimitives, BoxEdgeCases) {
  const RayBox box{{-1, -1, -1, 1}, {1, 1, 1, 1}};
  struct Case {
    const char* name;
    Ray ray;
    float expected;
  };
  const Case cases[] = {
      {"inside the box", R(0.5f, 0, 0, 1, 0, 0), 0.0f},
      {"parallel to x slab, outside it", R(0, 2, -5, 0, 0, 1), -1.0f},
      {"parallel to x slab, inside it", R(0.9f, 0.9f, -5, 0, 0, 1), 4.0f},
      {"zero direction", R(-5, 0, 0, 0, 0, 0), -1.0f},
      {"pointing away", R(-5, 0, 0, -1, 0, 0), -1.0f},
      {"non-unit direction", R(-5, 0, 0, 2, 0, 0), 2.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RayAabb(c.ray, box), c.expected, 1e-5f) << c.name;
  }
  Vector out[2];
  ClipSegmentAabb(out, R(0.5f, 0, 0, 1, 0, 0), box);
  EXPECT_FLOAT_EQ(out[0].x, 0.5f);
  EXPECT_NEAR(out[1].x, 1.0f, 1e-6f);
  ClipSegmentAabb(out, R(-5, 3, 0, 1, 0, 0), box);
  EXPECT_FLOAT_EQ(out[0].x, -5.0f);
  EXPECT_FLOAT_EQ(out[1].x, -5.0f);
  ClipSegmentAabb(out, R(-5, 0, 0, 1, 0, 0), box);
  EXPECT_NEAR(out[0].x, -1.0f, 1e-5f);
  EXPECT_NEAR(out[1].x, 1.0f, 1e-5f);
}

TEST(RayPrimitives, PlaneEdgeCases) {
  const RayPlaneRecord plane{0, 1, 0, -2};  // y = 2, front above
  struct Case {
    const char* name;
    Ray ray;
    float expected;
  };
  const Case cases[] = {
      {"along the normal", R(0, 5, 0, 0, 1, 0), -1.0f},
      {"parallel", R(0, 5, 0, 1, 0, 0), -1.0f},
      {"from the front, against the normal", R(0, 5, 0, 0, -1, 0), 3.0f},
      {"from behind, against the normal", R(0, 0, 0, 0, -1, 0), 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(RayPlane(c.ray, plane), c.expected, 1e-5f) << c.name;
}

TEST(RayPrimitives, RoundShapeEdgeCases) {
  const RaySphereRecord sphere{{0, 0, 0, 1}, 2};
  EXPECT_NEAR(RaySphere(R(0, 0, 0, 1, 0, 0), sphere), 2.0f, 1e-5f) << "inside: exit distance";
  EXPECT_NEAR(RaySphere(R(-5, 0, 0, 4, 0, 0), sphere), 0.75f, 1e-5f) << "non-unit direction";
  EXPECT_EQ(RaySphere(R(-5, 0, 0, 0, 0, 0), sphere), -1.0f) << "zero direction";

  const RaySegmentRecord capsule{{0, 0, 0, 1}, {0, 4, 0, 1}, 1};
  EXPECT_NEAR(RayCapsule(R(0, 10, 0, 0, -1, 0), capsule), 5.0f, 1e-5f) << "along the axis: nearer end sphere";
  EXPECT_NEAR(RayCapsule(R(0, -10, 0, 0, 1, 0), capsule), 9.0f, 1e-5f);
  EXPECT_NEAR(RayCylinder(R(0, 10, 0, 0, -1, 0), capsule), 6.0f, 1e-5f) << "along the axis: cap";
  EXPECT_NEAR(RayCylinder(R(0, 10, 0, 0, -0.5f, 0), capsule), 12.0f, 1e-4f) << "non-unit along the axis";
  // Starts within the infinite cylinder above the top cap, slanted down: enters
  // through the cap (the first root of the side lies behind the origin).
  EXPECT_NEAR(RayCylinder(R(0.1f, 6, 0, 0.1f, -1, 0), capsule), 2.0f, 1e-4f)
      << "cap entry from inside the infinite cylinder";
  EXPECT_EQ(RayCylinder(R(0, 2, 0, 1, 0, 0), capsule), -1.0f) << "from inside the cylinder";

  const RayEllipsoidRecord hemi{{1, 1, 1, 0}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {0, 0, 0, 1}};
  // Flat face at y = -0.375, dome up to y = 0.625.
  EXPECT_NEAR(RayHemisphere(R(0.2f, -5, 0, 0, 1, 0), hemi), 4.625f, 1e-5f) << "enters the flat face";
  EXPECT_NEAR(RayHemisphere(R(0.2f, 5, 0, 0, -1, 0), hemi), 5.0f - (std::sqrt(1 - 0.04f) - 0.375f), 1e-5f)
      << "enters the dome";
  EXPECT_EQ(RayHemisphere(R(0.2f, -5, 0, 0, -1, 0), hemi), -1.0f) << "face behind the ray";
  EXPECT_EQ(RayHemisphere(R(0, -1, 0, 1, 0, 0), hemi), -1.0f) << "passes under the face";
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Collision
