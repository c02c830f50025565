#include "src/Lay/Library/Kinds/BoxKinds.h"

#include <algorithm>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {

Math::Vector LocalScaleOf(const ILayoutInstanceObject* instance) {
  Math::Vector scale;
  instance->GetLocalScale(scale);
  return scale;
}

// The parent's row lengths (its scale per axis), never 0 so that dividing by them is safe.
Math::Vector ParentRowLengths(const Math::Matrix& parent) {
  float lengths[3];
  for (int r = 0; r < 3; ++r) {
    const double length = Kinds::RowLength(parent, r);
    lengths[r] = length > 0.0 ? static_cast<float>(length) : 1.0f;
  }
  return {lengths[0], lengths[1], lengths[2], 1.0f};
}

Math::Matrix DivideRows(const Math::Matrix& m, const Math::Vector& lengths) {
  Math::Matrix out = m;
  const float l[3] = {lengths.x, lengths.y, lengths.z};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] /= l[r];
  return out;
}

struct BoxBuild {
  std::uint8_t shapeType;
  std::uint16_t mask;
  bool collision;  // collision box: parent-scaled size, own group, response on
  std::uint32_t group;
};

// Creates, shapes, places and configures the body and gives it to the property.
template <class Property>
bool BuildBoxBody(const BoxBuild& build, ILayoutInstanceObject* instance,
                  const Math::Matrix* parentTransform) {
  if (instance == nullptr) return false;
  Kinds::IKindPhysicsManager* physics = Kinds::PhysicsManager();
  Kinds::IKindRigidBody* body = physics != nullptr ? physics->CreateRigidBody() : nullptr;
  if (body == nullptr) return false;
  const Math::Matrix parent = parentTransform != nullptr ? *parentTransform : Kinds::IdentityMatrix();
  const Math::Vector scale = LocalScaleOf(instance);
  const Math::Vector lengths = ParentRowLengths(parent);
  Math::Vector size = scale;
  if (build.collision)
    size = {static_cast<float>(Kinds::RowLength(parent, 0) * scale.x),
            static_cast<float>(Kinds::RowLength(parent, 1) * scale.y),
            static_cast<float>(Kinds::RowLength(parent, 2) * scale.z), 1.0f};
  Kinds::RigidBodyShape shape;
  if (!BoxShapeOf(build.shapeType, size, shape)) {
    body->Release();
    return false;
  }
  shape.collisionMask = build.mask;
  body->AddShape(shape);
  const Math::Vector offset = BoxBottomFitOffset(build.shapeType, scale);
  Math::Vector angles, translation;
  instance->GetLocalRotation(angles);
  instance->GetLocalTranslation(translation);
  Math::Matrix pose = Kinds::Product(
      Kinds::Product(Kinds::Product(Kinds::TranslationMatrix(offset), Kinds::RotationMatrix(angles)),
                     Kinds::TranslationMatrix(translation)),
      parent);
  body->SetPosition(Kinds::TranslationRow(pose));
  if (build.collision) pose = DivideRows(pose, lengths);
  body->SetRotation(Kinds::WithoutTranslation(pose));
  body->SetOptionA(1);
  body->SetCollisionGroup(build.group);
  body->SetCollisionResponse(build.collision);
  body->SetUserData(instance);
  if (!build.collision) body->SetContactReports(true);
  Property* property = Kinds::PropertyOf<Property>(instance);
  if (property != nullptr) {
    property->SetRigidBody(body);
    property->SetBottomFitOffset(offset);
  }
  body->Release();
  return property != nullptr;
}

}  // namespace

