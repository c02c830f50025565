#pragma once

// What the character controller needs of the physics library: a scene with
// gravity, collision masks and ray casts, and a rigid body that can say which
// contacts a move would make. The physics library implements these faces;
// until it does, the tests stand in for them.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

// One contact: where, the normal pointing out of the obstacle towards the
// body, and the penetration depth (positive inside).
struct Contact {
  Math::Vector point{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector normal{0.0f, 1.0f, 0.0f, 0.0f};
  float depth = 0.0f;
};

// The contacts of one query, shared with the scene that made them and freed
// by its last holder.
using ContactBuffer = std::shared_ptr<const std::vector<Contact>>;

struct RayHit {
  Math::Vector point{0.0f, 0.0f, 0.0f, 1.0f};
  float distance = 0.0f;
};

class IRigidBody {
 public:
  // Shape kinds.
  static constexpr std::uint32_t kSphere = 1;
  static constexpr std::uint32_t kCapsule = 2;

  virtual ~IRigidBody() = default;
  // One shape with its local placement (identity rotation, `center` as
  // translation); a capsule's axis is the local y axis.
  virtual void AddSphereShape(float radius, const Math::Vector& center) = 0;
  virtual void AddCapsuleShape(float radius, float cylinderHeight, const Math::Vector& center) = 0;
  virtual std::int32_t GetShapeCount() const = 0;
  virtual std::uint32_t GetShapeKind(std::int32_t shape) const = 0;
  virtual std::uint32_t GetShapeCollisionGroup(std::int32_t shape) const = 0;
  virtual void SetCollisionGroup(std::uint32_t group) = 0;
  virtual Math::Vector GetPosition() const = 0;
  virtual void SetPosition(const Math::Vector& position) = 0;
  // The body's world matrix (rows; translation in row 3).
  virtual Math::Matrix GetMatrix() const = 0;
  virtual float GetMargin() const = 0;
  // The contacts a move by `motion` would make with shapes of the mask.
  virtual ContactBuffer CollectContacts(const Math::Vector& motion, std::uint32_t mask) = 0;
  virtual void SetUserPointer(void* user) = 0;
};

class ICollisionScene {
 public:
  virtual ~ICollisionScene() = default;
  virtual Math::Vector GetGravity() const = 0;
  virtual std::uint32_t GetCollisionMask(std::uint32_t group) const = 0;
  // The nearest hit along the ray within the distance; false for none.
  virtual bool Raycast(RayHit& out, const Math::Vector& origin, const Math::Vector& direction,
                       std::uint32_t mask, float maxDistance) = 0;
  // A new body in the scene, or null.
  virtual std::unique_ptr<IRigidBody> CreateRigidBody() = 0;
};

// The layout system as the ground probe uses it: the draw environment of
// the object a downward ray meets, 0 when none.
class ILayoutProbe {
 public:
  virtual ~ILayoutProbe() = default;
  virtual bool IsAvailable() const = 0;
  virtual std::uintptr_t FindDrawEnvironment(const Math::Vector& from, const Math::Vector& to) = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
