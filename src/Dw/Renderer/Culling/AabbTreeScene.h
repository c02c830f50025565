#pragma once

// The linear octree behind a draw layer's drawable index when the scene-tree
// switch is on. Entries sit in one table sorted by cell key so that each
// leaf's entries are contiguous; nodes come from one process-wide pool of
// 2000 shared by all scene trees. Both the pool and the table are fixed:
// a full table refuses the insertion, an empty pool refuses the split (the
// octant then stays a leaf whose run simply holds more entries).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "src/Math/Aabb.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class CullingObject;
class OcclusionCuller;
struct FrustumPlanes;

class AabbTreeScene {
 public:
  static constexpr std::int32_t kPoolNodes = 2000;
  static constexpr std::int32_t kDefaultCapacity = 2000;
  static constexpr int kOctants = 8;
  static constexpr int kMaximumLevel = 8;
  static constexpr std::size_t kBuildSplitCount = 6;
  static constexpr std::size_t kLeafSplitCount = 7;
  static constexpr std::int32_t kEmptyKey = -1;
  static constexpr std::uint32_t kRefile = 0x1;
  static constexpr std::uint32_t kRebuild = 0x2;

  struct Entry {
    CullingObject* entry;
    std::int32_t key;  // kEmptyKey: removed
    std::int32_t order;
  };

  struct Node {
    Math::AABB box;
    AabbTreeScene* owner;  // null: a free pool node
    Node* parent;
    Node* children[kOctants];
    std::int32_t leafKeys[kOctants];
    std::int32_t code;
    std::uint32_t flags;
    std::uint32_t mask;
    std::uint8_t level;
  };

  explicit AabbTreeScene(std::int32_t capacity = kDefaultCapacity);
  ~AabbTreeScene();
  AabbTreeScene(const AabbTreeScene&) = delete;
  AabbTreeScene& operator=(const AabbTreeScene&) = delete;

  // False for an inverted local box, and when the table is full even after
  // dropping removed records.
  bool Insert(CullingObject* entry);
  // Marks every live record of the entry removed; false when it had none.
  bool Remove(CullingObject* entry);
  // Per frame. Entries that moved are filed again where they now lie: the
  // cells on their way grow to hold them (within 10 % of their size), a cell
  // they no longer fit is made again around its entries, and a leaf that
  // grew to seven entries splits. The whole tree is made again only after
  // insertions or removals, when an entry leaves the root's 10 % margin, or
  // when forceRefresh is set.
  void Update(bool forceRefresh = false);
  const std::vector<CullingObject*>& Query(const Math::Matrix& viewProjection, std::uint32_t mask);
  const std::vector<CullingObject*>& QueryMask(std::uint32_t mask);
  const Math::AABB& GetBounds() const { return root_.box; }
  void ReserveResult(std::size_t n) { result_.reserve(n); }
  void SetCuller(OcclusionCuller* culler) { culler_ = culler; }
  void DrawDebug();

  std::int32_t GetCapacity() const { return capacity_; }
  std::int32_t GetCount() const { return count_; }
  std::int32_t GetNodeCount() const { return nodeCount_; }
  // Whole-tree builds and incremental re-filing passes so far.
  std::int32_t GetRebuildCount() const { return rebuildCount_; }
  std::int32_t GetRefileCount() const { return refileCount_; }
  const Node& GetRoot() const { return root_; }
  const std::vector<Entry>& GetTable() const { return table_; }

  // Runs the walk of the occlusion culler over this tree's cells.
  void CullWith(OcclusionCuller& culler, std::uint32_t mask) const;

  // Pool nodes in use by all scene trees together.
  static std::int32_t PoolNodesInUse();

 private:
  void AddEntry(std::int32_t key, CullingObject* entry);
  void RemoveEntry(std::size_t index);
  void Sort();
  void Rebuild();
  void Refile();
  void RebuildNode(Node* node, std::size_t begin, std::size_t end);
  // The table range of the entries at or below the node (table sorted).
  std::pair<std::size_t, std::size_t> RangeOf(const Node* node) const;
  std::size_t RunLength(std::int32_t leafKey) const;
  void ReleaseChildren(Node* node);
  std::int32_t FindRun(std::int32_t leafKey) const;
  void QueryNode(const Node* node, const FrustumPlanes& planes, std::uint32_t mask);
  void CullNode(const Node* node, OcclusionCuller& culler, std::uint32_t mask) const;
  void DrawNode(const Node* node) const;

  OcclusionCuller* culler_ = nullptr;
  Node root_;
  std::vector<Entry> table_;
  std::int32_t capacity_;
  std::int32_t count_ = 0;
  std::int32_t sortedCount_ = 0;
  std::int32_t nextOrder_ = 0;
  bool dirty_ = false;
  std::int32_t nodeCount_ = 0;
  std::vector<CullingObject*> result_;
  std::vector<Math::AABB> boxes_;  // scratch of the rebuild
  std::int32_t rebuildCount_ = 0;
  std::int32_t refileCount_ = 0;
  // Scratch of the re-filing pass: cells to make again, leaves filed into.
  std::vector<Node*> remake_;
  std::vector<std::pair<Node*, int>> filed_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