bool BoxShapeOf(std::uint8_t shapeType, const Math::Vector& size, Kinds::RigidBodyShape& out) {
  out = Kinds::RigidBodyShape{};
  switch (shapeType) {
    case 0:
      out = {Kinds::ShapeKind::kBox, Kinds::kLayoutShapeWeight, 0, 0.5f * size.x, 0.5f * size.y,
             0.5f * size.z};
      break;
    case 1:
      out = {Kinds::ShapeKind::kSphere, Kinds::kLayoutShapeWeight, 0, 0.5f * size.x, 1.0f, 0.0f};
      break;
    case 2:
      out = {Kinds::ShapeKind::kCapsule, Kinds::kLayoutShapeWeight, 0, 0.5f * size.x, size.y, 0.0f};
      break;
    case 3:
      out = {Kinds::ShapeKind::kBox, Kinds::kLayoutShapeWeight, 0, 0.5f * size.x, 0.5f * size.y,
             0.005f * size.z};
      break;
    case 4:
      out = {Kinds::ShapeKind::kCylinder, Kinds::kLayoutShapeWeight, 0, 0.5f * size.x, size.y, 0.5f * size.z};
      break;
    default:
      return false;
  }
  return true;
}

Math::Vector BoxBottomFitOffset(std::uint8_t shapeType, const Math::Vector& instanceScale) {
  const float raise = shapeType == 1 ? 0.5f * instanceScale.x : 0.5f * instanceScale.y;
  return {0.0f, raise, 0.0f, 1.0f};
}

template <std::uint32_t kKindType>
void BoxInstancePropertyBase<kKindType>::PoseBody(const Math::Matrix& parent, bool divideByParentScale) {
  const ILayoutInstanceObject* owner = this->GetOwner();
  if (body_ == nullptr || owner == nullptr) return;
  Math::Matrix rotationTranslation;
  owner->GetLocalRotationTranslationMatrix(rotationTranslation);
  Math::Matrix pose =
      Kinds::Product(Kinds::Product(Kinds::TranslationMatrix(offset_), rotationTranslation), parent);
  body_->SetPosition(Kinds::TranslationRow(pose));
  if (divideByParentScale) pose = DivideRows(pose, ParentRowLengths(parent));
  body_->SetRotation(Kinds::WithoutTranslation(pose));
}

template class BoxInstancePropertyBase<8>;
template class BoxInstancePropertyBase<9>;
template class BoxInstancePropertyBase<13>;

bool CollisionBoxBaseObject::CreateRigidBody(ILayoutInstanceObject* instance, const Math::Matrix* parent) {
  return BuildBoxBody<CollisionBoxInstanceObjectProperty>(
      {GetShapeType(), GetCollisionMask(), true, GetCollisionGroup()}, instance, parent);
}

bool CollisionBoxBaseObject::BuildInstance(ILayoutInstanceObject* instance,
                                           const Math::Matrix* parentTransform) {
  auto* property = Kinds::PropertyOf<CollisionBoxInstanceObjectProperty>(instance);
  if (property != nullptr && property->HasTypeObject()) return true;
  if (!CreateRigidBody(instance, parentTransform)) return false;
  if (property != nullptr && property->GetBody() != nullptr)
    property->GetBody()->SetEnabled(property->IsRigidBodyEnabled());
  return true;
}

void CollisionBoxInstanceObjectProperty::OnParentTransformChanged(const Math::Matrix& parent,
                                                                  ILayoutInstanceObject*) {
  SetParentTransform(parent);
  PoseBody(parent, true);
}

bool CollisionBoxInstanceObjectProperty::RebuildRigidBody() {
  auto* base = dynamic_cast<CollisionBoxBaseObject*>(Base());
  const Math::Matrix parent = Parent();
  return base != nullptr && base->CreateRigidBody(GetOwner(), &parent) && body_ != nullptr;
}

bool TriggerBoxBaseObject::CreateRigidBody(ILayoutInstanceObject* instance, const Math::Matrix* parent) {
  return BuildBoxBody<TriggerBoxInstanceObjectProperty>(
      {GetShapeType(), GetCollisionMask(), false, BoxRecord::kTriggerCollisionGroup}, instance, parent);
}

bool TriggerBoxBaseObject::BuildInstance(ILayoutInstanceObject* instance,
                                         const Math::Matrix* parentTransform) {
  auto* property = Kinds::PropertyOf<TriggerBoxInstanceObjectProperty>(instance);
  if (property != nullptr && property->HasTypeObject()) return true;
  if (!CreateRigidBody(instance, parentTransform)) return false;
  if (property != nullptr && property->GetBody() != nullptr)
    property->GetBody()->SetEnabled(property->IsRigidBodyEnabled());
  return true;
}

