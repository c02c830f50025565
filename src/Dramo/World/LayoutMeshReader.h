#pragma once

#include <cstdint>
#include <mutex>

#include "src/Dramo/World/CollisionMesh.h"
#include "src/Lay/Default/External/CollisionMesh/CollisionMeshValidate.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// The mesh reader over the layout's collision mesh blocks: its validation,
// grid walk (each tree block once) and quantised chunk-tree walk. A block's
// check covers every offset and index, so it is costly on large meshes: the
// views of the blocks that passed are kept, keyed by address and total size,
// and checked again only when either changes. Safe to call from the world's
// worker threads.
class LayoutMeshReader final : public ICollisionMeshReader {
 public:
  static constexpr std::size_t kCachedViews = 8;

  // The block's total size is read from its header; a block whose header says
  // less than the header size is refused.
  bool Validate(const std::uint8_t* data) const override;
  void SummaryWords(const std::uint8_t* data, std::uint16_t& wordA, std::uint16_t& wordB) const override;
  void WalkTriangles(const std::uint8_t* data, const Math::Vector& min, const Math::Vector& max,
                     TriangleVisitor visit, void* context) const override;

  // One reader for every scene.
  static const LayoutMeshReader& Instance();

 private:
  // The view of a block that passed, or an empty one.
  Lay::Default::External::CollisionMesh::MeshView ViewOf(const std::uint8_t* data) const;

  struct CachedView {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    Lay::Default::External::CollisionMesh::MeshView view;
  };
  mutable std::mutex mutex_;
  mutable CachedView cache_[kCachedViews];
  mutable std::size_t next_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
