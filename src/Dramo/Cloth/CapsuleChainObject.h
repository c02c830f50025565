#pragma once

#include <cstdint>

#include "src/Dramo/Cloth/CapsuleChainRecords.h"
#include "src/Dramo/Cloth/ClothBase.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

class ClothGroup;

// Cloth whose points are tied by capsules and sideways spring links rather
// than a parent chain (skirts, capes). Root capsules (the first R) hang from
// the skeleton: their joint A never moves in the length limit. Wind does not
// act on it, and its velocity estimate is not scaled by the time scale.
class CapsuleChainObject : public IObject {
 public:
  CapsuleChainObject(std::int32_t joints, std::int32_t capsules, std::int32_t rootCapsules,
                     std::int32_t springs, std::int32_t links);
  ~CapsuleChainObject() override;
  CapsuleChainObject(const CapsuleChainObject&) = delete;
  CapsuleChainObject& operator=(const CapsuleChainObject&) = delete;

  bool HasData() const { return data_ != nullptr; }

  void Release() override;
  std::int32_t GetIterationCount() const override { return data_ ? data_->iterationCount : 0; }
  void SetIterationCount(std::int32_t count) override;
  void ApplyForce(const Vector& force, std::int32_t joint) override;
  void ApplyWind(const Vector&, float, std::int32_t) override {}
  void Translate(const Vector& offset) override;
  void ResetToAnimation() override;
  float GetGravityScale() const override { return data_ ? data_->gravityScale : 0.0f; }
  std::int32_t GetJointCount() const override { return data_ ? data_->jointCount : 0; }
  void GetJointPosition(Vector* out, std::int32_t joint) const override;
  float GetForceFactor(std::int32_t joint) const override;
  void SetForceFactor(std::int32_t joint, float factor) override;
  float GetInfluence(std::int32_t joint) const override;
  void SetInfluence(std::int32_t joint, float influence) override;
  bool GetOptionFlag() const override { return data_ && (data_->flags & kCapsuleOptionFlag) != 0; }
  void SetOperator(IOperator* op) override { operator_ = op; }
  bool RemoveOperator(IOperator* op) override;
  bool AddCollision(ICollision* shape, std::int32_t index) override;
  bool RemoveCollision(ICollision* shape, std::int32_t index) override;
  const Base::BaseArray<CollisionPair>& GetCollisions() const override { return collisions_; }
  bool AddForce(IForce* force, std::int32_t joint) override;
  bool RemoveForce(IForce* force, std::int32_t joint) override;
  const Base::BaseArray<ForcePair>& GetForces() const override { return forces_; }
  bool AddConstraint(IConstraint* constraint) override;
  void CountConstraint() override { ++reservation_; }
  bool ReserveConstraints() override;
  bool RemoveConstraint(IConstraint* constraint) override { return constraints_.RemoveFirst(constraint); }
  const Base::BaseArray<IConstraint*>& GetConstraints() const override { return constraints_; }
  void SetDebugDraw(bool on) override { SetFlag(kCapsuleDebugDraw, on); }
  bool IsDebugDraw() const override { return data_ && (data_->flags & kCapsuleDebugDraw) != 0; }
  void SnapToAnimation() override;
  void MoveBy(const Vector& offset, bool scaled) override;
  void DebugDraw(JointProxy* skeleton) override;

  void Step(ClothGroup* group, float timeScale);
  void WriteBack(float weight, bool update);
  void SetJointPosition(std::int32_t joint, const Vector& p);
  void SetJointPositionRaw(std::int32_t joint, const Vector& p);
  void GetCapsuleEnds(Vector out[2], std::int32_t capsule) const;
  void ComputeCapsuleRestLengths();
  void ComputeSpringRestLengths();
  // The capsule visited at position i: non-root capsules first, then the roots.
  std::int32_t CapsuleOrder(std::int32_t i) const;

  // Builder setters.
  void SetGravityScale(float v);
  void SetSpringStiffness(float v);
  void SetDamping(float v);
  void SetMaxStretch(float v);
  void SetHorizontalFactor(float v);
  void SetMaxSpeed(float v);
  void SetSpringLinkStiffness(float v);
  void SetLengthLimit(bool on) { SetFlag(kCapsuleLengthLimit, on); }
  void SetCapsuleSprings(bool on) { SetFlag(kCapsuleSprings, on); }
  void SetOptionFlag(bool on) { SetFlag(kCapsuleOptionFlag, on); }
  void SetNoLimitVelocity(bool on) { SetFlag(kCapsuleNoLimitVelocity, on); }
  void SetJointCollisionFlags(std::int32_t joint, std::uint32_t flags);
  void SetJointRadius(std::int32_t joint, float radius);
  void SetJointReference(std::int32_t joint, const Vector& reference);
  void SetCapsule(std::int32_t index, std::int32_t jointA, std::int32_t jointB, float radius,
                  std::uint32_t collisionFlags);
  void SetCapsuleExtraLength(std::int32_t index, float length);
  void SetCapsuleNoLimit(std::int32_t index, bool on);
  void SetCapsuleSide(std::int32_t index, bool on);
  void SetCapsuleRestLength(std::int32_t index, float length);
  void SetSpringLink(std::int32_t index, std::int32_t a, std::int32_t b);
  void SetBindRecord(std::int32_t rootCapsule, const Matrix& rotation, const Vector& restDirection);
  void SetLinkRecord(std::int32_t index, const LinkRecord& record);

  CapsuleChainData* Header() const { return data_; }
  CapsuleJoint* Joint(std::int32_t i) const;
  Capsule* CapsuleAt(std::int32_t i) const;
  CapsuleBindRecord* Bind(std::int32_t rootCapsule) const;
  SpringLink* Spring(std::int32_t i) const;
  LinkRecord* Link(std::int32_t i) const;
  std::int32_t GetCapsuleCount() const { return data_ ? data_->capsuleCount : 0; }
  std::int32_t GetRootCapsuleCount() const { return data_ ? data_->rootCapsuleCount : 0; }
  std::int32_t GetLinkCount() const { return linkCount_; }
  IOperator* GetOperator() const { return operator_; }
  std::int32_t GetBlockSize() const { return data_ ? static_cast<std::int32_t>(data_->blockSize) : 0; }

 private:
  void SetFlag(std::uint32_t bit, bool on);
  bool IsPinned(const CapsuleJoint& j) const { return (j.flags & kCapsuleJointPinned) != 0; }
  template <typename F>
  void ForJoints(std::int32_t joint, F&& f) const;
  void ApplyForces();
  void Springs();
  void LengthLimit();
  void UpdateVelocities(float timeScale);
  void CollideCapsules();

  CapsuleChainData* data_ = nullptr;
  Base::BaseArray<IConstraint*> constraints_;
  std::int32_t reservation_ = 0;
  IOperator* operator_ = nullptr;
  Base::BaseArray<CollisionPair> collisions_;
  Base::BaseArray<ForcePair> forces_;
  std::int32_t linkCount_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
