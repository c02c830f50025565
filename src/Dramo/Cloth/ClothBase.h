#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

// The interfaces of the cloth's items. Every item comes from the physics
// allocator; the kind word right after the virtual table is what the group,
// the shapes and the constraints dispatch on, not the class.

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

using Math::Matrix;
using Math::Vector;
using JointProxy = Fw::SceneObject::Controllers::IJointObjectProxy;

// No joint set, or every joint where an operation takes a joint argument.
inline constexpr std::int32_t kAllJoints = -1;
// Shortest segment the cloth measures a direction on.
inline constexpr float kMinClothLength = 1e-5f;
// How much of its mobility a joint gets back each iteration after a contact.
inline constexpr float kMobilityRecovery = 0.3f;

enum ObjectKind : std::uint32_t { kChainObject = 0, kCapsuleChainObject = 4 };
enum ConstraintKind : std::uint32_t { kPinConstraint = 0, kSpringConstraint = 1, kNailConstraint = 2 };
enum ForceKind : std::uint32_t { kGravityForce = 0, kWindForce = 1, kExForce = 2 };

class ClothBase : public Base::Memory::Allocatable {};

// The bone a name gives in a skeleton: -1 without a skeleton, a name or a match.
inline std::int32_t FindBone(JointProxy* skeleton, const char* name) {
  return (skeleton != nullptr && name != nullptr) ? skeleton->FindJoint(name) : kAllJoints;
}

// What every list of a group or manager owns: a clean-up step run before the
// destructor (release for objects, detach for constraints, nothing for the rest).
class ClothItem : public ClothBase {
 public:
  virtual ~ClothItem() = default;
  virtual void Release() {}
};

// The state every simulated point carries, in the same place in the joint
// records of both object kinds, so shapes and constraints can work on either.
struct alignas(16) ParticleState {
  Vector position;
  Vector previous;     // position at the end of the last iteration
  Vector velocity;     // distance per frame of 1/30 s
  Vector accumulator;  // displacement collected during one iteration
  float mobility;      // 0..1, lowered by contacts, recovers by 0.3 an iteration
  float forceFactor;
  float influence;
  float radius;
  float contactFactor;
  std::uint32_t collisionFlags;  // bit 0: skipped by shapes acting on all joints
  std::uint32_t reserved0[2];
  Vector reference;  // in the frame of the joint's bone
};
static_assert(sizeof(ParticleState) == 112);

inline constexpr std::uint32_t kCollisionSkip = 1u;
// Both object kinds keep 144-byte joint records.
inline constexpr std::size_t kJointRecordSize = 144;

class IObject;
class CapsuleCollision;
class IConstraint;
class IForce;
class IOperator;
class ICollision;

struct CollisionPair {
  ICollision* shape;
  std::int32_t joint;
};
struct ForcePair {
  IForce* force;
  std::int32_t joint;
};

class ICollision : public ClothItem {
 public:
  // The shape's kind code (what the debug masks filter by; 0 when none).
  virtual std::int32_t GetCollisionKind() const { return 0; }
  virtual void Collide(IObject* object, std::int32_t index) = 0;
  virtual void CollideLinks(IObject* /*object*/, std::int32_t /*index*/) {}
  virtual void UpdateFromJoints() = 0;
  virtual void Translate(const Vector& offset) = 0;
  virtual void ResetHistory() {}
  virtual void DebugDraw() {}
  // The shape itself when it is a capsule that tests every joint of the
  // object by the discrete test (the object may then take several such
  // capsules joint by joint); null for every other shape.
  virtual CapsuleCollision* AsDiscreteCapsule(const IObject& /*object*/) { return nullptr; }
};

class IConstraint : public ClothItem {
 public:
  explicit IConstraint(std::uint32_t kind) : kind_(kind) {}
  std::uint32_t GetKind() const { return kind_; }
  void Release() override { Detach(); }

  virtual void Detach() {}
  virtual void Prepare() {}
  virtual void Solve(IObject* object) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void Update() {}
  virtual void Translate(const Vector& offset) = 0;
  virtual void Reset() { Update(); }
  virtual void DebugDraw() {}
  // The constrained joint of a pin or nail (-1 for a spring).
  virtual std::int32_t GetJoint() const { return kAllJoints; }

 private:
  std::uint32_t kind_;
};

