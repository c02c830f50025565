#pragma once

#include <cstdint>

#include "src/Dramo/RigidDynamics/BroadPhaseTree.h"
#include "src/Dramo/RigidDynamics/QueryRecords.h"
#include "src/Dramo/RigidDynamics/Records.h"
#include "src/Dramo/World/CollisionMesh.h"
#include "src/Dramo/World/StackMemory.h"

// The world's ray queries: the nearest hit of a ray, every hit of a ray in
// order of distance, and the nearest hit of a moving sphere. Built on the
// stack for one query, under the world lock.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

struct TriangleRayHit {
  Vector normal;
  std::uint16_t triangleId = kNoTriangle;
  float distance = kNoHitDistance;
};

struct SphereCastHit {
  Vector normal;
  Vector contact;
  std::uint16_t triangleId = kNoTriangle;
  float distance = kNoHitDistance;
};

// The work record of RaycastShapes: a hit and the sorted list's link.
struct RaycastWork {
  RaycastHit hit;
  RaycastWork* next;
};
static_assert(sizeof(RaycastWork) == StackMemory::kRecordBytes);

class RaycastDetector {
 public:
  static constexpr std::uint16_t kMaxHits = 64;
  static constexpr float kRayMargin = 0.001f;

  RaycastDetector(StackMemory* scratch, const ShapeRecord* shapes, const ShapeWorldState* states,
                  const BroadPhaseTree& tree, const ICollisionMeshReader* meshes)
      : scratch_(scratch), shapes_(shapes), states_(states), tree_(tree), meshes_(meshes) {}

  void Raycast(RaycastHit& result, const RaycastInput& input, std::uint32_t excludeFlags) const;
  std::uint16_t RaycastShapes(RaycastHit* out, std::uint16_t capacity, const RaycastInput& input,
                              std::uint32_t excludeFlags) const;
  void SphereCast(RaycastHit& result, const SphereCastInput& input, std::uint32_t excludeFlags) const;

  // Distance along the ray (units of the direction), < 0 for a miss, the
  // largest float for kinds without a routine. For a convex hull the entry
  // face's world normal goes to hullNormal (the reversed ray from inside).
  float RaycastPrimitive(const ShapeRecord& shape, const ShapeWorldState& state, const Vector& origin,
                         const Vector& direction, Vector* hullNormal = nullptr) const;
  // Kinds 0-6 write the surface normal at the hit point; 7 and 8 answer false.
  static bool ComputeHitNormal(const ShapeWorldState& state, const ShapeRecord& shape, const Vector& hit,
                               Vector& normal);
  // Triangle hits of a mesh along the ray; answers the nearest recorded
  // entry, -1 when none.
  std::int32_t RaycastTriangleMesh(const ShapeRecord& shape, const ShapeWorldState& state,
                                   const Vector& origin, const Vector& direction,
                                   const AttributeFilter* filter, float limit, TriangleRayHit* hits,
                                   std::int32_t capacity, bool gatherAll, bool wrap, std::int32_t& count,
                                   float tolerance) const;
  float SphereCastPrimitive(const ShapeRecord& shape, const ShapeWorldState& state, SphereCastHit& hit,
                            const Vector& origin, const Vector& direction, float radius, float travel) const;
  float SphereCastTriangleMesh(const ShapeRecord& shape, const ShapeWorldState& state, SphereCastHit& hit,
                               const Vector& origin, const Vector& direction, float radius, float travel,
                               const AttributeFilter* filter, float limit) const;
  // One shape of a sphere cast: meshes through `SphereCastTriangleMesh`,
  // every other kind through `SphereCastPrimitive`.
  float SphereCastShape(const ShapeRecord& shape, const ShapeWorldState& state, SphereCastHit& hit,
                        const Vector& origin, const Vector& direction, float radius, float travel,
                        const AttributeFilter* filter, float limit) const;

 private:
  bool IsCandidate(const ShapeRecord& shape, const RaycastInput& input, std::uint32_t excludeFlags) const;
  std::int32_t FirstRayLeaf(const Vector& origin, const Vector& direction, float margin) const;
  std::int32_t NextRayLeaf(std::int32_t leaf, const Vector& origin, const Vector& direction,
                           float margin) const;
  std::int32_t WalkFrom(std::int32_t index, const Vector& origin, const Vector& direction,
                        float margin) const;
  float RaycastShape(const ShapeRecord& shape, const ShapeWorldState& state, const Vector& origin,
                     const Vector& direction, const AttributeFilter* filter, float limit, bool& meshHit,
                     TriangleRayHit* hits, std::int32_t capacity, bool gatherAll, bool wrap,
                     std::int32_t& count, std::int32_t& resultIndex, float tolerance,
                     Vector* hullNormal) const;
  const std::uint8_t* MeshData(const ShapeRecord& shape) const;

  StackMemory* scratch_;
  const ShapeRecord* shapes_;
  const ShapeWorldState* states_;
  const BroadPhaseTree& tree_;
  const ICollisionMeshReader* meshes_;
};

// Inserts the record before the first one farther than it (equal distances
// keep their order of arrival).
void InsertHitSorted(RaycastWork*& head, RaycastWork* record);

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
