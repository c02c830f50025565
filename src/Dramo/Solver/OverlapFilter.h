#pragma once

#include <cstdint>

#include "src/Dramo/RigidDynamics/Records.h"
#include "src/Dramo/Solver/PairLists.h"

namespace YORB::Ulka::Engine::Dramo::Solver {

// The exact overlap test of two shapes at their world transforms (rotation
// rows, translation row). Pairs with a convex hull or a triangle mesh, and
// two planes, never overlap.
bool ShapesOverlap(const RigidDynamics::ShapeRecord& a, const Math::Matrix& worldA,
                   const RigidDynamics::ShapeRecord& b, const Math::Matrix& worldB);

// Keeps each pair of bodies whose shapes really overlap once in out (sorted
// by the body-pair key), at most capacity entries. When the list fills while
// pairs remain, the rest are not examined and their number is reported.
// Answers the number kept.
std::int32_t FilterOverlapPairs(const RigidDynamics::ShapeRecord* shapes,
                                const RigidDynamics::ShapeWorldState* states, const CollisionIndexPair* pairs,
                                std::int32_t count, BodyPair* out, std::int32_t capacity);

}  // namespace YORB::Ulka::Engine::Dramo::Solver
