#include "Application/Scene/Model/TalmereModelObject.h"

#include "Application/Scene/Model/ITalmereEffectActorSource.h"
#include "Application/Scene/Model/ModelJoints.h"
#include "Application/Scene/Vfx/ITalmereVfxActor.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/SceneObject/Actor.h"

namespace Application::Scene::Model {

TalmereModelObject::TalmereModelObject(Actor* actor, ModelObjectContainer* container)
    : ModelObject(actor, container) {}

Vfx::ITalmereVfxActor* TalmereModelObject::FindEffectActor() const {
  Actor* actor = GetActor();
  if (actor == nullptr) return nullptr;
  if (auto* source = dynamic_cast<ITalmereEffectActorSource*>(actor)) return source->GetCurrentEffectActor();
  return dynamic_cast<Vfx::ITalmereVfxActor*>(actor->GetVfxActor());
}

void TalmereModelObject::SetModelState(std::int32_t value) {
  ModelObject::SetModelState(value);
  if (Vfx::ITalmereVfxActor* effects = FindEffectActor()) effects->SetState(value);
}

void TalmereModelObject::SetLightSet(std::uintptr_t value) {
  ModelObject::SetLightSet(value);
  if (Vfx::ITalmereVfxActor* effects = FindEffectActor())
    effects->SetLightList(reinterpret_cast<LightSet*>(value));
}

TalmereModelObject::Matrix TalmereModelObject::InstanceMatrix() const {
  Matrix out;
  const YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node = GetModelNode();
  if (node != nullptr && node->GetInstanceMatrix(out)) return out;
  // The model's matrix is built on demand; building it changes no value a
  // caller can see.
  return const_cast<TalmereModelObject*>(this)->GetWorldMatrix();
}

ModelJoints TalmereModelObject::Joints(const Matrix& instance) const {
  const YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node = GetModelNode();
  if (node == nullptr) return ModelJoints(nullptr, nullptr, instance);
  return ModelJoints(node->GetJointSkeleton(), node->GetAttachPoints(), instance);
}

std::int32_t TalmereModelObject::FindJoint(const char* name) const {
  const Matrix instance = InstanceMatrix();
  return Joints(instance).Find(name, true);
}

std::int32_t TalmereModelObject::FindJointExact(const char* name) const {
  const Matrix instance = InstanceMatrix();
  return Joints(instance).Find(name, false);
}

std::int32_t TalmereModelObject::GetJointCount() const {
  const Matrix instance = InstanceMatrix();
  return Joints(instance).GetJointCount();
}

void TalmereModelObject::GetJointMatrix(Matrix& out, std::int32_t joint) const {
  if (!HasInstance()) {
    out.SetIdentity();
    return;
  }
  const Matrix instance = InstanceMatrix();
  Joints(instance).GetLocal(out, joint);
}

void TalmereModelObject::GetJointWorldMatrix(Matrix& out, std::int32_t joint) const {
  const Matrix instance = InstanceMatrix();
  Joints(instance).GetWorld(out, joint);
}

void TalmereModelObject::GetJointMatrixRelative(Matrix& out, std::int32_t joint) const {
  if (!HasInstance()) {
    out.SetIdentity();
    return;
  }
  const Matrix instance = InstanceMatrix();
  Joints(instance).GetRelative(out, joint);
}

void TalmereModelObject::SetJointMatrix(std::int32_t joint, const Matrix& world) {
  const Matrix instance = InstanceMatrix();
  Joints(instance).SetWorld(joint, world);
}

void TalmereModelObject::SetJointMatrixRelative(std::int32_t joint, const Matrix& relative) {
  const Matrix instance = InstanceMatrix();
  Joints(instance).SetRelative(joint, relative);
}

}  // namespace Application::Scene::Model
