#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"
#include "src/Dramo/World/CollisionMesh.h"
#include "src/Dramo/World/LayoutMeshRayWalk.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// The mesh reader over the layout's collision mesh blocks: its validation,
// grid walk (each tree block once) and quantised chunk-tree walk, and a walk
// along a ray through the grid's cells and the chunk trees. A block's
// check covers every offset and index, so it is costly on large meshes: the
// view of a block that passed, with the ray walk's index of it, is kept with
// its holder's registration (checked again when the block moves), and the
// last few by address for the calls that name the block by its address: the
// holder's check puts its own there, so an address where another block lay
// before (freed memory used again, blocks moved) never answers with the old
// block's view or index. Safe to call from the world's worker threads.
class LayoutMeshReader final : public ICollisionMeshReader {
 public:
  static constexpr std::size_t kCachedViews = 8;

  // The block's total size is read from its header; a block whose header says
  // less than the header size is refused.
  bool Validate(const MeshHolder& mesh) const override;
  void SummaryWords(const std::uint8_t* data, std::uint16_t& wordA, std::uint16_t& wordB) const override;
  // The pull walk over the layout's grid (each tree block once) and each
  // block's chunk trees; `WalkTriangles` runs it into the visitor.
  void WalkTriangles(const std::uint8_t* data, const Math::Vector& min, const Math::Vector& max,
                     TriangleVisitor visit, void* context) const override;
  bool BeginGrid(MeshWalkCursor& cursor, const std::uint8_t* data, const Math::Vector& min,
                 const Math::Vector& max) const override;
  bool NextItem(MeshWalkCursor& cursor) const override;
  bool BeginCollection(MeshWalkCursor& cursor) const override;
  bool NextTriangle(MeshWalkCursor& cursor, MeshTriangle& out) const override;
  // Down one tree over the block's triangles, nearer boxes first, passing
  // over what lies beyond the visitor's answer (`WalkLayoutMeshRay`).
  void WalkRay(const std::uint8_t* data, const Math::Vector& from, const Math::Vector& to, float margin,
               RayTriangleVisitor visit, void* context) const override;

  // One reader for every scene.
  static const LayoutMeshReader& Instance();

 private:
  using RayIndex = std::shared_ptr<const LayoutMeshRayIndex>;
  // The view of the block at `data` (that checked there last, or the bytes
  // there checked now; empty when they fail), and, when asked, what the ray
  // walk reads of its tree blocks (kept with the view; shared, since another
  // thread may replace the entry during a walk).
  ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView ViewOf(const std::uint8_t* data,
                                                              RayIndex* index = nullptr) const;

  struct CachedView {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView view;
    RayIndex index;
  };
  using Kept = std::shared_ptr<const CachedView>;
  // The block at `data` of `size` bytes checked now: kept, or null.
  static Kept Check(const std::uint8_t* data, std::uint32_t size);
  // Makes `kept` the entry of its address (under the lock).
  void KeepLocked(const Kept& kept) const;
  // The first entry of the address `data`, or null (under the lock).
  const CachedView* FirstKeptLocked(const std::uint8_t* data) const;
  // Drops the entry of `data` (under the lock).
  void ForgetLocked(const std::uint8_t* data) const;

  mutable std::mutex mutex_;
  mutable Kept cache_[kCachedViews];
  mutable std::size_t next_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
