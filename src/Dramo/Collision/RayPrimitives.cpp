#include "src/Dramo/Collision/RayPrimitives.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::Collision {
namespace {

constexpr float kFloatMax = 3.4028235e38f;
constexpr float kZeroDirectionSq = 1e-6f;
constexpr float kPlaneParallel = 1e-4f;
constexpr float kAxisParallel = 1e-4f;
constexpr float kUnitTolerance = 1e-5f;
constexpr float kHemisphereCentroid = 0.375f;

float Lane(const Vector& v, int a) {
  return a == 0 ? v.x : (a == 1 ? v.y : v.z);
}

// Slab test; false on a miss.
bool Slabs(const Ray& ray, const RayBox& box, float& tNear, float& tFar) {
  tNear = 0.0f;
  tFar = kFloatMax;
  for (int a = 0; a < 3; ++a) {
    const float o = Lane(ray.origin, a);
    const float d = Lane(ray.direction, a);
    const float lo = Lane(box.min, a);
    const float hi = Lane(box.max, a);
    // Only an axis the ray does not move along at all is parallel: a small
    // but real component still carries a long ray into the slab (a threshold
    // of 1e-5 on d * d missed boxes that rays 40 units long met).
    if (d == 0.0f) {
      if (o < lo || o > hi) return false;
      continue;
    }
    const float t1 = (lo - o) / d;
    const float t2 = (hi - o) / d;
    tNear = std::max(tNear, std::min(t1, t2));
    tFar = std::min(tFar, std::max(t1, t2));
    if (tNear > tFar) return false;
  }
  return true;
}

// The unit direction and its length; false for a zero direction.
bool UnitRay(const Ray& ray, Ray& unit, float& length) {
  length = Length3(ray.direction);
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  unit.origin = ray.origin;
  unit.direction = std::fabs(length - 1.0f) <= kUnitTolerance
                       ? Direction(ray.direction)
                       : Scale(Direction(ray.direction), 1.0f / length);
  if (std::fabs(length - 1.0f) <= kUnitTolerance) length = 1.0f;
  return true;
}

float InCallerUnits(float t, float length) {
  return t < 0.0f ? kRayMiss : t / length;
}

float SphereUnit(const Ray& ray, const RaySphereRecord& sphere) {
  const Vector b = Direction(Sub(ray.origin, sphere.centre));
  const float d = Dot3(b, ray.direction);
  const float disc = d * d - (LengthSq3(b) - sphere.radius * sphere.radius) * Length3(ray.direction);
  if (disc < 0.0f) return kRayMiss;
  const float root = std::sqrt(disc);
  if (-d - root >= 0.0f) return -d - root;
  if (root - d >= 0.0f) return root - d;
  return kRayMiss;
}

float CylinderUnit(const Ray& ray, const RaySegmentRecord& c) {
  const Vector m = Direction(Sub(ray.origin, c.p0));
  const Vector a = Direction(Sub(c.p1, c.p0));
  const Vector& n = ray.direction;
  const float md = Dot3(m, a);
  const float dd = Dot3(a, a);
  const float nd = Dot3(a, n);
  const float mn = Dot3(m, n);
  const float k = Dot3(m, m) - c.radius * c.radius;
  const float cc = dd * k - md * md;
  const float A = dd - nd * nd;
  if ((md < 0.0f && nd < 0.0f) || (md > dd && nd > 0.0f)) return kRayMiss;
  if (std::fabs(A) < kAxisParallel) {
    if (cc >= 0.0f) return kRayMiss;
    if (md >= dd) return nd - mn;
    if (md <= 0.0f) return -mn;
    return 0.0f;
  }
  const float B = dd * mn - nd * md;
  const float disc = B * B - A * cc;
  if (disc < 0.0f) return kRayMiss;
  const float t = (-B - std::sqrt(disc)) / A;
  // A negative first root with the origin beyond a cap means the origin lies
  // in the infinite cylinder: the ray can still enter through that cap.
  if (t < 0.0f && md >= 0.0f && md <= dd) return kRayMiss;
  if (md + t * nd < 0.0f) {
    if (nd <= 0.0f) return kRayMiss;
    const float t0 = -md / nd;
    return k + t0 * (2.0f * mn + t0) <= 0.0f ? t0 : kRayMiss;
  }
  if (md + t * nd > dd) {
    if (nd >= 0.0f) return kRayMiss;
    const float t1 = (dd - md) / nd;
    return k + dd - 2.0f * md + t1 * (2.0f * (mn - nd) + t1) <= 0.0f ? t1 : kRayMiss;
  }
  return t;
}

// The ray in the ellipsoid's unit-sphere space.
void ToUnitSphere(const Ray& ray, const RayEllipsoidRecord& e, Vector& dir, Vector& local) {
  const Vector rel = Direction(Sub(ray.origin, e.centre));
  dir = Make(Dot3(ray.direction, e.row[0]) / e.radii.x, Dot3(ray.direction, e.row[1]) / e.radii.y,
             Dot3(ray.direction, e.row[2]) / e.radii.z);
  local =
      Make(Dot3(rel, e.row[0]) / e.radii.x, Dot3(rel, e.row[1]) / e.radii.y, Dot3(rel, e.row[2]) / e.radii.z);
}

}  // namespace

