#include "src/Fw/VfxActor.h"

#include "src/Fw/Actor.h"
#include "src/Fw/ModelObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

VfxActor::VfxActor(const char* name) : name_(name != nullptr ? name : "") {}

void VfxActor::GetWorldMatrix(Math::Matrix& out) const {
  ModelObject* model = owner_ != nullptr ? owner_->GetModelObject() : nullptr;
  if (model != nullptr)
    out = model->GetWorldMatrix();
  else
    out.SetIdentity();
}

std::int32_t VfxActor::FindJoint(const char* name) const {
  if (name == nullptr || owner_ == nullptr) return 0;
  return owner_->FindJoint(name);
}

Math::Matrix* VfxActor::GetJointWorldMatrix(Math::Matrix* out, std::int32_t joint) const {
  if (owner_ != nullptr)
    owner_->GetJointWorldMatrix(*out, joint);
  else
    out->SetIdentity();
  return out;
}

Math::Matrix* VfxActor::GetJointMatrix(Math::Matrix* out, std::int32_t joint) const {
  if (owner_ != nullptr)
    owner_->GetJointMatrix(*out, joint);
  else
    out->SetIdentity();
  return out;
}

void VfxActor::SetJointMatrixRelative(std::int32_t joint, const Math::Matrix& matrix) {
  if (owner_ != nullptr) owner_->SetJointMatrixRelative(joint, matrix);
}

void VfxActor::SetJointMatrix(std::int32_t joint, const Math::Matrix& matrix) {
  if (owner_ != nullptr) owner_->SetJointMatrix(joint, matrix);
}

std::int32_t VfxActor::GetJointCount() const {
  return owner_ != nullptr ? owner_->GetJointCount() : 0;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
