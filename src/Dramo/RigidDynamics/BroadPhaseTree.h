#pragma once

#include <cstdint>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/RigidDynamics/Records.h"

// The bounding-volume tree over the boxes of all collidable shapes, rebuilt
// from scratch each step and threaded so that box queries walk it without a
// stack: each node knows the node to visit next when its box overlaps the
// query and the node to jump to when it does not.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// One tree node (80 bytes). Leaves copy what the pair search needs from the
// shape record and its world state, each flag word with its own meaning.
struct BroadPhaseNode {
  Vector min;
  Vector max;
  std::int32_t left;      // -1 none
  std::int32_t right;     // -1 none
  std::int32_t shape;     // leaves: shape record index; inner nodes: -1
  std::int32_t parent;    // -1 at the root
  std::int32_t next;      // visited after this node when its box overlaps the query
  std::int32_t escape;    // visited when its box misses the query; -1 ends the walk
  std::int32_t nextLeaf;  // next leaf in visiting order, -1 after the last
  std::int32_t bodyIndex;
  std::uint16_t stateFlags;  // the body flags its world state copied (BodyFlag)
  std::uint16_t shapeFlags;  // the shape record's flags (ShapeFlag; bit 0: ignored)
  std::uint16_t kind;
  std::uint16_t leafMark;  // 1 once threading has visited the leaf; says nothing about pairs
  std::uint8_t group;
  std::uint8_t reserved;
  std::uint16_t ignoreBits;  // pair-exclusion bits: 0 for every leaf the tree builds
  std::int32_t extra;
};
static_assert(sizeof(BroadPhaseNode) == 80);

class BroadPhaseTree {
 public:
  static constexpr std::size_t kInitialNodes = 2048;
  static constexpr std::size_t kInitialCentroids = 1024;
  static constexpr std::size_t kInitialStack = 128;

  BroadPhaseTree() = default;
  BroadPhaseTree(const BroadPhaseTree&) = delete;
  BroadPhaseTree& operator=(const BroadPhaseTree&) = delete;

  void Initialize();
  // Rebuilds the tree over records[0 .. count - 1] whose flags carry
  // kShapeCollidable and whose boxes are finite. A shape with
  // kShapeWidenedBox enters with its box grown by 3 (the stored box is kept).
  void Build(const ShapeRecord* records, const ShapeWorldState* states, std::int32_t count);
  // Links every node for the stackless walk; no subtree is ever left out.
  void Thread();

  static void InitLeaf(BroadPhaseNode& node, std::int32_t shape, std::int32_t parent,
                       const ShapeRecord& record, const ShapeWorldState& state, const Vector& min,
                       const Vector& max);
  static void CopyNode(BroadPhaseNode& to, const BroadPhaseNode& from) { to = from; }

  // The first leaf whose box overlaps [min, max] (touching counts), null when none.
  const BroadPhaseNode* FirstLeaf(const Vector& min, const Vector& max) const {
    return FirstLeaf(nodes_.Begin(), root_, min, max);
  }
  // The next such leaf after previous, null at the end.
  const BroadPhaseNode* NextLeaf(const BroadPhaseNode* previous, const Vector& min, const Vector& max) const {
    return NextLeaf(nodes_.Begin(), previous, min, max);
  }

  // The same walk over any threaded node array.
  static const BroadPhaseNode* FirstLeaf(const BroadPhaseNode* nodes, std::int32_t root, const Vector& min,
                                         const Vector& max);
  static const BroadPhaseNode* NextLeaf(const BroadPhaseNode* nodes, const BroadPhaseNode* previous,
                                        const Vector& min, const Vector& max);
  // Threads the nodes under root with the given work stack (grown as
  // needed); answers the first leaf in visiting order, -1 for none.
  static std::int32_t ThreadNodes(BroadPhaseNode* nodes, std::int32_t root,
                                  Base::BaseArray<std::int32_t>& stack);

  const BroadPhaseNode* Nodes() const { return nodes_.Begin(); }
  std::int32_t NodeCount() const { return static_cast<std::int32_t>(nodes_.Size()); }
  std::int32_t Root() const { return root_; }
  std::int32_t FirstLeafIndex() const { return firstLeaf_; }
  std::int32_t LeafCount() const { return static_cast<std::int32_t>(leafShapes_.Size()); }
  const std::int32_t* LeafShapes() const { return leafShapes_.Begin(); }

 private:
  // A node still to build: shapes leafShapes[first .. first + count - 1];
  // asRight: the new node is parent's right child (else its left one).
  struct Task {
    std::int32_t parent;
    std::int32_t first;
    std::int32_t count;
    std::int32_t asRight;
  };

  std::int32_t NewNode();
  // Builds the subtree over leafShapes[first .. first + count - 1] below
  // parent, in pre-order from an explicit work list (no recursion, so that
  // degenerate splits cannot exhaust the call stack); answers its node index.
  std::int32_t BuildNode(std::int32_t parent, std::int32_t first, std::int32_t count);
  static std::int32_t Walk(const BroadPhaseNode* nodes, std::int32_t from, const Vector& min,
                           const Vector& max);

  Base::BaseArray<BroadPhaseNode> nodes_;
  Base::BaseArray<std::int32_t> leafShapes_;
  Base::BaseArray<Vector> centroids_;  // per record index: min + max of its tree box
  Base::BaseArray<Vector> leafMin_;    // per record index: its tree box
  Base::BaseArray<Vector> leafMax_;
  Base::BaseArray<Task> tasks_;
  Base::BaseArray<std::int32_t> stack_;
  std::int32_t root_ = -1;
  std::int32_t firstLeaf_ = -1;
  std::int32_t nextNode_ = 0;
  std::int32_t lastLeafCount_ = -1;
  const ShapeRecord* shapeRecords_ = nullptr;
  const ShapeWorldState* worldStates_ = nullptr;
};

// The name the solver uses for the rebuild.
inline void RebuildShapeTree(BroadPhaseTree& tree, const ShapeRecord* records, const ShapeWorldState* states,
                             std::int32_t count) {
  tree.Build(records, states, count);
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
