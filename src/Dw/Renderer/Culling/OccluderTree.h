#pragma once

// An octree over the occlusion culler's occluder list, so that choosing the
// occluders of a view looks only at cells the frustum meets. The tree orders
// the list in place: every node's octants are contiguous runs of it (octant
// k holds the entries from start k up to start k + 1, the end serving as
// start 8). Nodes come from a fixed pool of 256; node 0 is the root.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

struct FrustumPlanes;
struct Occluder;

struct OccluderTreeNode {
  static constexpr int kOctants = 8;
  static constexpr std::uint16_t kNone = 0xFFFF;
  static constexpr std::uint32_t kInUse = 0x1;
  static constexpr std::uint32_t kDirty = 0x2;

  Math::Vector centre;
  Math::Vector halfExtent;
  std::uint32_t starts[kOctants];
  std::uint32_t end;
  std::uint32_t flags;
  std::uint16_t children[kOctants];
  std::uint16_t parent;

  std::uint32_t RunEnd(int octant) const { return octant + 1 < kOctants ? starts[octant + 1] : end; }
};

class OccluderTree {
 public:
  static constexpr std::uint16_t kPoolNodes = 256;
  static constexpr std::uint16_t kRoot = 0;
  // An octant splits when it holds more than five occluders, and only when
  // the largest octant (counted as at least six) holds fewer than the node.
  static constexpr std::uint32_t kLeafMaximum = 5;
  static constexpr std::uint32_t kLargestAtLeast = 6;

  // The list is the culler's; the tree reorders it during updates.
  explicit OccluderTree(std::vector<Occluder*>& list);
  OccluderTree(const OccluderTree&) = delete;
  OccluderTree& operator=(const OccluderTree&) = delete;

  // After an occluder was appended to the list.
  void Added();
  // Before the occluder at index is erased from the list.
  void Remove(std::uint32_t index);
  // Per frame: cells whose occluders moved are fitted again, and made again
  // when their boxes changed.
  void Update();
  // Indices of the list entries in cells the frustum meets, in tree order
  // (every entry while the tree waits for its update).
  void Gather(const FrustumPlanes& frustum, std::vector<std::uint32_t>& out) const;

  std::int32_t GetNodesInUse() const { return inUse_; }
  const OccluderTreeNode& GetNode(std::uint16_t index) const { return nodes_[index]; }

 private:
  void Rebuild(std::uint16_t node);
  bool Refit(std::uint16_t node);
  void UpdateNode(std::uint16_t node);
  void ReleaseChildren(std::uint16_t node);
  void RemoveFrom(std::uint16_t node, std::uint32_t index);
  std::uint16_t TakeNode();
  void GatherNode(std::uint16_t node, const FrustumPlanes& frustum, std::vector<std::uint32_t>& out) const;

  std::vector<Occluder*>& list_;
  std::vector<OccluderTreeNode> nodes_;
  std::int32_t inUse_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
