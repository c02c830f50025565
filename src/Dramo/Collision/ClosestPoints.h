#pragma once

#include <cstdint>

#include "src/Math/Vector.h"

// Closed-form closest points on lines, boxes and triangles, the ray against a
// hull's face planes and the sphere-against-plane sweep (x, y, z used; points
// come back with w = 1).

namespace YORB::Ulka::Engine::Dramo::Collision {

using Math::Vector;

// The closest points of the lines a + s da and b + t db; when the
// determinant is at most 1e-10 (parallel or a zero direction), a and its
// projection onto the second line (b itself for a zero db).
void ClosestPointsLineLine(const Vector& a, const Vector& da, const Vector& b, const Vector& db, Vector& onA,
                           Vector& onB);

// An oriented box: three unit axes, half extents and centre.
struct OrientedBox {
  Vector axis[3];
  Vector halfExtents;
  Vector centre;
};
// The point clamped into the box in box space.
Vector ClosestPointOnBox(const Vector& p, const OrientedBox& box);

// The point of triangle a, b, c nearest p (vertex, edge and face regions); a
// degenerate triangle answers the nearest point of its edges.
Vector ClosestPointOnTriangle(const Vector& p, const Vector& a, const Vector& b, const Vector& c);

// The nearest pairs of a segment and a triangle: pair[i] = {point on the
// segment, point on the triangle}. A segment crossing the triangle inside it
// answers the crossing point (count 1). Otherwise the candidates are both end
// points with their nearest triangle points, each edge's closest points with
// the segment, and a plane crossing outside the triangle with its nearest
// triangle point; pair[0] is the nearest, pair[1] the next, and count is 2
// when their triangle points lie at least 1e-6 (squared) apart, else 1.
struct SegmentTrianglePoints {
  Vector pair[2][2];
  int count = 0;
};
SegmentTrianglePoints ClosestPointsSegmentTriangle(const Vector& p0, const Vector& p1, const Vector& a,
                                                   const Vector& b, const Vector& c);

// A point farther than the radius from segment a-b moved onto the capsule's
// surface; a point within it unchanged.
Vector PointToCapsuleSurface(const Vector& p, const Vector& a, const Vector& b, float radius);

// The entry parameter of the ray o + t d (t >= 0) into the hull whose face
// planes (n, c) hold n.x + c <= 0 inside; -1 on a miss. A ray parallel to a
// plane (|n.d| < 1e-6) misses only from outside it (n.o + c > 1e-6).
float RayHullPlanes(const Vector& origin, const Vector& direction, const Vector* planes, std::int32_t count);

// A sphere (centre, radius) moving by motion against the plane n.x + c = 0
// (unit n): the time in [0, 1] at which the sphere touches the plane from its
// side (0 when it already touches and moves further in); no hit when the
// motion runs along the plane (|n.m| < 0.0001 |m|).
bool SweepSpherePlane(const Vector& centre, float radius, const Vector& plane, const Vector& motion,
                      float* t);

}  // namespace YORB::Ulka::Engine::Dramo::Collision
