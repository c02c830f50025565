#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "src/Dramo/RigidDynamics/MeshHolder.h"
#include "src/Dramo/World/RayGeometry.h"

// What the world's detectors need of triangle-mesh collision data: a check
// that the block may be walked, its two summary words and a walk over the
// triangles near a box, pulled one triangle at a time (items of the grid,
// then each item's trees) or pushed into a visitor. The layout system owns the block format (grid, item
// collections, quantised trees) and provides the reader; the world walks no
// mesh whose block the reader did not pass.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// One triangle of a walk, in the mesh's local (unscaled) space.
struct MeshTriangle {
  Detail::Triangle triangle;  // vertices with w = 1
  std::uint16_t id;           // the triangle's number in the block
  std::uint16_t attribute;
};

// The state of one pull walk over a mesh block near a box. The reader that
// begins the walk keeps its own state in the cursor's storage; the cursor
// stays where it is while the walk runs (the state may point into itself).
class MeshWalkCursor {
 public:
  static constexpr std::size_t kStateBytes = 512;

  MeshWalkCursor() = default;
  MeshWalkCursor(const MeshWalkCursor&) = delete;
  MeshWalkCursor& operator=(const MeshWalkCursor&) = delete;

  // The reader's state, made anew by `Start`.
  template <class T>
  T& Start() {
    static_assert(sizeof(T) <= kStateBytes && alignof(T) <= kStateAlignment &&
                  std::is_trivially_destructible_v<T>);
    return *new (state_) T{};
  }
  template <class T>
  T& State() {
    return *std::launder(reinterpret_cast<T*>(state_));
  }

  // For readers without a cursor of their own: the triangles of the walk
  // gathered by `WalkTriangles`, handed out in order.
  std::vector<MeshTriangle> gathered;
  std::size_t next = 0;

 private:
  static constexpr std::size_t kStateAlignment = 16;
  alignas(kStateAlignment) std::uint8_t state_[kStateBytes];
};

class ICollisionMeshReader {
 public:
  // Answers false to stop the walk.
  using TriangleVisitor = bool (*)(void* context, const MeshTriangle& triangle);

  virtual ~ICollisionMeshReader() = default;
  // Whether the holder's block is sound: every offset and count inside the
  // block, the versions known, every index in range. Nothing else is called
  // otherwise. The other calls take the block's present address
  // (`mesh.Data()`) and answer for the block last checked there: an address
  // is no name for a block (memory freed and used again, blocks moved), so
  // each query checks its holder first.
  virtual bool Validate(const MeshHolder& mesh) const = 0;
  // The whole-mesh filter words (A, then B).
  virtual void SummaryWords(const std::uint8_t* data, std::uint16_t& wordA, std::uint16_t& wordB) const = 0;
  // Visits every triangle whose cell and tree boxes meet [min, max] (local
  // space), each at most once, in the block's order.
  virtual void WalkTriangles(const std::uint8_t* data, const Math::Vector& min, const Math::Vector& max,
                             TriangleVisitor visit, void* context) const = 0;

  // The pull walk, in the block's order. `BeginGrid` starts a walk over the
  // items (tree collections) listed by the cells [min, max] meets and takes
  // the first (false: none); `NextItem` takes the next one (false: the walk
  // has ended). `BeginCollection` starts on the current item's first tree
  // whose box meets the query box (false: none); `NextTriangle` answers the
  // item's next triangle in a node that meets the query box, false when the
  // item is exhausted. Each triangle comes at most once per walk. These
  // gather the triangles of `WalkTriangles` as one item.
  virtual bool BeginGrid(MeshWalkCursor& cursor, const std::uint8_t* data, const Math::Vector& min,
                         const Math::Vector& max) const;
  virtual bool NextItem(MeshWalkCursor& cursor) const;
  virtual bool BeginCollection(MeshWalkCursor& cursor) const;
  virtual bool NextTriangle(MeshWalkCursor& cursor, MeshTriangle& out) const;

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
