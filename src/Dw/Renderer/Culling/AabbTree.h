#pragma once

// The octree behind a draw layer's drawable index. Entries are filed by their
// world centre into the octants of nodes whose boxes hold their world boxes;
// a node is rebuilt only when its box changes by more than 10 % or a child no
// longer fits within 110 % of it, so small movements cost a refit.

#include <cstdint>
#include <vector>

#include "src/Math/Aabb.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class CullingObject;
class DrawableIndex;
struct FrustumPlanes;

class AabbTree {
 public:
  static constexpr int kOctants = 8;
  static constexpr int kMaximumLevel = 8;
  static constexpr std::size_t kSplitCount = 6;
  static constexpr std::size_t kListReserve = 7;
  static constexpr std::uint32_t kRefile = 0x1;
  static constexpr std::uint32_t kRebuild = 0x2;

  // A filed entry with its world box and flags word as of its last filing
  // or update, so that queries walk contiguous lists instead of the
  // entries' own memory (as the node masks, the copies follow the entries
  // at every update).
  struct Item {
    Math::AABB box;
    CullingObject* object;
    std::uint32_t flags;
  };

  struct Node {
    Math::AABB box;
    DrawableIndex* owner = nullptr;
    Node* parent = nullptr;
    Node* children[kOctants] = {};
    Node* block = nullptr;  // the eight children, allocated together at the first split
    std::vector<Item> lists[kOctants];
    std::int32_t level = 0;
    std::uint32_t flags = 0;
    std::uint32_t mask = 0;
  };

  AabbTree();
  ~AabbTree();
  AabbTree(const AabbTree&) = delete;
  AabbTree& operator=(const AabbTree&) = delete;

  void SetOwner(DrawableIndex* owner) { root_.owner = owner; }
  // False for an entry with an inverted local box.
  bool Insert(CullingObject* entry);
  bool Remove(CullingObject* entry);
  void Update();
  void Query(std::vector<CullingObject*>& out, const FrustumPlanes& planes, std::uint32_t mask) const;
  void Clear();
  void DrawDebug() const;
  const Node& GetRoot() const { return root_; }

  // The empty box: min +FLT_MAX, max -FLT_MAX (w 1 and -1).
  static Math::AABB EmptyBox();
  static bool IsEmpty(const Math::AABB& box);
  // The entry's local box under its world matrix, grown to hold its world centre.
  static Math::AABB EntryBox(const CullingObject* entry);
  // The local box under the world matrix only (what queries test).
  static Math::AABB QueryBox(const CullingObject* entry);
  static int Octant(const Math::AABB& nodeBox, const CullingObject* entry);
  static bool Contains(const std::vector<Item>& list, const CullingObject* entry);

 private:
  bool Insert(Node* node, const Item& item);
  static Item MakeItem(CullingObject* entry);
  static Math::AABB EntryBox(const Item& item);
  bool FitsOrGrow(Node* node, const Math::AABB& box) const;
  bool Refit(Node* node);
  bool Remove(Node* node, CullingObject* entry);
  void SplitOctant(Node* node, int o);
  void Check(Node* node);
  void Apply(Node* node);
  void Rebuild(Node* node);
  void Gather(const Node* node, std::vector<CullingObject*>& out) const;
  void ClearNode(Node* node);
  Math::AABB ContentBounds(const Node* node) const;
  void QueryNode(const Node* node, std::vector<CullingObject*>& out, const FrustumPlanes& planes,
                 std::uint32_t mask, bool inside) const;
  void DrawNode(const Node* node) const;

  Node root_;
  std::vector<CullingObject*> scratch_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