float RayAabb(const Ray& ray, const RayBox& box) {
  if (Dot4(ray.direction, ray.direction) < kZeroDirectionSq) return kRayMiss;
  float tNear = 0.0f;
  float tFar = 0.0f;
  return Slabs(ray, box, tNear, tFar) ? tNear : kRayMiss;
}

void ClipSegmentAabb(Vector out[2], const Ray& ray, const RayBox& box) {
  float tNear = 0.0f;
  float tFar = 0.0f;
  if (Dot4(ray.direction, ray.direction) < kZeroDirectionSq || !Slabs(ray, box, tNear, tFar)) {
    out[0] = ray.origin;
    out[1] = ray.origin;
    return;
  }
  out[0] = Add(ray.origin, Scale(ray.direction, std::max(tNear, 0.0f)));
  out[1] = Add(ray.origin, Scale(ray.direction, std::max(tFar, 0.0f)));
}

float RayPlane(const Ray& ray, const RayPlaneRecord& plane) {
  const float q = -Dot3(plane, ray.direction);
  if (q < kPlaneParallel) return kRayMiss;
  const Vector origin = Point(ray.origin);
  const float t = Dot4(plane, origin) / q;
  return std::max(t, 0.0f);
}

float RaySphere(const Ray& ray, const RaySphereRecord& sphere) {
  Ray unit;
  float length = 0.0f;
  if (!UnitRay(ray, unit, length)) return kRayMiss;
  return InCallerUnits(SphereUnit(unit, sphere), length);
}

float RayCylinder(const Ray& ray, const RaySegmentRecord& cylinder) {
  Ray unit;
  float length = 0.0f;
  if (!UnitRay(ray, unit, length)) return kRayMiss;
  return InCallerUnits(CylinderUnit(unit, cylinder), length);
}

float RayCapsule(const Ray& ray, const RaySegmentRecord& capsule) {
  Ray unit;
  float length = 0.0f;
  if (!UnitRay(ray, unit, length)) return kRayMiss;
  const float hits[3] = {SphereUnit(unit, {capsule.p0, capsule.radius}),
                         SphereUnit(unit, {capsule.p1, capsule.radius}), CylinderUnit(unit, capsule)};
  float best = kRayMiss;
  for (const float t : hits) {
    if (t >= 0.0f && (best < 0.0f || t < best)) best = t;
  }
  return InCallerUnits(best, length);
}

float RayEllipsoid(const Ray& ray, const RayEllipsoidRecord& ellipsoid) {
  Vector e;
  Vector l;
  ToUnitSphere(ray, ellipsoid, e, l);
  const float o = Dot3(e, l);
  const float r = LengthSq3(e);
  if (!(r > 0.0f)) return kRayMiss;
  const float disc = o * o - (LengthSq3(l) - 1.0f) * r;
  if (disc < 0.0f) return kRayMiss;
  const float root = std::sqrt(disc);
  if (-o - root >= 0.0f) return (-o - root) / r;
  if (root - o >= 0.0f) return (root - o) / r;
  return kRayMiss;
}

float RayHemisphere(const Ray& ray, const RayEllipsoidRecord& hemisphere) {
  Vector e;
  Vector l;
  ToUnitSphere(ray, hemisphere, e, l);
  const Vector m = Add(l, Make(0.0f, kHemisphereCentroid, 0.0f));
  const float o = Dot3(e, m);
  const float r = LengthSq3(e);
  if (!(r > 0.0f)) return kRayMiss;
  const float disc = o * o - (LengthSq3(m) - 1.0f) * r;
  if (disc < 0.0f) return kRayMiss;
  const float root = std::sqrt(disc);
  const float tn = (-o - root) / r;
  const float tf = (root - o) / r;
  const float w = e.y;
  float tp = w == 0.0f ? kFloatMax : -m.y / w;
  // A face crossing behind the origin is no hit (it would answer a negative t).
  if (tp < 0.0f) tp = kFloatMax;
  if (tp != kFloatMax && LengthSq3(Add(Scale(e, tp), m)) > 1.0f) tp = kFloatMax;
  if (tn >= 0.0f && w * tn + m.y >= 0.0f) return tn < tp ? tn : tp;
  if (tf >= 0.0f && w * tf + m.y >= 0.0f) return tf < tp ? tf : tp;
  return tp == kFloatMax ? kRayMiss : tp;
}

}  // namespace YORB::Ulka::Engine::Dramo::Collision
