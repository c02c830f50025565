#pragma once

#include <cstdint>

#include "src/Dramo/RigidDynamics/Records.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dramo::Solver {

using Math::Vector;

struct alignas(16) PairContact {
  Vector position;
  Vector normal;
  std::int32_t bodyA;
  std::int32_t bodyB;
  std::int32_t shapeA;  // position of the shape record in the shape array
  std::int32_t shapeB;
  float weight;  // 1/n for the n contacts of one pair (set by WeighPair)
  float depth;
  std::uint16_t featureA;
  std::uint16_t featureB;
};
static_assert(sizeof(PairContact) == 64);
// The broad phase and the workers name the same 64-byte record a contact point.
using ContactPoint = PairContact;

// The buffer the contact generators write into; the memory is the caller's.
class ContactBuffer {
 public:
  ContactBuffer(const RigidDynamics::ShapeRecord* shapes, const RigidDynamics::ShapeWorldState* worldStates,
                PairContact* contacts, std::int32_t capacity)
      : shapes_(shapes),
        worldStates_(worldStates),
        first_(contacts),
        pairFirst_(contacts),
        end_(contacts),
        capacity_(capacity < 0 ? 0 : capacity) {}

  // Starts the contacts of the next pair (AddMerged looks only at those).
  void BeginPair() { pairFirst_ = end_; }
  void Clear() { pairFirst_ = end_ = first_; }
  // Gives each contact of the current pair the weight 1/n (n its count).
  void WeighPair();

  // Null when the normal's length is not strictly between 0.9 and 1.1 or the
  // buffer is full.
  PairContact* Add(const RigidDynamics::ShapeRecord* a, const RigidDynamics::ShapeRecord* b,
                   std::int32_t bodyA, std::int32_t bodyB, const Vector& position, const Vector& normal,
                   float depth, std::uint16_t featureA, std::uint16_t featureB) {
    // Squared lengths well inside the bounds need no root (the generators
    // call this for every contact).
    const float lengthSq = normal.x * normal.x + normal.y * normal.y + normal.z * normal.z;
    if (!(lengthSq > kNormalLengthSqSureMin && lengthSq < kNormalLengthSqSureMax) &&
        !NormalLengthInRange(normal))
      return nullptr;
    return Write(a, b, bodyA, bodyB, position, normal, depth, featureA, featureB);
  }
  // Merges with a near-identical contact of the current pair (keeping the
  // smaller depth) or adds without the normal check; null when merged or full.
  PairContact* AddMerged(const RigidDynamics::ShapeRecord* a, const RigidDynamics::ShapeRecord* b,
                         std::int32_t bodyA, std::int32_t bodyB, const Vector& position, const Vector& normal,
                         float depth, std::uint16_t featureA, std::uint16_t featureB);

  std::int32_t Count() const { return static_cast<std::int32_t>(end_ - first_); }
  const PairContact* Contacts() const { return first_; }

 private:
  // No rounding of the root carries a squared length in (0.8101, 1.2099)
  // to a bound of (0.9, 1.1).
  static constexpr float kNormalLengthSqSureMin = 0.8101f;
  static constexpr float kNormalLengthSqSureMax = 1.2099f;
  static bool NormalLengthInRange(const Vector& normal);
  PairContact* Write(const RigidDynamics::ShapeRecord* a, const RigidDynamics::ShapeRecord* b,
                     std::int32_t bodyA, std::int32_t bodyB, const Vector& position, const Vector& normal,
                     float depth, std::uint16_t featureA, std::uint16_t featureB);

  const RigidDynamics::ShapeRecord* shapes_;
  const RigidDynamics::ShapeWorldState* worldStates_;
  PairContact* first_;
  PairContact* pairFirst_;
  PairContact* end_;
  std::int32_t capacity_;
};

}  // namespace YORB::Ulka::Engine::Dramo::Solver
