#pragma once

#include <cstdint>

#include "src/Math/Vector.h"

// Stateless overlap predicates shared by the collision code. Vectors are four
// lanes; where a test sums lanes, w takes part, so the layouts say what w holds.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

using Math::Vector;

struct AxisBox {
  Vector min;  // w = 1
  Vector max;  // w = 1
};

// Oriented box: rows 0-2 are its unit axes (w = 0); row 3 is kept with it.
struct OrientedBox {
  Vector centre;
  Vector halfExtents;
  Vector row[4];
};

struct Triangle {
  Vector v[3];
};

// Plane (n, d): a point p lies on it when n . p + d = 0.
using Plane = Vector;

struct TriangleIntersection {
  std::uint8_t intersects;
  std::uint8_t coplanar;
  Vector start;  // the intersection segment
  Vector end;
};

// Separating axes of two oriented boxes (15 axes); touching boxes overlap.
bool ObbOverlap(const OrientedBox& a, const OrientedBox& b);
// The box's projected radius against the centre's signed distance (min.w = max.w = 1).
bool BoxPlaneOverlap(const AxisBox& box, const Plane& plane);
// Box axes, the three edge axes across z and the triangle plane: some
// separated configurations (those only the other six edge axes separate)
// count as overlapping.
bool BoxTriangleOverlap(const AxisBox& box, const Triangle& triangle);
bool ObbTriangleOverlap(const OrientedBox& box, const Triangle& triangle);
// Orientation-predicate test of two triangles.
bool TriangleTriangleOverlap(const Triangle& a, const Triangle& b);
// The intersection segment of two triangles (intersects = 0: the rest is unset).
TriangleIntersection& TriangleTriangleIntersection(TriangleIntersection& result, const Triangle& a,
                                                   const Triangle& b);
// Where a triangle crosses the other's plane (d: distances to it, p:
// projections on the line of the two planes): two points and two values;
// true when the triangle lies in the plane.
bool TrianglePlaneCrossing(const float d[3], const float p[3], const Triangle& t, Vector points[2],
                           float values[2]);

struct Segment {
  Vector start;
  Vector end;

  // Unit vector from start to end (w = 0), through the refined reciprocal root.
  Vector& Direction(Vector& out) const;
  float Length() const;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
