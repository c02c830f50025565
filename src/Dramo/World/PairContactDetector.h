#pragma once

#include <cstdint>

#include "src/Dramo/Collision/ConvexProxy.h"
#include "src/Dramo/RigidDynamics/QueryRecords.h"
#include "src/Dramo/RigidDynamics/Records.h"
#include "src/Dramo/Solver/ContactBuffer.h"
#include "src/Dramo/Solver/PairLists.h"
#include "src/Dramo/World/CollisionMesh.h"

// The narrow phase: contacts of shape pairs into a contact buffer. The
// analytic routines cover the pairs among boxes, spheres, planes and
// capsules; every other convex pair goes through the GJK; pairs with a
// triangle mesh go to the mesh detector (`MeshCachedDetector`).
//
// Unless a routine says otherwise a contact's normal points from its first
// shape towards its second and its depth is the overlap (>= 0).

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

class PairContactDetector {
 public:
  PairContactDetector(const ShapeRecord* shapes, const ShapeWorldState* states, Solver::ContactBuffer& buffer,
                      const ICollisionMeshReader* meshes)
      : shapes_(shapes), states_(states), buffer_(buffer), meshes_(meshes) {}

  // Appends one contact of shapes a and b, or drops it when its normal's
  // length is not strictly between 0.9 and 1.1 or the buffer is full.
  void AddContact(std::int32_t a, std::int32_t b, const Vector& position, const Vector& normal, float depth,
                  std::uint16_t featureA = 0, std::uint16_t featureB = 0);

  // Each pair of the broad phase's primitive list (kinds 0 to 3) and convex
  // list (second kind 4 to 7); pairs with a negative index are skipped.
  void CollidePrimitivePairs(const Solver::CollisionIndexPair* pairs, std::int32_t count);
  void CollideConvexPairs(const Solver::CollisionIndexPair* pairs, std::int32_t count);

  // The contacts of one pair of shape record indices (either order); the
  // pair routine decides which shape the contacts name first. Each of the
  // pair's n contacts gets the weight 1/n.
  void Collide(std::int32_t a, std::int32_t b, const AttributeFilter* filter);

  // The analytic routines (first shape of the lower kind).
  void CollideBoxBox(std::int32_t a, std::int32_t b);
  void CollideBoxSphere(std::int32_t box, std::int32_t sphere);
  void CollideBoxPlane(std::int32_t box, std::int32_t plane);
  void CollideBoxCapsule(std::int32_t box, std::int32_t capsule);
  void CollideSphereSphere(std::int32_t a, std::int32_t b);
  void CollideSpherePlane(std::int32_t sphere, std::int32_t plane);
  void CollideSphereCapsule(std::int32_t sphere, std::int32_t capsule);
  void CollidePlaneCapsule(std::int32_t plane, std::int32_t capsule);
  void CollideCapsuleCapsule(std::int32_t a, std::int32_t b);
  // Rim and cap points at or below the plane, each with the fixed depth 0.1.
  void CollidePlaneCylinder(std::int32_t plane, std::int32_t cylinder);
  // Any convex pair through the GJK witness points; `firstKind` lets the
  // first shape be built as another kind (a hemisphere as its ellipsoid).
  void ContactFromGjk(std::int32_t a, std::int32_t b);
  void ContactFromGjk(std::int32_t a, std::int32_t b, std::uint16_t firstKind);
  // A plane's local y = 0 plane (its plane vector not read) against an
  // ellipsoid or hemisphere, through the GJK.
  void CollidePlaneGjk(std::int32_t plane, std::int32_t other);
  // One contact from two witness points: normal from onA towards onB.
  void ContactFromWitness(std::int32_t a, std::int32_t b, const Vector& onA, const Vector& onB);
  // Any convex kind (first; a hemisphere as its full ellipsoid) against a
  // convex hull (second), through the hull wrappers.
  void CollideHull(std::int32_t other, std::int32_t hull);
  // The hull's vertices within the hull's tolerance of its deepest one, when
  // the hull reaches below the plane; normal = the plane's.
  void CollidePlaneHull(std::int32_t plane, std::int32_t hull, const Collision::Convex::ConvexProxy& proxy);

 private:
  void Dispatch(std::int32_t a, std::int32_t b, const AttributeFilter* filter);
  void ContactFromGjkObjects(std::int32_t a, std::int32_t b, const Collision::Convex::GjkObject& first,
                             const Collision::Convex::GjkObject& second);

  const ShapeRecord* shapes_;
  const ShapeWorldState* states_;
  Solver::ContactBuffer& buffer_;
  const ICollisionMeshReader* meshes_;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
