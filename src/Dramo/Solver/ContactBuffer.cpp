#include "src/Dramo/Solver/ContactBuffer.h"

#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::Solver {
namespace {

constexpr float kNormalLengthMin = 0.9f;
constexpr float kNormalLengthMax = 1.1f;
constexpr float kMergeDistanceScale = 0.64f;
constexpr float kMergeNormalDot = 0.999f;

}  // namespace

PairContact* ContactBuffer::Write(const RigidDynamics::ShapeRecord* a, const RigidDynamics::ShapeRecord* b,
                                  std::int32_t bodyA, std::int32_t bodyB, const Vector& position,
                                  const Vector& normal, float depth, std::uint16_t featureA,
                                  std::uint16_t featureB) {
  if (Count() >= capacity_) return nullptr;
  PairContact* c = end_++;
  c->position = position;
  c->normal = normal;
  c->bodyA = bodyA;
  c->bodyB = bodyB;
  c->shapeA = static_cast<std::int32_t>(a - shapes_);
  c->shapeB = static_cast<std::int32_t>(b - shapes_);
  c->weight = 1.0f;
  c->depth = depth;
  c->featureA = featureA;
  c->featureB = featureB;
  return c;
}

void ContactBuffer::WeighPair() {
  const auto n = end_ - pairFirst_;
  if (n <= 0) return;
  const float weight = 1.0f / static_cast<float>(n);
  for (PairContact* c = pairFirst_; c != end_; ++c) c->weight = weight;
}

bool ContactBuffer::NormalLengthInRange(const Vector& normal) {
  const float length = Collision::Length3(normal);
  return length > kNormalLengthMin && length < kNormalLengthMax;
}

PairContact* ContactBuffer::AddMerged(const RigidDynamics::ShapeRecord* a,
                                      const RigidDynamics::ShapeRecord* b, std::int32_t bodyA,
                                      std::int32_t bodyB, const Vector& position, const Vector& normal,
                                      float depth, std::uint16_t featureA, std::uint16_t featureB) {
  const float sizeA = worldStates_[a - shapes_].tolerance;
  const float sizeB = worldStates_[b - shapes_].tolerance;
  const float limit = kMergeDistanceScale * sizeA * sizeB;
  for (PairContact* c = pairFirst_; c != end_; ++c) {
    const Vector gap = Collision::Sub(position, c->position);
    if (Collision::Dot4(gap, gap) < limit && Collision::Dot3(c->normal, normal) > kMergeNormalDot) {
      if (depth < c->depth) {
        c->position = position;
        c->normal = normal;
        c->depth = depth;
      }
      return nullptr;
    }
  }
  return Write(a, b, bodyA, bodyB, position, normal, depth, featureA, featureB);
}

}  // namespace YORB::Ulka::Engine::Dramo::Solver
