#pragma once

#include <cstdint>

#include "src/Dramo/RigidDynamics/QueryRecords.h"
#include "src/Dramo/RigidDynamics/Records.h"
#include "src/Dramo/Solver/ContactBuffer.h"
#include "src/Dramo/Solver/PairLists.h"
#include "src/Dramo/World/CollisionMesh.h"
#include "src/Dramo/World/RayGeometry.h"

// Contacts between a triangle mesh and a box, a sphere, a capsule or another
// mesh. The mesh is read in place through the mesh reader, restricted to the
// other shape's box (grid cells, then trees, then quantised nodes), and each
// triangle found there becomes contacts.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

// The contact of one triangle pair: the ends of the intersection segment,
// the normal against the second triangle's face and the depth.
struct TriangleContactResult {
  bool hit;
  Vector points[2];
  Vector normal;
  float depth;
};

class MeshCachedDetector {
 public:
  MeshCachedDetector(const ShapeRecord* shapes, const ShapeWorldState* states, Solver::ContactBuffer& buffer,
                     const ICollisionMeshReader* meshes)
      : shapes_(shapes), states_(states), buffer_(buffer), meshes_(meshes) {}

  // Each pair {first shape, mesh shape} of the concave list: box, sphere,
  // capsule (filtered) or mesh (not filtered) against the mesh; other kinds
  // and pairs with a negative index give nothing. Each pair's n contacts
  // get the weight 1/n.
  void Detect(const Solver::CollisionIndexPair* pairs, std::int32_t count, const AttributeFilter* filter);

  // A sphere, capsule or box (first) against a triangle mesh (second).
  void CollideShape(std::int32_t shape, std::int32_t mesh, const AttributeFilter* filter);
  // Two triangle meshes: every pair of triangles near each other.
  void CollideMeshMesh(std::int32_t a, std::int32_t b);

  // Triangle p against triangle q: the ends of their intersection segment,
  // normal -nQ, and the depth along q's normal within p up to p's edges,
  // capped by q's reach below p; `tolerance` is the first shape's (the
  // start point backs off by a quarter of it). No contact for triangles
  // that do not cross, lie in one plane or are nearly parallel (|nP . nQ| >
  // 0.9).
  static TriangleContactResult TriangleContact(const Triangle& p, const Triangle& q, float tolerance);

  // The pull walk over one mesh's local box [min, max] (a validated block):
  // `BeginGrid` takes the first item the grid cells list (false: none),
  // `NextItem` the next one (false: the walk has ended); `BeginCollection`
  // the item's first tree with a hit (false: none), `NextTriangle` the next
  // triangle (false: the item is exhausted).
  bool BeginGrid(const std::uint8_t* data, const Vector& min, const Vector& max);
  bool NextItem();
  bool BeginCollection();
  bool NextTriangle(MeshTriangle& out);

 private:
  // Every triangle of the pull walk over [min, max], into the visitor.
  void PullTriangles(MeshWalkCursor& cursor, const std::uint8_t* data, const Vector& min, const Vector& max,
                     ICollisionMeshReader::TriangleVisitor visit, void* context) const;

  void AddContact(std::int32_t a, std::int32_t b, const Vector& position, const Vector& normal, float depth,
                  std::uint16_t featureA, std::uint16_t featureB);

  const ShapeRecord* shapes_;
  const ShapeWorldState* states_;
  Solver::ContactBuffer& buffer_;
  const ICollisionMeshReader* meshes_;
  MeshWalkCursor cursor_;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
