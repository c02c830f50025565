#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"

#include <algorithm>
#include <cmath>

#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Library/Kinds/BoxKinds.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

namespace {
constexpr std::uint32_t kContactFlags = 4;
constexpr std::int32_t kLastKind = 9;
}  // namespace

LayRigidBodyManipulator* GetContactOther(const LayContactEvent& event) {
  return event.other;
}

LayRigidBodyManipulator::LayRigidBodyManipulator(LayPhysicsManager* manager) : manager_(manager) {}

LayRigidBodyManipulator::~LayRigidBodyManipulator() {
  Bind(nullptr, false);
}

void LayRigidBodyManipulator::Bind(ILayRigidBody* body, bool owned) {
  if (body == body_) return;
  if (body_ != nullptr) {
    body_->SetContactHandler(nullptr, nullptr, 0);
    if (owned_ && manager_ != nullptr) manager_->DestroyBody(body_);
  }
  body_ = body;
  if (body_ != nullptr) body_->SetContactHandler(&LayRigidBodyManipulator::OnContact, this, kContactFlags);
  owned_ = owned;
}

void LayRigidBodyManipulator::Release() {
  if (references_ == 0 || --references_ != 0) return;
  Bind(nullptr, false);
  ClearCollisionListeners();
  if (manager_ != nullptr)
    manager_->ReturnManipulator(this);
  else
    delete this;
}

void LayRigidBodyManipulator::SetPosition(const Math::Vector& p) {
  if (body_ != nullptr) body_->SetPosition({p.x, p.y, p.z, 1.0f});
}

Math::Vector LayRigidBodyManipulator::GetPosition() const {
  return body_ != nullptr ? body_->GetPosition() : Math::Vector{0, 0, 0, 0};
}

void LayRigidBodyManipulator::SetRotation(const Math::Vector& q) {
  if (body_ != nullptr) body_->SetRotation(q);
}

Math::Vector LayRigidBodyManipulator::GetRotation() const {
  return body_ != nullptr ? body_->GetRotation() : Math::Vector{0, 0, 0, 1};
}

void LayRigidBodyManipulator::SetRotationEuler(const Math::Vector& angles) {
  if (body_ != nullptr) body_->SetRotationEuler(angles);
}

Math::Vector LayRigidBodyManipulator::GetRotationEuler() const {
  return body_ != nullptr ? body_->GetRotationEuler() : Math::Vector{0, 0, 0, 0};
}

void LayRigidBodyManipulator::SetRotationMatrix(const Math::Vector rows[3]) {
  if (body_ != nullptr) body_->SetRotationMatrix(rows);
}

Math::Matrix LayRigidBodyManipulator::GetRotationMatrix() const {
  Math::Matrix identity;
  identity.SetIdentity();
  return body_ != nullptr ? body_->GetRotationMatrix() : identity;
}

Math::Matrix LayRigidBodyManipulator::GetMatrix() const {
  Math::Matrix identity;
  identity.SetIdentity();
  return body_ != nullptr ? body_->GetMatrix() : identity;
}

bool LayRigidBodyManipulator::AddShape(const LayShapeDesc& desc) {
  if (body_ == nullptr || desc.kind < 0 || desc.kind > kLastKind) return false;
  LayShapeDesc shape = desc;
  switch (static_cast<ShapeKind>(desc.kind)) {
    case ShapeKind::kBox:
      for (int a = 0; a < 3; ++a) shape.values[a] = std::fabs(desc.values[a]);
      shape.values[3] = 0.0f;
      break;
    case ShapeKind::kPlane: {
      const double length =
          std::sqrt(double{desc.values[0]} * desc.values[0] + double{desc.values[1]} * desc.values[1] +
                    double{desc.values[2]} * desc.values[2]);
      if (!(length > 0.0)) return false;  // no normal to take
      for (int a = 0; a < 3; ++a) shape.values[a] = static_cast<float>(desc.values[a] / length);
      shape.values[3] = 0.0f;
      break;
    }
    case ShapeKind::kEllipse:
    case ShapeKind::kHemisphere:
    case ShapeKind::kMesh:
    case ShapeKind::kResource:
      shape.values[3] = 1.0f;
      break;
    default:
      break;
  }
  return body_->AddShape(shape);
}

void LayRigidBodyManipulator::RemoveAllShapes() {
  if (body_ != nullptr) body_->RemoveAllShapes();
}

