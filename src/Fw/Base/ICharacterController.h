#pragma once

// The face of an actor's character controller, as the actor hands it out and
// the application drives it. Operations in the order of the controller's
// table; the engine class adds its own after them.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
namespace Controllers {
class CharacterProxy;
}
}  // namespace YORB::Ulka::Engine::Fw::SceneObject

namespace YORB::Ulka::Engine::Common::ISceneObject {

class ICharacterController {
 public:
  virtual ~ICharacterController() = default;
  // Shapes: a capsule standing on the actor's position (plus offset), one
  // sized from the model's bounding box, the class's default, none.
  virtual bool CreateCapsule(float radius, float height, const Math::Vector& offset) = 0;
  virtual bool CreateCapsuleFromBounds(float radiusScale, float heightScale) = 0;
  virtual bool CreateDefaultShape() = 0;
  virtual void ReleaseShape() = 0;
  // The translation row moves the body (warp: at once; else as a pending
  // move); the model object takes the whole matrix.
  virtual void SetMatrix(const Math::Matrix& matrix, bool warp) = 0;
  virtual void GetMatrix(Math::Matrix& out) const = 0;
  // Pending moves, applied by the actor's transform step.
  virtual Math::Vector RequestMoveTo(const Math::Vector& target) = 0;
  virtual void RequestMoveBy(const Math::Vector& delta) = 0;
  virtual void WarpTo(const Math::Vector& position) = 0;
  virtual void ApplyPendingMove() = 0;
  // Velocity in units per second.
  virtual void GetVelocity(Math::Vector& out) const = 0;
  virtual void SetVelocity(const Math::Vector& v) = 0;
  virtual void AddVelocity(const Math::Vector& v) = 0;
  virtual void SetDriveActor(bool on) = 0;
  virtual bool IsDriveActor() const = 0;
  virtual void SetGravityEnabled(bool on) = 0;
  virtual bool IsGravityEnabled() const = 0;
  virtual void SetStickToGround(bool on) = 0;
  virtual bool IsStickToGround() const = 0;
  // Snaps the body to the ground and gives its position ((0, 0, 0, 1)
  // without a body).
  virtual void SnapAndGetPosition(Math::Vector& out) = 0;
  virtual bool IsGrounded() const = 0;
  virtual void SetRiseMode(bool on) = 0;
  virtual bool IsRiseMode() const = 0;
  virtual void SetCollisionGroup(std::uint32_t group) = 0;
  virtual std::uint32_t GetCollisionGroup() const = 0;
  // A value the controller keeps for its users, not interpreted.
  virtual void SetUserValue(std::int32_t v) = 0;
  virtual std::int32_t GetUserValue() const = 0;
  virtual Fw::SceneObject::Actor* GetActor() const = 0;
  virtual Fw::SceneObject::Controllers::CharacterProxy* GetProxy() const = 0;
  virtual bool IsGroundProbeEnabled() const = 0;
  virtual void SetGroundProbeEnabled(bool on) = 0;
};

}  // namespace YORB::Ulka::Engine::Common::ISceneObject
