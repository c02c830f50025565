#pragma once

#include <cstdint>

#include "src/Dramo/RigidDynamics/BroadPhaseTree.h"
#include "src/Dramo/Solver/PairLists.h"

namespace YORB::Ulka::Engine::Dramo::Solver {

// The node flags the pair search reads (the body flags the leaf copied).
inline constexpr std::uint16_t kNodeContactOverride = 0x100;  // lifts the 0x2000 rule
inline constexpr std::uint16_t kNodeOverlapOnly = 0x200;
inline constexpr std::uint16_t kNodeSkipPairedContacts = 0x2000;  // both carry it: no contact pair
inline constexpr std::uint16_t kNodeNoContacts = 0x4000;
inline constexpr std::uint16_t kNodeDisabled = 0x1;   // in shapeFlags
inline constexpr std::uint16_t kKindConvexFirst = 4;  // kinds from here on go to the GJK buffer
inline constexpr std::uint16_t kKindMesh = 8;
inline constexpr int kCollisionGroups = 32;

// A pair buffer: the caller's memory and capacity; `remaining` goes below
// zero by one for every pair that did not fit.
struct IndexPairBuffer {
  CollisionIndexPair* pairs;
  std::int32_t capacity;
  std::int32_t remaining;

  std::int32_t Count() const { return remaining < 0 ? capacity : capacity - remaining; }
  std::int32_t Lost() const { return remaining < 0 ? -remaining : 0; }
};

struct PairBuffers {
  IndexPairBuffer primitive;
  IndexPairBuffer convex;
  IndexPairBuffer concave;
  IndexPairBuffer overlap;
};

class BroadCollisionDetector {
 public:
  // Sorts every candidate pair of leafCount leaves (from firstLeaf along the
  // leaf list) into the four buffers, each pair once from its earlier leaf.
  // Prints the pairs each overflowing buffer lost. Answers the leaf after the
  // last one walked (-1 at the end).
  static std::int32_t SolveAABB(const RigidDynamics::BroadPhaseNode* nodes, std::int32_t firstLeaf,
                                std::int32_t leafCount, PairBuffers& buffers,
                                const std::uint32_t masks[kCollisionGroups]);
};

}  // namespace YORB::Ulka::Engine::Dramo::Solver
