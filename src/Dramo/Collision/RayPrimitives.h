#pragma once

#include "src/Math/Vector.h"

// One ray test per primitive kind. Each answers the ray parameter t >= 0 of the
// first hit (hit point = origin + t * direction) or -1 when the ray misses.

namespace YORB::Ulka::Engine::Dramo::Collision {

using Math::Vector;

inline constexpr float kRayMiss = -1.0f;

struct Ray {
  Vector origin;     // w = 1
  Vector direction;  // w = 0
};

struct RayBox {
  Vector min;
  Vector max;
};

// (n.x, n.y, n.z, d): n . p + d = 0 on the plane, > 0 in front of it.
using RayPlaneRecord = Vector;

struct RaySphereRecord {
  Vector centre;
  float radius;
};

// Capsule or cylinder between two end points.
struct RaySegmentRecord {
  Vector p0;
  Vector p1;
  float radius;
};

// Ellipsoid or hemisphere: radii, its local axes in world space, centre.
struct RayEllipsoidRecord {
  Vector radii;
  Vector row[3];
  Vector centre;
};

float RayAabb(const Ray& ray, const RayBox& box);
// Entry and exit points of the ray in the box; both the origin on a miss.
void ClipSegmentAabb(Vector out[2], const Ray& ray, const RayBox& box);
float RayPlane(const Ray& ray, const RayPlaneRecord& plane);
// The sphere, cylinder and capsule tests take any direction length: a
// non-unit direction is normalised for the test and t answered in the
// caller's units; a zero direction misses.
float RaySphere(const Ray& ray, const RaySphereRecord& sphere);
float RayCylinder(const Ray& ray, const RaySegmentRecord& cylinder);
float RayCapsule(const Ray& ray, const RaySegmentRecord& capsule);
float RayEllipsoid(const Ray& ray, const RayEllipsoidRecord& ellipsoid);
// Half ellipsoid whose local origin is its centroid: the flat face lies
// 3/8 of the y radius below the origin, the dome above it.
float RayHemisphere(const Ray& ray, const RayEllipsoidRecord& hemisphere);

}  // namespace YORB::Ulka::Engine::Dramo::Collision
