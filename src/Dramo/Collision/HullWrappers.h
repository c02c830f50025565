#pragma once

#include "src/Dramo/Collision/ConvexProxy.h"
#include "src/Dramo/Collision/GjkObject.h"

// A convex hull against each convex kind. The other shape is built as a GJK
// object in the hull's own frame (smaller coordinates, so a tighter GJK
// tolerance), `GjkSolver::Penetrate` runs with the hull first, and the two
// surface points come back to the world.

namespace YORB::Ulka::Engine::Dramo::Collision::Convex {

struct HullWitness {
  Vector point[2];  // world: point[0] on the hull, point[1] on the other shape
  bool hit = false;
};

// Either hull without a vertex answers no hit.
HullWitness HullHullPenetrate(const ConvexProxy& hull, const ConvexProxy& other);
// An oriented box: its frame (rows R0-R2, position) and half extents.
HullWitness HullBoxPenetrate(const ConvexProxy& hull, const GjkTransform& box, const Vector& halfExtents);
HullWitness HullSpherePenetrate(const ConvexProxy& hull, const Vector& centre, float radius);
// The plane n.x + c = 0 (world; n of any non-zero length) as the thin slab of
// `PlaneGjkObject`, centred at the foot of the hull's origin.
HullWitness HullPlanePenetrate(const ConvexProxy& hull, const Vector& plane);
// Capsule and cylinder by their axis end points (world) and radius; the
// frame about the axis is the plane-tangent rule's.
HullWitness HullCapsulePenetrate(const ConvexProxy& hull, const Vector& end0, const Vector& end1,
                                 float radius);
HullWitness HullCylinderPenetrate(const ConvexProxy& hull, const Vector& end0, const Vector& end1,
                                  float radius);
// An ellipsoid: radii and its four world rows.
HullWitness HullEllipsePenetrate(const ConvexProxy& hull, const GjkTransform& frame, const Vector& radii);

// The frame of a segment: Y along end1 - end0 (unit; (0, 1, 0) for a point),
// X and Z completing it, origin at the midpoint; height = segment length.
GjkTransform SegmentFrame(const Vector& end0, const Vector& end1, float& height);

}  // namespace YORB::Ulka::Engine::Dramo::Collision::Convex
