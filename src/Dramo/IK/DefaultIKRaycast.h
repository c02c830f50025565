#pragma once

#include <cstdint>

#include "src/Dramo/IK/IKRaycast.h"

// The ray caster the physics system makes current at start-up: the nearest
// hit in the physics scene for collision groups 1 and 2 (mask 6), no filter.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
class PhysicsScene;
}

namespace YORB::Ulka::Engine::Dramo::Controller {

// The scene query the default ray caster needs (the physics scene's ray cast,
// or a double in tests).
class IKRayScene {
 public:
  virtual ~IKRayScene() = default;
  virtual IKDynamics::IKRayHit& Raycast(IKDynamics::IKRayHit& out, const Math::Vector ray[2],
                                        std::uint32_t groupMask, float maxDistance) const = 0;
};

// IKRayScene over the physics scene (no attribute filter).
class PhysicsSceneRays : public IKRayScene {
 public:
  explicit PhysicsSceneRays(const RigidDynamics::PhysicsScene* scene) : scene_(scene) {}
  IKDynamics::IKRayHit& Raycast(IKDynamics::IKRayHit& out, const Math::Vector ray[2], std::uint32_t groupMask,
                                float maxDistance) const override;

 private:
  const RigidDynamics::PhysicsScene* scene_;
};

class DefaultIKRaycast : public IKDynamics::IIKRaycast {
 public:
  static constexpr std::uint32_t kGroupMask = 6;
  static constexpr float kMaxLength = 1e10f;

  explicit DefaultIKRaycast(const IKRayScene* scene) : scene_(scene) {}
  IKDynamics::IKRayHit& Cast(IKDynamics::IKRayHit& out, const IKDynamics::IKRayRequester* requester,
                             const Math::Vector* origin, const Math::Vector* direction,
                             float length) override;

 private:
  const IKRayScene* scene_;
  std::int32_t groupMask_ = kGroupMask;
  std::uint8_t filterEnabled_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::Controller
