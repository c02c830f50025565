#include "src/Dramo/Solver/BroadCollisionDetector.h"

#include "src/Dramo/Base/Messages.h"

namespace YORB::Ulka::Engine::Dramo::Solver {
namespace {

using RigidDynamics::BroadPhaseNode;
using RigidDynamics::BroadPhaseTree;

void Put(IndexPairBuffer& buffer, const BroadPhaseNode& a, const BroadPhaseNode& b) {
  if (buffer.remaining > 0) {
    buffer.pairs[buffer.capacity - buffer.remaining] = {a.shape, b.shape, a.bodyIndex, b.bodyIndex};
  }
  --buffer.remaining;
}

bool IsContactPair(const BroadPhaseNode& a, const BroadPhaseNode& b) {
  const bool bothSkip = (a.stateFlags & kNodeSkipPairedContacts) && (b.stateFlags & kNodeSkipPairedContacts);
  const bool overridden = (a.stateFlags & kNodeContactOverride) || (b.stateFlags & kNodeContactOverride);
  if (bothSkip && !overridden) return false;
  if (a.ignoreBits & b.ignoreBits) return false;
  if ((a.stateFlags | b.stateFlags) & kNodeNoContacts) return false;
  return ((a.shapeFlags | b.shapeFlags) & kNodeDisabled) == 0;
}

void Sort(PairBuffers& buffers, const BroadPhaseNode& leaf, const BroadPhaseNode& other) {
  if ((leaf.stateFlags | other.stateFlags) & kNodeOverlapOnly) {
    if (leaf.stateFlags & kNodeOverlapOnly) {
      Put(buffers.overlap, leaf, other);
    } else {
      Put(buffers.overlap, other, leaf);
    }
    return;
  }
  if (!IsContactPair(leaf, other)) return;
  if (leaf.kind == kKindMesh || other.kind == kKindMesh) {
    if (other.kind == kKindMesh) {
      Put(buffers.concave, leaf, other);
    } else {
      Put(buffers.concave, other, leaf);
    }
  } else if (leaf.kind >= kKindConvexFirst || other.kind >= kKindConvexFirst) {
    if (other.kind >= kKindConvexFirst) {
      Put(buffers.convex, leaf, other);
    } else {
      Put(buffers.convex, other, leaf);
    }
  } else {
    Put(buffers.primitive, leaf, other);
  }
}

}  // namespace

std::int32_t BroadCollisionDetector::SolveAABB(const BroadPhaseNode* nodes, std::int32_t firstLeaf,
                                               std::int32_t leafCount, PairBuffers& buffers,
                                               const std::uint32_t masks[kCollisionGroups]) {
  std::int32_t index = firstLeaf;
  for (std::int32_t n = 0; n < leafCount && index >= 0; ++n) {
    const BroadPhaseNode& leaf = nodes[index];
    const std::uint32_t mask = masks[leaf.group % kCollisionGroups];
    for (const BroadPhaseNode* c = BroadPhaseTree::NextLeaf(nodes, &leaf, leaf.min, leaf.max); c != nullptr;
         c = BroadPhaseTree::NextLeaf(nodes, c, leaf.min, leaf.max)) {
      if ((mask & (1u << (c->group % kCollisionGroups))) == 0 || c->bodyIndex == leaf.bodyIndex) continue;
      Sort(buffers, leaf, *c);
    }
    index = leaf.nextLeaf;
  }
  if (buffers.overlap.Lost() > 0)
    Base::Misc::PrintMessage(
        "Overlap Index-Pair Buffer Overflow!! ignored %d pairs(BroadCollisionDetector::SolveAABB)",
        buffers.overlap.Lost());
  if (buffers.concave.Lost() > 0)
    Base::Misc::PrintMessage(
        "Concave Collision Index-Pair Buffer Overflow!! ignored %d pairs(BroadCollisionDetector::SolveAABB)",
        buffers.concave.Lost());
  if (buffers.convex.Lost() > 0)
    Base::Misc::PrintMessage(
        "Convex Collision Index-Pair Buffer Overflow!! ignored %d pairs(BroadCollisionDetector::SolveAABB)",
        buffers.convex.Lost());
  if (buffers.primitive.Lost() > 0)
    Base::Misc::PrintMessage(
        "Primitive Collision Index-Pair Buffer Overflow!! ignored %d "
        "pairs(BroadCollisionDetector::SolveAABB)",
        buffers.primitive.Lost());
  return index;
}

}  // namespace YORB::Ulka::Engine::Dramo::Solver
