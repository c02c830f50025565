#include "src/Dramo/Collision/HullWrappers.h"

#include <cmath>

#include "src/Dramo/Collision/GjkSolver.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::Collision::Convex {
namespace {

// `frame` expressed in the hull's frame.
GjkTransform InHullFrame(const GjkTransform& hull, const GjkTransform& frame) {
  GjkTransform out{};
  for (int i = 0; i < 3; ++i) out.row[i] = hull.ToLocalDirection(frame.row[i]);
  out.row[3] = hull.ToLocalPoint(frame.row[3]);
  return out;
}

GjkTransform TranslationFrame(const Vector& p) {
  GjkTransform t = GjkTransform::Identity();
  t.row[3] = Point(p);
  return t;
}

// Penetrate with the hull at the origin of its own frame and `other` built in
// that frame; the points are mapped back through the hull's transform.
HullWitness PenetrateInHullFrame(const ConvexProxy& hull, const GjkObject& other) {
  HullWitness result;
  if (hull.VertexCount() == 0) return result;
  ConvexProxy local = hull;
  local.SetTransform(GjkTransform::Identity());
  GjkSolver solver;
  Vector points[2];
  if (!solver.Penetrate(local, other, points)) return result;
  result.point[0] = hull.Transform().ToWorldPoint(points[0]);
  result.point[1] = hull.Transform().ToWorldPoint(points[1]);
  result.hit = true;
  return result;
}

}  // namespace

GjkTransform SegmentFrame(const Vector& end0, const Vector& end1, float& height) {
  const Vector axis = Direction(Sub(end1, end0));
  height = Length3(axis);
  const Vector y = height > 0.0f ? Scale(axis, 1.0f / height) : Make(0, 1, 0);
  const Vector aux = std::fabs(y.x) > std::fabs(y.y) ? Make(0, 1, 0) : Make(1, 0, 0);
  const Vector x = Normalize3(Cross(y, aux));
  const Vector z = Cross(x, y);
  GjkTransform t{};
  t.row[0] = x;
  t.row[1] = y;
  t.row[2] = z;
  t.row[3] = Point(Scale(Add(end0, end1), 0.5f));
  return t;
}

HullWitness HullHullPenetrate(const ConvexProxy& hull, const ConvexProxy& other) {
  if (other.VertexCount() == 0) return {};
  ConvexProxy relative = other;
  relative.SetTransform(InHullFrame(hull.Transform(), other.Transform()));
  HullWitness result = PenetrateInHullFrame(hull, relative);
  // Neither hull moves its point onto its surface, so both points are the
  // same interior point and give no direction: the other hull's point goes
  // to its nearest face plane, which makes the gap run out of that hull.
  if (!result.hit || other.PlaneCount() == 0) return result;
  const Vector q = other.Transform().ToLocalPoint(result.point[0]);
  const Vector* planes = other.Planes();
  std::int32_t best = 0;
  float bestDistance = Dot3(planes[0], q) + planes[0].w;
  for (std::int32_t i = 1; i < other.PlaneCount(); ++i) {
    const float distance = Dot3(planes[i], q) + planes[i].w;
    if (distance > bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  const Vector n = Normalize3(planes[best]);
  const float length = Length3(planes[best]);
  if (!(length > 0.0f)) return result;
  result.point[1] = other.Transform().ToWorldPoint(Point(Sub(q, Scale(n, bestDistance / length))));
  return result;
}

HullWitness HullBoxPenetrate(const ConvexProxy& hull, const GjkTransform& box, const Vector& halfExtents) {
  return PenetrateInHullFrame(hull, BoxGjkObject(InHullFrame(hull.Transform(), box), halfExtents));
}

HullWitness HullSpherePenetrate(const ConvexProxy& hull, const Vector& centre, float radius) {
  return PenetrateInHullFrame(
      hull, SphereGjkObject(TranslationFrame(hull.Transform().ToLocalPoint(centre)), radius));
}

HullWitness HullPlanePenetrate(const ConvexProxy& hull, const Vector& plane) {
  const float length = Length3(plane);
  if (!(length > 0.0f)) return {};
  const Vector n = Scale(Direction(plane), 1.0f / length);
  const float c = plane.w / length;
  // In the hull's frame the plane is n'.x + (n.T + c) = 0; its point nearest
  // the hull's origin centres the slab.
  const Vector local = hull.Transform().ToLocalDirection(n);
  const float offset = Dot3(n, hull.Transform().row[3]) + c;
  return PenetrateInHullFrame(hull, PlaneGjkObject(TranslationFrame(Scale(local, -offset)), local));
}

HullWitness HullCapsulePenetrate(const ConvexProxy& hull, const Vector& end0, const Vector& end1,
                                 float radius) {
  float height = 0.0f;
  const GjkTransform frame = SegmentFrame(end0, end1, height);
  return PenetrateInHullFrame(hull, CapsuleGjkObject(InHullFrame(hull.Transform(), frame), radius, height));
}

HullWitness HullCylinderPenetrate(const ConvexProxy& hull, const Vector& end0, const Vector& end1,
                                  float radius) {
  float height = 0.0f;
  const GjkTransform frame = SegmentFrame(end0, end1, height);
  return PenetrateInHullFrame(hull, CylinderGjkObject(InHullFrame(hull.Transform(), frame), radius, height));
}

HullWitness HullEllipsePenetrate(const ConvexProxy& hull, const GjkTransform& frame, const Vector& radii) {
  return PenetrateInHullFrame(hull, EllipseGjkObject(InHullFrame(hull.Transform(), frame), radii));
}

}  // namespace YORB::Ulka::Engine::Dramo::Collision::Convex
