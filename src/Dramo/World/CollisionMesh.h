#pragma once

#include <cstdint>

#include "src/Dramo/World/RayGeometry.h"

// What the world's detectors need of triangle-mesh collision data: a check
// that the block may be walked, its two summary words and a walk over the
// triangles near a box. The layout system owns the block format (grid, item
// collections, quantised trees) and provides the reader; the world walks no
// mesh whose block the reader did not pass.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// One triangle of a walk, in the mesh's local (unscaled) space.
struct MeshTriangle {
  Detail::Triangle triangle;  // vertices with w = 1
  std::uint16_t id;           // the triangle's number in the block
  std::uint16_t attribute;
};

class ICollisionMeshReader {
 public:
  // Answers false to stop the walk.
  using TriangleVisitor = bool (*)(void* context, const MeshTriangle& triangle);

  virtual ~ICollisionMeshReader() = default;
  // Whether the block is sound: every offset and count inside the block, the
  // versions known, every index in range. Nothing else is called otherwise.
  virtual bool Validate(const std::uint8_t* data) const = 0;
  // The whole-mesh filter words (A, then B).
  virtual void SummaryWords(const std::uint8_t* data, std::uint16_t& wordA, std::uint16_t& wordB) const = 0;
  // Visits every triangle whose cell and tree boxes meet [min, max] (local
  // space), each at most once, in the block's order.
  virtual void WalkTriangles(const std::uint8_t* data, const Math::Vector& min, const Math::Vector& max,
                             TriangleVisitor visit, void* context) const = 0;

  // Answers the fraction of the segment (0 at its start, 1 at its end) up to
  // which hits still matter, so the walk may pass over what lies beyond it;
  // a negative answer stops the walk.
  using RayTriangleVisitor = float (*)(void* context, const MeshTriangle& triangle);
  // Visits every triangle whose cell and tree boxes come within `margin` of
  // the segment [from, to] (local space), each at most once, nearer parts of
  // the segment before farther ones where the reader can tell. This one walks
  // the segment's box (grown by the margin) with `WalkTriangles`.
  virtual void WalkRay(const std::uint8_t* data, const Math::Vector& from, const Math::Vector& to,
                       float margin, RayTriangleVisitor visit, void* context) const;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
