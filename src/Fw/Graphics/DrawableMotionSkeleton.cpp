#include "src/Fw/Graphics/DrawableMotionSkeleton.h"

#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/Skeleton.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

std::vector<Dw::SceneGraph::IAttributeAccessor*> DrawableMotionSkeleton::GetJoints() {
  std::vector<Dw::SceneGraph::IAttributeAccessor*> joints;
  const Dw::SceneGraph::Skeleton* skeleton = drawable_.GetSkeleton();
  if (skeleton == nullptr) return joints;
  joints.reserve(skeleton->GetJointCount());
  for (int i = 0; i < skeleton->GetJointCount(); ++i) joints.push_back(skeleton->GetJoint(i));
  return joints;
}

std::uint16_t DrawableMotionSkeleton::GetJointCount() const {
  const Dw::SceneGraph::Skeleton* skeleton = drawable_.GetSkeleton();
  return skeleton != nullptr ? skeleton->GetJointCount() : 0;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
