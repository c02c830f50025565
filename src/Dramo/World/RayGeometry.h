#pragma once

#include "src/Dramo/Collision/RayPrimitives.h"
#include "src/Dramo/Collision/SweepRoutines.h"
#include "src/Dramo/Collision/VectorOps.h"
#include "src/Math/Matrix.h"

// The geometric helpers of the world's detectors: ray against box, segment
// against triangle, sphere sweeps and closest points.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

using Math::Matrix;
using Math::Vector;

struct Triangle {
  Vector v[3];
};

// Whether the unbounded ray meets the box (origin inside counts).
bool RayIntersectsAABB(const Vector& origin, const Vector& direction, const Vector& min, const Vector& max);
// Distance from a along a-b to the triangle (both faces), -1 on a miss.
float IntersectSegmentTriangle(const Vector& a, const Vector& b, const Triangle& triangle, float tolerance);
// |b - a|^2 over x, y and z.
float SegmentLength2(const Vector& a, const Vector& b);
Vector TriangleNormal(const Triangle& triangle);
bool PointInTriangle(const Vector& p, const Triangle& triangle);
bool PointInTriangleProjected(const Vector& p, const Triangle& triangle);
// plane = (unit normal, w): n . p + w = 0 on the plane.
Vector ProjectPointOnPlane(const Vector& p, const Vector& plane);
Vector ClosestPointOnSphere(const Vector& p, const Vector& centre, float radius);
inline Vector ClosestPointOnSegment(const Vector& p, const Vector& a, const Vector& b) {
  return Collision::ClosestPointOnSegment(p, a, b);
}
Vector ClosestPointOnTriangle(const Vector& p, const Triangle& triangle);
// The closest pair between two segments (parameters clamped to [0, 1]).
inline void ClosestPointsSegmentSegment(const Vector& a0, const Vector& a1, const Vector& b0,
                                        const Vector& b1, Vector& onA, Vector& onB) {
  const Collision::SegmentPoints points = Collision::ClosestPointsSegmentSegment(a0, a1, b0, b1);
  onA = points.onFirst;
  onB = points.onSecond;
}
// The point of the oriented box (world matrix, half extents) nearest to p.
Vector ClosestPointOnOBB(const Vector& p, const Matrix& world, const Vector& halfExtents);
// Sphere (c, r) moving by v against the plane: the time t of the touch.
bool SweepSpherePlane(const Vector& plane, const Vector& c, float r, const Vector& v, float& t);
// Sphere (c, ra) moving by v against the sphere (centre, rb): the fraction.
bool SweepSphereSphere(const Vector& c, float ra, const Vector& centre, float rb, const Vector& v, float& t);
// Sphere (c, r) moving by v against the triangle: the fraction of v.
bool SweepSphereTriangle(const Triangle& triangle, const Vector& c, float r, const Vector& v,
                         float& fraction);

inline Vector Row(const Matrix& m, int i) {
  return Vector{m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]};
}
// p as a point (w = 1) and d as a direction mapped by the rows of m.
inline Vector TransformPoint(const Matrix& m, const Vector& p) {
  using namespace Collision;
  return Point(Add(Add(Add(Scale(Row(m, 0), p.x), Scale(Row(m, 1), p.y)), Scale(Row(m, 2), p.z)), Row(m, 3)));
}
inline Vector TransformDirection(const Matrix& m, const Vector& d) {
  using namespace Collision;
  return Direction(Add(Add(Scale(Row(m, 0), d.x), Scale(Row(m, 1), d.y)), Scale(Row(m, 2), d.z)));
}
// p brought into the space of the rigid matrix m (rotation rows, position).
inline Vector InverseTransformPoint(const Matrix& m, const Vector& p) {
  using namespace Collision;
  const Vector l = Sub(p, Row(m, 3));
  return Vector{Dot3(l, Row(m, 0)), Dot3(l, Row(m, 1)), Dot3(l, Row(m, 2)), 1.0f};
}
inline Vector InverseTransformDirection(const Matrix& m, const Vector& d) {
  using namespace Collision;
  return Vector{Dot3(d, Row(m, 0)), Dot3(d, Row(m, 1)), Dot3(d, Row(m, 2)), 0.0f};
}
Matrix Multiply(const Matrix& a, const Matrix& b);

// The ray carried by the rows of m: the origin as a point (o.x R0 + o.y R1 +
// o.z R2 + R3), the direction as a vector (d.x R0 + d.y R1 + d.z R2),
// normalised over x, y, z with its w lane kept; a direction that m maps to
// zero stays zero.
void TransformRayNormalized(const Matrix& m, const Vector& origin, const Vector& direction, Vector& outOrigin,
                            Vector& outDirection);
// The matrix that carries world points into a mesh's unscaled local space:
// the inverse of the rigid world matrix followed by division by the scale.
Matrix InverseScaledMatrix(const Matrix& world, const Vector& scale);

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
