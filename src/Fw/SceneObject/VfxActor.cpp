#include "src/Fw/SceneObject/VfxActor.h"

#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

VfxActor::VfxActor(const char* name) : Vfx::SceneObject::UlkaActor(name) {}

const Math::Matrix* VfxActor::GetWorldMatrix() const {
  ModelObject* model = owner_ != nullptr ? owner_->GetModelObject() : nullptr;
  if (model == nullptr) return Vfx::SceneObject::UlkaActor::GetWorldMatrix();
  return &model->GetWorldMatrix();
}

std::int32_t VfxActor::FindJoint(const char* name) {
  if (name == nullptr || owner_ == nullptr) return 0;
  return owner_->FindJoint(name);
}

Math::Matrix* VfxActor::GetJointMatrixA(Math::Matrix* out, std::int32_t joint) {
  if (owner_ == nullptr) return Vfx::SceneObject::UlkaActor::GetJointMatrixA(out, joint);
  owner_->GetJointMatrix(*out, joint);
  return out;
}

Math::Matrix* VfxActor::GetJointWorldMatrix(Math::Matrix* out, std::int32_t joint) {
  if (owner_ == nullptr) return Vfx::SceneObject::UlkaActor::GetJointWorldMatrix(out, joint);
  owner_->GetJointWorldMatrix(*out, joint);
  return out;
}

void VfxActor::SetJointMatrixA(std::int32_t joint, const Math::Matrix& matrix) {
  if (owner_ != nullptr) owner_->SetJointMatrixRelative(joint, matrix);
}

void VfxActor::SetJointMatrixB(std::int32_t joint, const Math::Matrix& matrix) {
  if (owner_ != nullptr) owner_->SetJointMatrix(joint, matrix);
}

std::int32_t VfxActor::GetJointCount() const {
  return owner_ != nullptr ? owner_->GetJointCount() : 0;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
