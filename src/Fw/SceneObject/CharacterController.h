#pragma once

#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/CharacterPhysics.h"
#include "src/Fw/Base/ICharacterController.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

class CharacterProxy;

// Moves an actor through the physics world as a kinematic capsule or sphere
// (through its proxy) and, every few frames, gives the draw environment of
// the layout object under the actor to its model object.
class CharacterController : public Common::ISceneObject::ICharacterController, public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Fw.SceneObject";
  // Pending moves.
  static constexpr std::uint32_t kNoMove = 0;
  static constexpr std::uint32_t kMoveToTarget = 1;
  static constexpr std::uint32_t kMoveByDelta = 2;
  static constexpr std::uint32_t kWarp = 3;
  // Control word: bit 0 probe on, bits 1-7 reload value, bits 8-14 countdown.
  static constexpr std::uint16_t kProbeEnabled = 0x0001;
  static constexpr std::uint16_t kDefaultControl = 0x0408;  // reload 4, countdown 4, off
  static constexpr std::uint32_t kDefaultShapeGroup = 6;
  // Actor kinds whose controller runs without its own task.
  static constexpr std::int32_t kUnlinkedKindA = 2;
  static constexpr std::int32_t kUnlinkedKindB = 3;
  static constexpr float kMinCylinderHeight = 0.01f;
  static constexpr float kProbeLift = 0.01f;
  static constexpr float kProbeDepth = 200.0f;

  // A null proxy makes the controller build its own over the scene holder.
  CharacterController(Actor* actor, CharacterProxy* proxy, ICollisionScene* const* sceneHolder = nullptr);
  ~CharacterController() override;
  CharacterController(const CharacterController&) = delete;
  CharacterController& operator=(const CharacterController&) = delete;

  // The controller's face, in the order of its table.
  bool CreateCapsule(float radius, float height, const Math::Vector& offset) override;
  bool CreateCapsuleFromBounds(float radiusScale, float heightScale) override;
  bool CreateDefaultShape() override { return CreateCapsuleFromBounds(0.8f, 1.0f); }
  void ReleaseShape() override;
  void SetMatrix(const Math::Matrix& matrix, bool warp) override;
  void GetMatrix(Math::Matrix& out) const override;
  Math::Vector RequestMoveTo(const Math::Vector& target) override;
  void RequestMoveBy(const Math::Vector& delta) override;
  void WarpTo(const Math::Vector& position) override;
  void ApplyPendingMove() override;
  void GetVelocity(Math::Vector& out) const override;
  void SetVelocity(const Math::Vector& v) override;
  void AddVelocity(const Math::Vector& v) override;
  void SetDriveActor(bool on) override;
  bool IsDriveActor() const override;
  void SetGravityEnabled(bool on) override;
  bool IsGravityEnabled() const override;
  void SetStickToGround(bool on) override;
  bool IsStickToGround() const override;
  void SnapAndGetPosition(Math::Vector& out) override;
  bool IsGrounded() const override;
  void SetRiseMode(bool on) override;
  bool IsRiseMode() const override;
  void SetCollisionGroup(std::uint32_t group) override;
  std::uint32_t GetCollisionGroup() const override;
  void SetUserValue(std::int32_t v) override;
  std::int32_t GetUserValue() const override;
  Actor* GetActor() const override { return actor_; }
  CharacterProxy* GetProxy() const override { return proxy_; }
  bool IsGroundProbeEnabled() const override { return (control_ & kProbeEnabled) != 0; }
  void SetGroundProbeEnabled(bool on) override;

  // The controller's own operations after the face: the moves the pending
  // kinds end in, and the per-frame probe (derived controllers replace it
  // with their own per-frame work).
  virtual void MoveTo(const Math::Vector& target);
  virtual void MoveBy(const Math::Vector& delta);
  virtual void SetPosition(const Math::Vector& position);
  virtual void UpdateGroundProbe();
  // The body from a radius and a shape kind (CharacterProxy::kSphere or
  // kCapsule), resting on the actor's feet plus `offset`. A capsule made this
  // way is as short as a capsule can be (its height is twice the radius).
  // False for another kind or without a scene. The physics object's flag
  // word is the proxy's (kPassThrough is the collision switch) and its float
  // setter the slope limit.
  virtual bool CreateBody(float radius, std::uint32_t shapeKind, const Math::Vector& offset);
  // Off: the proxy's moves pass through everything (cut scenes that place a
  // character by hand).
  virtual void SetCollisionEnabled(bool on);
  virtual bool IsCollisionEnabled() const;

  // The task's method: one frame of the proxy and the probe.
  void Update(Common::FrameTicks ticks);
  // Moves the task to priority 166 + offset (not for the unlinked kinds).
  void RelinkTask(std::int32_t offset);
  // The layout system the probe asks (not owned; null: none).
  void SetLayoutProbe(ILayoutProbe* probe) { layout_ = probe; }
  // The body's position, (0, 0, 0, 1) without a body.
  Math::Vector GetBodyPosition() const;
  std::uint32_t GetPendingKind() const { return pendingKind_; }
  std::uint16_t GetControlWord() const { return control_; }
  std::int64_t GetLastTicks() const { return lastTicks_; }
  const Common::FrameTask& GetTask() const { return task_; }

 protected:
  // Derived controllers keep their own period and countdown in the word.
  void SetControlWord(std::uint16_t word) { control_ = word; }

 private:
  bool RunsOwnTask() const;

  CharacterProxy* proxy_;
  Actor* actor_;
  std::uint32_t pendingKind_ = kNoMove;
  Math::Vector pending_{0.0f, 0.0f, 0.0f, 0.0f};
  std::uint16_t control_ = kDefaultControl;
  std::int64_t lastTicks_ = 0;
  ILayoutProbe* layout_ = nullptr;
  Common::FrameTask task_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