void LayRigidBodyManipulator::SetStatusBit(std::uint16_t bit, bool on) {
  if (body_ == nullptr) return;
  const std::uint16_t status = body_->GetStatus();
  body_->SetStatus(static_cast<std::uint16_t>(on ? status | bit : status & ~bit));
}

void LayRigidBodyManipulator::SetShapeFlagBit(std::uint32_t bit, bool on) {
  if (body_ == nullptr) return;
  for (std::uint32_t i = 0; i < body_->GetShapeCount(); ++i) {
    const std::uint32_t flags = body_->GetShapeFlags(i);
    body_->SetShapeFlags(i, on ? flags | bit : flags & ~bit);
  }
}

void LayRigidBodyManipulator::SetCollisionEnable(bool enable) {
  if (body_ == nullptr) return;
  const bool enabled = (body_->GetStatus() & BodyStatus::kCollision) != 0;
  if (enable && !enabled) {
    SetStatusBit(BodyStatus::kCollision, true);
    SetShapeFlagBit(ShapeFlag::kCollision, true);
    body_->ClearActivity();
  } else if (!enable && enabled) {
    SetStatusBit(BodyStatus::kCollision, false);
    SetShapeFlagBit(ShapeFlag::kCollision, false);
  }
}

bool LayRigidBodyManipulator::IsCollisionEnable() const {
  return body_ != nullptr && (body_->GetStatus() & BodyStatus::kCollision) != 0;
}

void LayRigidBodyManipulator::SetRaycastEnable(bool enable) {
  SetShapeFlagBit(ShapeFlag::kNoRaycast, !enable);
}

void LayRigidBodyManipulator::SetQueryFlag2Enable(bool enable) {
  SetShapeFlagBit(ShapeFlag::kQuery2, !enable);
}

void LayRigidBodyManipulator::SetQueryFlag0Enable(bool enable) {
  SetStatusBit(BodyStatus::kQueryFlag0, !enable);
  SetShapeFlagBit(ShapeFlag::kQuery0, !enable);
}

bool LayRigidBodyManipulator::IsQueryFlag0Enable() const {
  return body_ != nullptr && (body_->GetStatus() & BodyStatus::kQueryFlag0) == 0;
}

void LayRigidBodyManipulator::SetCollisionGroup(std::uint32_t group) {
  if (body_ == nullptr) return;
  for (std::uint32_t i = 0; i < body_->GetShapeCount(); ++i) body_->SetShapeGroup(i, group & kGroupMask);
}

void LayRigidBodyManipulator::AddCollisionListener(ILayRigidBodyCollisionListener* listener) {
  if (listener != nullptr) listeners_.push_back(listener);
}

std::int32_t LayRigidBodyManipulator::IndexOfCollisionListener(
    const ILayRigidBodyCollisionListener* listener) const {
  if (listener == nullptr || listeners_.empty()) return 0;
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i] == listener) return static_cast<std::int32_t>(i);
  return static_cast<std::int32_t>(listeners_.size());
}

void LayRigidBodyManipulator::ClearCollisionListeners() {
  listeners_.clear();
  listeners_.shrink_to_fit();
  kindListeners_.clear();
  kindListeners_.shrink_to_fit();
  contactReports_ = false;
}

void LayRigidBodyManipulator::SetRotation(const Math::Matrix& rotation) {
  const Math::Vector rows[3] = {{rotation.m[0][0], rotation.m[0][1], rotation.m[0][2], 0.0f},
                                {rotation.m[1][0], rotation.m[1][1], rotation.m[1][2], 0.0f},
                                {rotation.m[2][0], rotation.m[2][1], rotation.m[2][2], 0.0f}};
  SetRotationMatrix(rows);
}

bool LayRigidBodyManipulator::AddShape(const Parvel::Layout::Kinds::RigidBodyShape& shape) {
  LayShapeDesc desc;
  desc.kind = static_cast<std::int32_t>(shape.kind);
  desc.margin = shape.weight;
  desc.attribute = shape.collisionMask;
  if (shape.kind == Parvel::Layout::Kinds::ShapeKind::kPhysicsData) {
    if (shape.physicsData == nullptr) return false;
    desc.resource = shape.physicsData;
    desc.values[0] = shape.scale.x;
    desc.values[1] = shape.scale.y;
    desc.values[2] = shape.scale.z;
  } else {
    desc.values[0] = shape.a;
    desc.values[1] = shape.b;
    desc.values[2] = shape.c;
  }
  return AddShape(desc);
}