// A list of constraints the group prepares (a chain instance's container).
class IConstContainer : public ClothItem {
 public:
  virtual std::int32_t GetCount() const = 0;
  virtual IConstraint* GetConstraint(std::int32_t index) const = 0;
};

class IForce : public ClothItem {
 public:
  explicit IForce(std::uint32_t kind) : kind_(kind) {}
  std::uint32_t GetKind() const { return kind_; }
  virtual float GetMagnitude() const = 0;
  virtual void SetMagnitude(float magnitude) = 0;
  virtual void AdvanceClock(float /*frames*/) {}
  virtual void DebugDraw() {}

 private:
  std::uint32_t kind_;
};

class IOperator : public ClothItem {
 public:
  virtual std::int32_t GetOperatorKind() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetWeight(float weight) = 0;
  virtual void Apply(IObject* object, bool update) = 0;
  virtual void Snap(IObject* object) { Reset(object); }
  virtual void Reset(IObject* object) = 0;
};

class IObject : public ClothItem {
 public:
  explicit IObject(std::uint32_t kind) : kind_(kind) {}
  std::uint32_t GetKind() const { return kind_; }

  virtual std::int32_t GetIterationCount() const = 0;
  virtual void SetIterationCount(std::int32_t count) = 0;
  virtual void ApplyForce(const Vector& force, std::int32_t joint) = 0;
  virtual void ApplyWind(const Vector& wind, float parameter, std::int32_t joint) = 0;
  virtual void Translate(const Vector& offset) = 0;
  virtual void ResetToAnimation() = 0;
  virtual float GetGravityScale() const = 0;
  virtual std::int32_t GetJointCount() const = 0;
  virtual void GetJointPosition(Vector* out, std::int32_t joint) const = 0;
  virtual float GetForceFactor(std::int32_t joint) const = 0;
  virtual void SetForceFactor(std::int32_t joint, float factor) = 0;
  virtual float GetInfluence(std::int32_t joint) const = 0;
  virtual void SetInfluence(std::int32_t joint, float influence) = 0;
  virtual bool GetOptionFlag() const = 0;
  virtual void SetOperator(IOperator* op) = 0;
  virtual bool RemoveOperator(IOperator* op) = 0;
  virtual bool AddCollision(ICollision* shape, std::int32_t joint) = 0;
  virtual bool RemoveCollision(ICollision* shape, std::int32_t joint) = 0;
  virtual const Base::BaseArray<CollisionPair>& GetCollisions() const = 0;
  virtual bool AddForce(IForce* force, std::int32_t joint) = 0;
  virtual bool RemoveForce(IForce* force, std::int32_t joint) = 0;
  virtual const Base::BaseArray<ForcePair>& GetForces() const = 0;
  virtual float GetWindPhase() const { return 0.0f; }
  virtual bool AddConstraint(IConstraint* constraint) = 0;
  virtual void CountConstraint() = 0;
  virtual bool ReserveConstraints() = 0;
  virtual bool RemoveConstraint(IConstraint* constraint) = 0;
  virtual const Base::BaseArray<IConstraint*>& GetConstraints() const = 0;
  virtual void SetDebugDraw(bool on) = 0;
  virtual bool IsDebugDraw() const = 0;
  virtual void SnapToAnimation() {}
  virtual void MoveBy(const Vector& /*offset*/, bool /*scaled*/) {}
  virtual void DebugDraw(JointProxy* /*skeleton*/) {}
  // What a force field hands over: a push for one joint (mode from the field's
  // record) and a damping for one joint. Objects without such state ignore them.
  virtual void ApplyFieldForce(const Vector& /*force*/, std::int32_t /*mode*/, std::int32_t /*joint*/) {}
  virtual void ApplyFieldDamping(float /*damping*/, std::int32_t /*joint*/) {}

  // The joint record i (either kind), for shapes and constraints; null outside
  // the joint range.
  ParticleState* Particle(std::int32_t i) const {
    if (i < 0 || i >= particleCount_ || particles_ == nullptr) return nullptr;
    return reinterpret_cast<ParticleState*>(particles_ + static_cast<std::size_t>(i) * kJointRecordSize);
  }
  std::int32_t ParticleCount() const { return particleCount_; }

 protected:
  void BindParticles(void* first, std::int32_t count) {
    particles_ = static_cast<std::byte*>(first);
    particleCount_ = count;
  }

 private:
  std::uint32_t kind_;
  std::byte* particles_ = nullptr;
  std::int32_t particleCount_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
