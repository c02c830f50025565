#include "src/Lay/Library/Kinds/OcclusionKind.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

std::int32_t OcclusionBaseObject::CreateOccluder(ILayoutInstanceObject* instance,
                                                 const Math::Matrix* parent) {
  if (instance == nullptr) return 0;
  Kinds::IKindDrawManager* draw = Kinds::DrawManager();
  if (draw == nullptr) return -1;
  const std::int32_t id = draw->CreateOccluder(GetOccluderModeByte() == 0);
  if (id == -1) return -1;
  Math::Vector translation, angles, scale;
  instance->GetLocalTranslation(translation);
  instance->GetLocalRotation(angles);
  instance->GetLocalScale(scale);
  // Scaled first, then turned, then moved, then placed under the parent.
  const Math::Matrix local =
      Kinds::Product(Kinds::Product(Kinds::ScalingMatrix(scale), Kinds::RotationMatrix(angles)),
                     Kinds::TranslationMatrix(translation));
  draw->SetOccluderMatrix(id, Kinds::Product(local, parent != nullptr ? *parent : Kinds::IdentityMatrix()));
  return id;
}

bool OcclusionBaseObject::BuildInstance(ILayoutInstanceObject* instance,
                                        const Math::Matrix* parentTransform) {
  auto* property = Kinds::PropertyOf<OcclusionInstanceObjectProperty>(instance);
  if (property == nullptr) return false;
  if (property->GetOccluderId() != -1) return true;
  const std::int32_t id = CreateOccluder(instance, parentTransform);
  if (id == -1) return false;
  property->SetOccluderId(id);
  return true;
}

OcclusionInstanceObjectProperty::~OcclusionInstanceObjectProperty() {
  BaseInstanceReleased();
  SetOccluderId(-1);
}

void OcclusionInstanceObjectProperty::OnParentTransformChanged(const Math::Matrix& parent,
                                                               ILayoutInstanceObject*) {
  SetParentTransform(parent);
  // The draw manager ignores -1 and ids it does not hold.
  if (Kinds::IKindDrawManager* draw = Kinds::DrawManager())
    draw->SetOccluderMatrix(id_, Kinds::InstanceWorld(GetOwner(), &parent));
}

void OcclusionInstanceObjectProperty::Release() {
  BaseInstanceReleased();
  SetOccluderId(-1);
}

bool OcclusionInstanceObjectProperty::BuildIfNeeded() {
  BaseBuild(Parent());
  return true;
}

void OcclusionInstanceObjectProperty::SetOccluderId(std::int32_t id) {
  if (Kinds::IKindDrawManager* draw = Kinds::DrawManager()) draw->ReleaseOccluder(id_);
  id_ = id;
}

bool OcclusionInstanceObjectProperty::CreateOccluderFromStoredTransform() {
  auto* base = dynamic_cast<OcclusionBaseObject*>(Base());
  if (base == nullptr) return false;
  const Math::Matrix parent = Parent();
  SetOccluderId(base->CreateOccluder(GetOwner(), &parent));
  return id_ != -1;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
