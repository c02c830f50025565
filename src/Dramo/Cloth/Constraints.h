#pragma once

#include <cstdint>

#include "src/Dramo/Cloth/ClothBase.h"

// Constraints tie cloth joints to the animated skeleton or to each other: a
// pin holds a joint on a target, a nail pulls a joint towards a sphere around
// a target, a spring pulls two joints towards a rest distance. Targets follow
// a bone with a local offset, or live in a vector the caller owns.

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

class PinConstraint : public IConstraint {
 public:
  PinConstraint() : IConstraint(kPinConstraint) {}
  ~PinConstraint() override { Detach(); }

  bool Attach(IObject* owner, std::int32_t joint, Vector* external);
  void AttachToBone(JointProxy* skeleton, const char* bone, const Vector& localOffset);

  void Detach() override;
  void Solve(IObject* object) override;
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool IsEnabled() const override { return enabled_; }
  void Update() override;
  void Translate(const Vector& offset) override;
  void DebugDraw() override;
  std::int32_t GetJoint() const override { return joint_; }

  const Vector& Target() const { return external_ ? *external_ : target_; }
  void SetTarget(const Vector& target) { (external_ ? *external_ : target_) = target; }

 private:
  Vector target_{0, 0, 0, 1};
  Vector localOffset_{0, 0, 0, 1};
  IObject* owner_ = nullptr;
  std::int32_t joint_ = kAllJoints;
  Vector* external_ = nullptr;
  bool enabled_ = false;
  JointProxy* skeleton_ = nullptr;
  std::int32_t bone_ = kAllJoints;
};

class NailConstraint : public IConstraint {
 public:
  NailConstraint() : IConstraint(kNailConstraint) {}
  ~NailConstraint() override { Detach(); }

  bool Attach(IObject* owner, std::int32_t joint, Vector* external, float distance, float stiffness);
  void AttachToBone(JointProxy* skeleton, const char* bone, const Vector& localOffset);

  void Detach() override;
  void Solve(IObject* object) override;
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool IsEnabled() const override { return enabled_; }
  void Update() override;
  void Translate(const Vector& offset) override;
  void DebugDraw() override;
  std::int32_t GetJoint() const override { return joint_; }

  const Vector& Target() const { return external_ ? *external_ : target_; }
  void SetTarget(const Vector& target) { (external_ ? *external_ : target_) = target; }
  bool UsesPrevious() const { return usePrevious_; }

 private:
  Vector target_{0, 0, 0, 1};
  Vector previous_{0, 0, 0, 1};
  Vector localOffset_{0, 0, 0, 1};
  IObject* owner_ = nullptr;
  std::int32_t joint_ = kAllJoints;
  Vector* external_ = nullptr;
  float distance_ = 0.0f;
  float stiffness_ = 0.0f;
  bool enabled_ = false;
  bool updated_ = false;
  bool usePrevious_ = false;
  JointProxy* skeleton_ = nullptr;
  std::int32_t bone_ = kAllJoints;
};

class SpringConstraint : public IConstraint {
 public:
  SpringConstraint() : IConstraint(kSpringConstraint) {}

  // The spring is reached through the group's constraint containers only; it
  // is not added to either object.
  void Attach(IObject* a, std::int32_t jointA, IObject* b, std::int32_t jointB, float rest, float stiffness);

  void Prepare() override;
  void Solve(IObject*) override {}
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool IsEnabled() const override { return enabled_; }
  void Reset() override {}
  void Translate(const Vector&) override {}
  void DebugDraw() override;

 private:
  IObject* a_ = nullptr;
  std::int32_t jointA_ = kAllJoints;
  IObject* b_ = nullptr;
  std::int32_t jointB_ = kAllJoints;
  float rest_ = 0.0f;
  float stiffness_ = 0.0f;
  bool enabled_ = false;
};

// A plain owning list of constraints for a group (the chain instance keeps
// its own kind of container).
class ConstContainer : public IConstContainer {
 public:
  ~ConstContainer() override;
  bool Add(IConstraint* constraint) { return items_.PushBack(constraint); }
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(items_.Size()); }
  IConstraint* GetConstraint(std::int32_t index) const override;
  void Release() override;

 private:
  Base::BaseArray<IConstraint*> items_;
};

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
