#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Dramo/World/PhysicsScene.h"
#include "src/Fw/Base/CharacterPhysics.h"

// The character controller's physics faces over the library: a collision
// scene over a PhysicsScene and a rigid body over a RigidBody. The
// controller numbers shape kinds 1 sphere and 2 capsule where the library
// has 1 sphere and 3 capsule; the adapter maps between them.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class RigidBody;
class Shape;

// The controller's kind of a library shape kind (kinds the controller has no
// number for answer kOtherKindBase + the library kind).
std::uint32_t ControllerShapeKind(std::uint32_t libraryKind);
inline constexpr std::uint32_t kOtherKindBase = 0x100;

class CharacterRigidBody final : public Fw::SceneObject::Controllers::IRigidBody {
 public:
  // Owns the body (deleted with the adapter, which must therefore go before
  // its scene is finalised, as every body must).
  explicit CharacterRigidBody(RigidBody* body) : body_(body) {}
  ~CharacterRigidBody() override;
  CharacterRigidBody(const CharacterRigidBody&) = delete;
  CharacterRigidBody& operator=(const CharacterRigidBody&) = delete;

  void AddSphereShape(float radius, const Math::Vector& center) override;
  void AddCapsuleShape(float radius, float cylinderHeight, const Math::Vector& center) override;
  std::int32_t GetShapeCount() const override { return static_cast<std::int32_t>(shapes_.size()); }
  std::uint32_t GetShapeKind(std::int32_t shape) const override;
  std::uint32_t GetShapeCollisionGroup(std::int32_t shape) const override;
  void SetCollisionGroup(std::uint32_t group) override;
  Math::Vector GetPosition() const override;
  void SetPosition(const Math::Vector& position) override;
  Math::Matrix GetMatrix() const override;
  float GetMargin() const override;
  // The library's contacts of the move (normals towards the body) with the
  // depth as a positive overlap.
  Fw::SceneObject::Controllers::ContactBuffer CollectContacts(const Math::Vector& motion,
                                                              std::uint32_t mask) override;
  void SetUserPointer(void* user) override { user_ = user; }
  void* GetUserPointer() const { return user_; }
  RigidBody* Body() const { return body_; }

 private:
  void Place(Shape* shape, const Math::Vector& center);

  RigidBody* body_;
  std::vector<Shape*> shapes_;  // in the order they were added
  void* user_ = nullptr;
};

class CharacterCollisionScene final : public Fw::SceneObject::Controllers::ICollisionScene {
 public:
  explicit CharacterCollisionScene(PhysicsScene& scene) : scene_(scene) {}

  Math::Vector GetGravity() const override;
  std::uint32_t GetCollisionMask(std::uint32_t group) const override;
  bool Raycast(Fw::SceneObject::Controllers::RayHit& out, const Math::Vector& origin,
               const Math::Vector& direction, std::uint32_t mask, float maxDistance) override;
  std::unique_ptr<Fw::SceneObject::Controllers::IRigidBody> CreateRigidBody() override;

 private:
  PhysicsScene& scene_;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