void TriggerBoxBaseObject::DumpDebugInfo(Common::DebugLines& lines) {
  LayoutBaseObjectCore::DumpDebugInfo(lines);
  Common::AppendLine(lines, "TrigBox Type: %u", static_cast<unsigned>(GetShapeType()));
}

TriggerBoxInstanceObjectProperty::~TriggerBoxInstanceObjectProperty() {
  ClearEventListeners();
  BaseInstanceReleased();
  DropBody();
  history_.clear();
}

void TriggerBoxInstanceObjectProperty::OnBodyChanged(Kinds::IKindRigidBody* old,
                                                     Kinds::IKindRigidBody* body) {
  if (old != nullptr) old->RemoveCollisionListener(&listener_);
  if (body != nullptr) body->AddCollisionListener(&listener_);
}

void TriggerBoxInstanceObjectProperty::OnParentTransformChanged(const Math::Matrix& parent,
                                                                ILayoutInstanceObject*) {
  SetParentTransform(parent);
  PoseBody(parent, false);
}

bool TriggerBoxInstanceObjectProperty::RebuildRigidBody() {
  auto* base = dynamic_cast<TriggerBoxBaseObject*>(Base());
  const Math::Matrix parent = Parent();
  return base != nullptr && base->CreateRigidBody(GetOwner(), &parent) && body_ != nullptr;
}

bool TriggerBoxInstanceObjectProperty::IsOnFrontSide(const Math::Vector& point) const {
  if (body_ == nullptr) return false;
  Math::Matrix world, inverse;
  body_->GetWorldMatrix(world);
  world.InverseAffine(inverse);
  Math::Vector local;
  inverse.TransformPoint(local, point);
  return local.z >= 0.0f;
}

void TriggerBoxInstanceObjectProperty::AddEventListener(ITriggerBoxEventListener* listener) {
  if (listener != nullptr) events_.push_back(listener);
}

void TriggerBoxInstanceObjectProperty::RemoveEventListener(ITriggerBoxEventListener* listener) {
  const auto found = std::find(events_.begin(), events_.end(), listener);
  if (found == events_.end()) return;
  *found = events_.back();
  events_.pop_back();
}

bool TriggerBoxInstanceObjectProperty::Crosses() const {
  const auto* base = dynamic_cast<const TriggerBoxBaseObject*>(Base());
  return base != nullptr && base->ReportsCrossings();
}

void TriggerBoxInstanceObjectProperty::OnCollision(const Kinds::RigidBodyContact& contact) {
  const std::uint32_t kind = contact.kind <= 2 ? contact.kind : 0;
  Kinds::IKindRigidBody* other = contact.other;
  if (other == nullptr) return;
  ILayoutInstanceObject* owner = GetOwner();
  const bool otherEnabled = other->IsEnabled();
  // Listeners may remove themselves while they are told: iterate over a copy.
  const std::vector<ITriggerBoxEventListener*> listeners = events_;
  if (otherEnabled)
    for (ITriggerBoxEventListener* listener : listeners) listener->OnTriggerContact(kind, {other, owner});
  if (!Crosses()) return;
  const std::uint64_t id = other->GetBodyId();
  auto entry = std::find_if(history_.begin(), history_.end(),
                            [id](const _RBodyPositionHistoryData_& h) { return h.otherId == id; });
  if (kind == 2) {
    if (entry != history_.end()) {
      *entry = history_.back();
      history_.pop_back();
    }
    return;
  }
  Math::Matrix otherWorld;
  other->GetWorldMatrix(otherWorld);
  const Math::Vector position = Kinds::TranslationRow(otherWorld);
  if (entry != history_.end()) {
    entry->previous = entry->current;
    entry->current = position;
  } else {
    history_.push_back({position, position, id});
    entry = history_.end() - 1;
  }
  const bool now = IsOnFrontSide(entry->current);
  if (otherEnabled && now != IsOnFrontSide(entry->previous))
    for (ITriggerBoxEventListener* listener : listeners)
      listener->OnTriggerCrossing({other, owner, now ? 1u : 0u});
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
