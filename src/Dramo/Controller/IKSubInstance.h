#pragma once

#include <cstdint>

#include "src/Dramo/Controller/BaseInstance.h"
#include "src/Math/Vector.h"

// What a physics instance forwards to the sub-instance of an IK entry (kind
// 7): targets and look-at limits. The IK module derives its instance from it
// and the world's physics system creates it (PhysicsSystem::CreateIKInstance).

namespace YORB::Ulka::Engine::Dramo::Controller::Misc {

class IKSubInstance : public BaseInstance {
 public:
  using BaseInstance::BaseInstance;

  virtual void SetTargetPosition(const Math::Vector& position) = 0;
  virtual void SetTargetSpeed(float speed) = 0;
  // -1 when there is none of that name.
  virtual std::int32_t FindIKObject(const char* name) const = 0;
  virtual std::int32_t FindLookAtJoint(const char* name) const = 0;
  virtual void SetLookAtLimits(std::int32_t object, const Math::Vector& degrees) = 0;
  // Eight vectors, in the order the cut data gives them.
  virtual void SetLookAtJointLimits(std::int32_t object, std::int32_t joint, const Math::Vector (&values)[8],
                                    float blendTime) = 0;
  virtual void ResetLookAtLimits(std::int32_t object) = 0;
  virtual void ResetLookAtJointLimits(std::int32_t object, std::int32_t joint, float blendTime) = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::Controller::Misc
