#pragma once

#include <cstdint>
#include <memory>

#include "src/Fw/Base/CharacterPhysics.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::Framework::Physics {
class IPhysicsDebugDraw;
}

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

class CharacterController;

// The physics-facing part of a character: a kinematic sphere or capsule body
// moved by sub-stepped collide-and-slide, kept on the ground by a downward
// ray, with a velocity and gravity.
class CharacterProxy : public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Fw.SceneObject";
  // Shape kinds.
  static constexpr std::uint32_t kNoShape = 0;
  static constexpr std::uint32_t kSphere = 1;
  static constexpr std::uint32_t kCapsule = 2;
  // Flags.
  static constexpr std::uint32_t kStickToGround = 0x01;
  static constexpr std::uint32_t kGravity = 0x02;
  static constexpr std::uint32_t kDriveActor = 0x04;
  static constexpr std::uint32_t kGrounded = 0x08;
  static constexpr std::uint32_t kRiseMode = 0x10;
  static constexpr std::uint32_t kFloorPlane = 0x20;
  // Moves go straight through the world, without the collide-and-slide path.
  static constexpr std::uint32_t kPassThrough = 0x40;
  static constexpr std::uint32_t kDefaultFlags = kGravity | kDriveActor | kGrounded | kFloorPlane;
  static constexpr float kDefaultSlopeCosine = 0.7986f;  // about 37 degrees
  static constexpr float kStepFraction = 0.1f;
  static constexpr std::int32_t kSlideDepth = 2;
  static constexpr float kRayReachFactor = 100.0f;

  // `sceneHolder` points at the world's scene pointer (may be null).
  explicit CharacterProxy(ICollisionScene* const* sceneHolder);
  virtual ~CharacterProxy();
  CharacterProxy(const CharacterProxy&) = delete;
  CharacterProxy& operator=(const CharacterProxy&) = delete;

  virtual void MoveTo(const Math::Vector& target);
  virtual void SetPosition(const Math::Vector& position);
  virtual void SnapToGround();
  virtual float GetStepLength() const { return radius_ * kStepFraction; }
  virtual void Update(float seconds);
  virtual void Move(const Math::Vector& delta, bool* groundHit);
  virtual bool SlideStep(const Math::Vector& delta, std::int32_t depth, bool* groundHit, void* reserved);
  virtual void GroundCheck(bool groundHit, bool noStepDown);

  bool CreateSphereShape(float radius, const Math::Vector& center);
  bool CreateCapsuleShape(float radius, float cylinderHeight, const Math::Vector& center);
  void SetSlopeLimit(float radians);
  float GetSlopeLimit() const;
  void ReleaseShape();
  // Draws the shape where the body is, and the normals of the last move's
  // contacts, through the physics debug drawing. Nothing without a shape.
  void DrawDebug(Framework::Physics::IPhysicsDebugDraw& renderer) const;

  const Math::Vector& GetVelocity() const { return velocity_; }
  void SetVelocity(const Math::Vector& v) { velocity_ = v; }
  std::uint32_t GetShapeKind() const { return shapeKind_; }
  IRigidBody* GetBody() const { return body_.get(); }
  ICollisionScene* GetScene() const;
  float GetRadius() const { return radius_; }
  float GetCylinderHeight() const { return height_; }
  float GetSlopeCosine() const { return slopeCosine_; }
  float GetFootHeight() const { return footHeight_; }
  std::uint32_t GetFlags() const { return flags_; }
  bool HasFlag(std::uint32_t flag) const { return (flags_ & flag) != 0; }
  void SetFlag(std::uint32_t flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  const ContactBuffer& GetContacts() const { return contacts_; }
  void SetController(CharacterController* controller) { controller_ = controller; }
  CharacterController* GetController() const { return controller_; }
  void SetUserValue(std::int32_t v) { userValue_ = v; }
  std::int32_t GetUserValue() const { return userValue_; }
  void SetFloorHeight(float h) { floorHeight_ = h; }
  float GetFloorHeight() const { return floorHeight_; }

 protected:
  std::unique_ptr<IRigidBody> NewBody();
  void Land();

  Math::Vector velocity_{0.0f, 0.0f, 0.0f, 0.0f};
  std::uint32_t shapeKind_ = kNoShape;
  ICollisionScene* const* sceneHolder_;
  std::unique_ptr<IRigidBody> body_;
  float radius_ = 0.0f;
  float height_ = 0.0f;
  float slopeCosine_ = kDefaultSlopeCosine;
  float footHeight_ = kDefaultSlopeCosine;
  std::uint32_t flags_ = kDefaultFlags;
  ContactBuffer contacts_;
  CharacterController* controller_ = nullptr;
  std::int32_t userValue_ = 0;
  float floorHeight_ = 0.0f;
  Math::Vector center_{0.0f, 0.0f, 0.0f, 0.0f};  // the shape's place in the body
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
