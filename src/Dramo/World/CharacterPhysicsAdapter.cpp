#include "src/Dramo/World/CharacterPhysicsAdapter.h"

#include <cmath>

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"

namespace CharacterFaces = YORB::Ulka::Engine::Fw::SceneObject::Controllers;

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

std::uint32_t ControllerShapeKind(std::uint32_t libraryKind) {
  switch (libraryKind) {
    case kShapeSphere:
      return CharacterFaces::IRigidBody::kSphere;
    case kShapeCapsule:
      return CharacterFaces::IRigidBody::kCapsule;
    default:
      return kOtherKindBase + libraryKind;
  }
}

CharacterRigidBody::~CharacterRigidBody() {
  delete body_;
}

void CharacterRigidBody::Place(Shape* shape, const Math::Vector& center) {
  if (shape == nullptr) return;
  Matrix local{};
  for (int i = 0; i < 4; ++i) local.m[i][i] = 1.0f;
  local.m[3][0] = center.x;
  local.m[3][1] = center.y;
  local.m[3][2] = center.z;
  shape->SetLocalMatrix(local);
  shapes_.push_back(shape);
}

void CharacterRigidBody::AddSphereShape(float radius, const Math::Vector& center) {
  if (body_ != nullptr) Place(body_->AddSphereShape(radius), center);
}

void CharacterRigidBody::AddCapsuleShape(float radius, float cylinderHeight, const Math::Vector& center) {
  if (body_ != nullptr) Place(body_->AddCapsuleShape(radius, cylinderHeight), center);
}

std::uint32_t CharacterRigidBody::GetShapeKind(std::int32_t shape) const {
  if (shape < 0 || static_cast<std::size_t>(shape) >= shapes_.size()) return 0;
  return ControllerShapeKind(shapes_[static_cast<std::size_t>(shape)]->GetKind());
}

std::uint32_t CharacterRigidBody::GetShapeCollisionGroup(std::int32_t shape) const {
  if (shape < 0 || static_cast<std::size_t>(shape) >= shapes_.size()) return 0;
  return shapes_[static_cast<std::size_t>(shape)]->GetGroup();
}

void CharacterRigidBody::SetCollisionGroup(std::uint32_t group) {
  if (body_ != nullptr) body_->SetCollisionGroup(static_cast<std::uint8_t>(group & 31u));
}

Math::Vector CharacterRigidBody::GetPosition() const {
  return body_ != nullptr ? body_->GetPosition() : Math::Vector{0, 0, 0, 1};
}

void CharacterRigidBody::SetPosition(const Math::Vector& position) {
  if (body_ != nullptr) body_->SetPosition(position);
}

Math::Matrix CharacterRigidBody::GetMatrix() const {
  if (body_ != nullptr) return body_->GetMatrix();
  Matrix identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  return identity;
}

float CharacterRigidBody::GetMargin() const {
  return body_ != nullptr ? body_->GetMargin() : 0.0f;
}

CharacterFaces::ContactBuffer CharacterRigidBody::CollectContacts(const Math::Vector& motion,
                                                                  std::uint32_t mask) {
  auto contacts = std::make_shared<std::vector<CharacterFaces::Contact>>();
  if (body_ == nullptr) return contacts;
  ContactList list;
  body_->TestMove(list, Vector{motion.x, motion.y, motion.z, 0.0f}, CollisionMask{mask, nullptr});
  contacts->reserve(list.Count());
  for (std::uint32_t i = 0; i < list.Count(); ++i) {
    const Contact& c = list.At(i);
    CharacterFaces::Contact out;
    out.point = Math::Vector{c.position.x, c.position.y, c.position.z, 1.0f};
    out.normal = Math::Vector{c.normal.x, c.normal.y, c.normal.z, 0.0f};
    // The library signs the depth by which side of the pair the body was;
    // the controller wants the overlap.
    out.depth = std::fabs(c.depth);
    contacts->push_back(out);
  }
  list.Release();
  return contacts;
}

Math::Vector CharacterCollisionScene::GetGravity() const {
  const Vector* gravity = scene_.GetGravity();
  return gravity != nullptr ? *gravity : Math::Vector{0, 0, 0, 0};
}

std::uint32_t CharacterCollisionScene::GetCollisionMask(std::uint32_t group) const {
  std::uint32_t mask = 0;
  if (group < RigidWorld::kGroupCount) scene_.GetCollisionMask(mask, static_cast<std::uint8_t>(group));
  return mask;
}

bool CharacterCollisionScene::Raycast(CharacterFaces::RayHit& out, const Math::Vector& origin,
                                      const Math::Vector& direction, std::uint32_t mask, float maxDistance) {
  const Vector ray[2] = {Vector{origin.x, origin.y, origin.z, 1.0f},
                         Vector{direction.x, direction.y, direction.z, 0.0f}};
  RaycastHit hit{};
  scene_.Raycast(hit, ray, mask, maxDistance, nullptr);
  if (hit.shapeIndex < 0) return false;
  out.point = hit.position;
  out.distance = hit.distance;
  return true;
}

std::unique_ptr<CharacterFaces::IRigidBody> CharacterCollisionScene::CreateRigidBody() {
  RigidBody* body = scene_.CreateRigidBody();
  if (body == nullptr) return nullptr;
  return std::make_unique<CharacterRigidBody>(body);
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
