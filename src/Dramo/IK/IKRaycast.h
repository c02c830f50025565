#pragma once

#include <cstdint>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/RigidDynamics/QueryRecords.h"

// The ground probe the IK kinds cast through: the physics system hands every
// IK instance its current ray caster. The requester names the calling object
// and its probe number, for ray casters that tell probes apart.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

class IKObject;
using IKRayHit = RigidDynamics::RaycastHit;

// Whether a cast answer is a hit (a miss carries the no-hit distance).
inline bool IsHit(const IKRayHit& hit) {
  return hit.distance < RigidDynamics::kNoHitDistance;
}

struct IKRayRequester {
  const IKObject* object = nullptr;
  std::int32_t probe = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics

namespace YORB::Ulka::Engine::Dramo::Controller {

// Declared here in the controller's namespace, where the world's physics
// system keeps its current ray caster; the IK kinds call it IKDynamics::IIKRaycast.
class IIKRaycast : public Base::Memory::Allocatable {
 public:
  virtual ~IIKRaycast() = default;
  virtual IKDynamics::IKRayHit& Cast(IKDynamics::IKRayHit& out, const IKDynamics::IKRayRequester* requester,
                                     const Math::Vector* origin, const Math::Vector* direction,
                                     float length) = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::Controller

namespace YORB::Ulka::Engine::Dramo::IKDynamics {
using IIKRaycast = Controller::IIKRaycast;
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