void LayRigidBodyManipulator::AddCollisionListener(
    Parvel::Layout::Kinds::IKindRigidBodyCollisionListener* listener) {
  if (listener != nullptr) kindListeners_.push_back(listener);
}

void LayRigidBodyManipulator::RemoveCollisionListener(
    Parvel::Layout::Kinds::IKindRigidBodyCollisionListener* listener) {
  const auto it = std::find(kindListeners_.begin(), kindListeners_.end(), listener);
  if (it != kindListeners_.end()) kindListeners_.erase(it);
}

void LayRigidBodyManipulator::SetBodyFlag8(bool on) {
  SetStatusBit(BodyStatus::kFlag8, on);
}

bool LayRigidBodyManipulator::GetBodyFlag8() const {
  return body_ != nullptr && (body_->GetStatus() & BodyStatus::kFlag8) != 0;
}

void LayRigidBodyManipulator::SetBodyFlag9(bool on) {
  SetStatusBit(BodyStatus::kFlag9, on);
}

bool LayRigidBodyManipulator::GetBodyFlag9() const {
  return body_ != nullptr && (body_->GetStatus() & BodyStatus::kFlag9) != 0;
}

bool LayRigidBodyManipulator::HasMeshShape() const {
  return body_ != nullptr && body_->GetShapeCount() > 0 && body_->GetShapeKind(0) == ShapeKind::kMesh;
}

const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView* LayRigidBodyManipulator::GetMeshData() const {
  return HasMeshShape() ? body_->GetShapeMesh(0) : nullptr;
}

void LayRigidBodyManipulator::SetUserWord(std::uint32_t word) {
  if (body_ != nullptr) body_->SetUserWord(word);
}

std::uint32_t LayRigidBodyManipulator::GetUserWord() const {
  return body_ != nullptr ? body_->GetUserWord() : 0;
}

void LayRigidBodyManipulator::SetUserObject(Parvel::Layout::ILayoutInstanceObject* object) {
  if (body_ != nullptr) body_->SetUser(kLayoutUserType, object);
}

Parvel::Layout::ILayoutInstanceObject* LayRigidBodyManipulator::GetUserObject() const {
  return body_ != nullptr && body_->GetUserType() == kLayoutUserType ? body_->GetUserObject() : nullptr;
}

std::uint64_t LayRigidBodyManipulator::GetBodyId() const {
  return body_ != nullptr ? body_->GetId() : 0;
}

bool LayRigidBodyManipulator::IsSameBody(const LayRigidBodyManipulator* other) const {
  return other != nullptr && GetBodyId() == other->GetBodyId();
}

void LayRigidBodyManipulator::OnContact(void* user, ILayRigidBody* other, ILayRigidBody* self,
                                        std::uint32_t state) {
  (void)user;
  if (self == nullptr || self->GetUserType() != kLayoutUserType || self->GetUserObject() == nullptr) return;
  Parvel::Layout::ILayoutInstanceObjectProperty* property = self->GetUserObject()->GetInstanceProperty();
  const auto* holder = dynamic_cast<const ILayRigidBodyHolder*>(property);
  LayRigidBodyManipulator* owner = holder != nullptr ? holder->GetRigidBodyManipulator() : nullptr;
  // The layout kinds' box properties hold their body through the kinds' face.
  if (const auto* box = dynamic_cast<const Parvel::Layout::IBoxInstanceObjectProperty*>(property);
      owner == nullptr && box != nullptr)
    owner = dynamic_cast<LayRigidBodyManipulator*>(box->GetBody());
  if (owner == nullptr || owner->manager_ == nullptr) return;
  LayRigidBodyManipulator* otherHandle = owner->manager_->AcquireManipulatorFor(other, false);
  const LayContactEvent event{state, otherHandle};
  // A listener may remove itself: walk a copy.
  const std::vector<ILayRigidBodyCollisionListener*> listeners = owner->listeners_;
  for (ILayRigidBodyCollisionListener* listener : listeners) listener->OnContact(event);
  if (owner->contactReports_ && !owner->kindListeners_.empty()) {
    Parvel::Layout::Kinds::RigidBodyContact contact;
    contact.kind = state;
    contact.self = owner;
    contact.other = otherHandle;
    const std::vector<Parvel::Layout::Kinds::IKindRigidBodyCollisionListener*> kinds = owner->kindListeners_;
    for (Parvel::Layout::Kinds::IKindRigidBodyCollisionListener* listener : kinds)
      listener->OnCollision(contact);
  }
  if (otherHandle != nullptr) otherHandle->Release();
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
