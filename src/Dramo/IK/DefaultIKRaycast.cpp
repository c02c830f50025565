#include "src/Dramo/IK/DefaultIKRaycast.h"

#include <algorithm>

#include "src/Dramo/World/PhysicsScene.h"

namespace YORB::Ulka::Engine::Dramo::Controller {

IKDynamics::IKRayHit& PhysicsSceneRays::Raycast(IKDynamics::IKRayHit& out, const Math::Vector ray[2],
                                                std::uint32_t groupMask, float maxDistance) const {
  if (scene_ == nullptr) {
    out = RigidDynamics::NoHit(RigidDynamics::RaycastInput{});
    return out;
  }
  return scene_->Raycast(out, ray, groupMask, maxDistance, nullptr);
}

IKDynamics::IKRayHit& DefaultIKRaycast::Cast(IKDynamics::IKRayHit& out,
                                             const IKDynamics::IKRayRequester* /*requester*/,
                                             const Math::Vector* origin, const Math::Vector* direction,
                                             float length) {
  const Math::Vector ray[2] = {{origin->x, origin->y, origin->z, 1.0f},
                               {direction->x, direction->y, direction->z, 0.0f}};
  if (scene_ == nullptr) {
    RigidDynamics::RaycastInput none{};
    none.rayDirection = ray[1];
    out = RigidDynamics::NoHit(none);
    return out;
  }
  (void)filterEnabled_;  // no filter is ever given
  return scene_->Raycast(out, ray, static_cast<std::uint32_t>(groupMask_), std::min(length, kMaxLength));
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller
