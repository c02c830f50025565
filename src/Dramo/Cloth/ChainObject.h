#pragma once

#include <cstdint>

#include "src/Dramo/Cloth/ChainRecords.h"
#include "src/Dramo/Cloth/ClothBase.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

class ClothGroup;

// One bone chain (hair, tail, skirt strand) simulated as point masses tied
// parent to child: a position-based integrator with a velocity estimate, a
// soft parent spring, a hard stretch limit, damping and a speed limit. Steps
// are measured in frames of 1/30 s; n iterations advance n steps of the same
// length. Joint indices come from physics data, so every one is checked:
// an index outside the chain is ignored.
class ChainObject final : public IObject {
 public:
  ChainObject(std::int32_t joints, std::int32_t links);
  ~ChainObject() override;
  ChainObject(const ChainObject&) = delete;
  ChainObject& operator=(const ChainObject&) = delete;

  // False when the data block could not be had (the chain then has no joints).
  bool HasData() const { return data_ != nullptr; }

  void Release() override;
  std::int32_t GetIterationCount() const override;
  void SetIterationCount(std::int32_t count) override;
  void ApplyForce(const Vector& force, std::int32_t joint) override;
  void ApplyWind(const Vector& wind, float parameter, std::int32_t joint) override;
  void Translate(const Vector& offset) override;
  void ResetToAnimation() override;
  float GetGravityScale() const override;
  std::int32_t GetJointCount() const override;
  void GetJointPosition(Vector* out, std::int32_t joint) const override;
  float GetForceFactor(std::int32_t joint) const override;
  void SetForceFactor(std::int32_t joint, float factor) override;
  float GetInfluence(std::int32_t joint) const override;
  void SetInfluence(std::int32_t joint, float influence) override;
  bool GetOptionFlag() const override;
  void SetOperator(IOperator* op) override { operator_ = op; }
  bool RemoveOperator(IOperator* op) override;
  bool AddCollision(ICollision* shape, std::int32_t joint) override;
  bool RemoveCollision(ICollision* shape, std::int32_t joint) override;
  const Base::BaseArray<CollisionPair>& GetCollisions() const override { return collisions_; }
  bool AddForce(IForce* force, std::int32_t joint) override;
  bool RemoveForce(IForce* force, std::int32_t joint) override;
  const Base::BaseArray<ForcePair>& GetForces() const override { return forces_; }
  bool AddConstraint(IConstraint* constraint) override;
  void CountConstraint() override { ++reservation_; }
  bool ReserveConstraints() override;
  bool RemoveConstraint(IConstraint* constraint) override;
  const Base::BaseArray<IConstraint*>& GetConstraints() const override { return constraints_; }
  void SetDebugDraw(bool on) override { debugDraw_ = on; }
  bool IsDebugDraw() const override { return debugDraw_; }
  void SnapToAnimation() override;
  void MoveBy(const Vector& offset, bool scaled) override;
  void DebugDraw(JointProxy* skeleton) override;
  void ApplyFieldForce(const Vector& force, std::int32_t mode, std::int32_t joint) override;

  void Step(ClothGroup* group, float timeScale);
  void WriteBack(float weight, bool update);
  Vector SetJointPosition(std::int32_t joint, const Vector& p);
  void SetJointPositionRaw(std::int32_t joint, const Vector& p);

  // Builder setters.
  void SetGravityScale(float v);
  void SetSpringStiffness(float v);
  void SetDamping(float v);
  void SetMaxStretch(float v);
  void SetHorizontalFactor(float v);
  void SetMaxSpeed(float v);
  void SetStretchLimit(bool on) { SetFlag(kStretchLimit, on); }
  void SetParentSpring(bool on) { SetFlag(kParentSpring, on); }
  void SetOptionFlag(bool on) { SetFlag(kOptionFlag, on); }
  void SetNoStretchVelocity(bool on) { SetFlag(kNoStretchVelocity, on); }
  void SetJointCollisionFlags(std::int32_t joint, std::uint32_t flags);
  void SetJointRadius(std::int32_t joint, float radius);
  void SetJointParent(std::int32_t joint, std::int16_t parent);
  void SetJointReference(std::int32_t joint, const Vector& reference);
  void SetJointBranch(std::int32_t joint, bool branch);
  void SetJointRestLength(std::int32_t joint, float length);
  void SetBindRecord(std::int32_t joint, const Matrix& rotation, const Vector& restDirection);
  void SetLinkRecord(std::int32_t index, const LinkRecord& record);
  void LimitGravityWeight(float factor, std::int32_t joint);

  ChainData* Header() const { return data_; }
  // The pass another character's collision shapes run against this chain
  // (the world's chain-object registry): every joint against the shape,
  // only while flag bit 1 (0x2) is set.
  void CollidePass(ICollision* collision);
  ChainJoint* Joint(std::int32_t i) const;
  LinkRecord* Link(std::int32_t i) const;
  BindRecord* Bind(std::int32_t i) const;
  IOperator* GetOperator() const { return operator_; }
  std::int32_t GetBlockSize() const { return blockSize_; }

 private:
  void SetFlag(std::uint8_t bit, bool on);
  bool IsPinned(const ChainJoint& j) const { return (j.flags & kJointPinned) != 0; }
  void ApplyForces();
  void WindAllJoints(const Vector& wind, const Vector& direction);
  void ParentSpring(bool parentsFirst);
  // What the velocity estimate needs of the chain's settings in one step.
  struct VelocityTerms {
    float k;          // (1 - damping) / 2
    Vector faster;    // k with the horizontal factor on x and z
    bool horizontal;  // a horizontal factor other than 1
    float perFrame;   // 1 / time scale (0 for a zero time scale)
    float maxSpeed;
    float speedLimit;  // time scale x maximum speed
    float maxStretch;  // the stretch limit's factor on the rest length
  };
  VelocityTerms MakeVelocityTerms(float timeScale) const;
  static void Integrate(ChainJoint& j, float timeScale);
  static void LimitJoint(ChainJoint& j, const Vector& parent, const VelocityTerms& terms, bool keepVelocity);
  static void EstimateVelocity(ChainJoint& j, const VelocityTerms& terms);
  bool ParentsComeFirst() const;
  // Integration, the stretch limit and the velocity estimate of one iteration.
  void Move(float timeScale, bool parentsFirst);
  void Collide();
  template <typename F>
  void ForJoints(std::int32_t joint, F&& f) const;

  Base::BaseArray<IConstraint*> constraints_;
  std::int32_t reservation_ = 0;
  IOperator* operator_ = nullptr;
  void* block_ = nullptr;
  std::int32_t blockSize_ = 0;
  bool debugDraw_ = true;
  ChainData* data_ = nullptr;
  Base::BaseArray<CollisionPair> collisions_;
  Base::BaseArray<ForcePair> forces_;
};

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
