#pragma once

#include <cstdint>

#include "src/Dramo/Cloth/ClothBase.h"

// The shapes that keep cloth joints out of the body (sphere, capsule,
// ellipsoid, planes) or inside a volume (inside sphere, capsule, ellipsoid),
// and the lock plane that flattens joints onto a plane. A shape attached to
// skeleton joints follows them before each solve. Objects that set their
// option flag ask the sphere and the capsule for the swept test, which
// catches joints that would pass through the shape within one step.

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

enum CollisionKind : std::int32_t {
  kSphereCollision = 0,
  kInsideSphereCollision = 1,
  kCapsuleCollision = 2,
  kInsideCapsuleCollision = 3,
  kEllipsoidCollision = 4,
  kInsideEllipsoidCollision = 5,
  kPlaneCollision = 6,
  kLockPlaneCollision = 7,
  kThreePointPlaneCollision = 8,
};

enum ResponseMode : std::int32_t {
  // The position is corrected fully and a share of the correction feeds the velocity.
  kResponseFull = 0,
  // The position is corrected by a share only; the velocity is left alone.
  kResponseShare = 1,
};

// Two joints and a local end point on each: the axis of a capsule shape.
struct AxisAttachment {
  Vector localA;
  Vector localB;
  std::int32_t jointA = kAllJoints;
  std::int32_t jointB = kAllJoints;

  void Set(JointProxy* skeleton, const char* a, const char* b, const Vector& la, const Vector& lb);
  // The world end points (one matrix when both joints are the same).
  void Place(JointProxy& skeleton, Vector& a, Vector& b) const;
};

class ClothCollision : public ICollision {
 public:
  std::int32_t GetKind() const { return kind_; }
  std::int32_t GetCollisionKind() const override { return kind_; }
  std::int32_t responseMode = kResponseFull;
  bool debugDraw = true;
  float friction = 0.5f;
  float response = 0.5f;

  void Collide(IObject* object, std::int32_t index) override;

 protected:
  explicit ClothCollision(std::int32_t kind) : kind_(kind) {}
  // Pushes one joint; swept: the object asks for the swept test and the
  // response mode allows it.
  virtual void CollideParticle(IObject& object, ParticleState& p, bool swept) = 0;
  // Once before the joints of one call: shapes cache what every joint needs.
  virtual void BeginCollide() {}
  // Whether a joint flagged to be skipped is still taken when asked for by index.
  virtual bool TakesSkippedByIndex() const { return false; }
  // Position by c (or its share), velocity by a share of c, mobility lowered.
  void Respond(ParticleState& p, const Vector& c) const;
  // Pulls a joint farther than limit from x back to limit (the inside
  // shapes); velocityPerLength: the velocity change is divided by the distance.
  void PullInside(ParticleState& p, const Vector& x, float limit, bool velocityPerLength) const;
  bool Attached() const { return skeleton_ != nullptr; }
  Matrix WorldOf(std::int32_t joint) const;
  void SetColour() const;

  JointProxy* skeleton_ = nullptr;

 private:
  std::int32_t kind_;
};

class SphereCollision : public ClothCollision {
 public:
  SphereCollision(const Vector& centre, float radius);
  void Attach(JointProxy* skeleton, const char* joint, const Vector& localCentre);
  void CollideLinks(IObject* object, std::int32_t index) override;
  void UpdateFromJoints() override;
  void Translate(const Vector& offset) override;
  void ResetHistory() override;
  void DebugDraw() override;

  Vector centre;
  Vector previousCentre;
  float radius;

 protected:
  void CollideParticle(IObject& object, ParticleState& p, bool swept) override;
  bool TakesSkippedByIndex() const override { return true; }

 private:
  Vector localCentre_;
  std::int32_t joint_ = kAllJoints;
};

class InsideSphereCollision : public ClothCollision {
 public:
  InsideSphereCollision(const Vector& centre, float radius);
  void Attach(JointProxy* skeleton, const char* joint, const Vector& localCentre);
  void UpdateFromJoints() override;
  void Translate(const Vector& offset) override;
  void DebugDraw() override;

  Vector centre;
  float radius;

 protected:
  void CollideParticle(IObject& object, ParticleState& p, bool swept) override;

 private:
  Vector localCentre_;
  std::int32_t joint_ = kAllJoints;
};

class CapsuleCollision final : public ClothCollision {
 public:
  // Capsules CollideBatch tests together.
  static constexpr std::int32_t kBatch = 4;

  CapsuleCollision(const Vector& a, const Vector& b, float radius);
  void Attach(JointProxy* skeleton, const char* jointA, const char* jointB, const Vector& localA,
              const Vector& localB);
  void Collide(IObject* object, std::int32_t index) override;
  void CollideLinks(IObject* object, std::int32_t index) override;
  void UpdateFromJoints() override;
  void Translate(const Vector& offset) override;
  void ResetHistory() override;
  void DebugDraw() override;
  CapsuleCollision* AsDiscreteCapsule(const IObject& object) override;

  // Every joint of the object against up to kBatch capsules that each take
  // all joints by the discrete test: the same pushes, in the same order for
  // each joint, as Collide on one capsule after the other (a joint's push
  // depends on that joint alone), with the joints that touch none of them
  // told apart in one test of all the capsules.
  static void CollideBatch(CapsuleCollision* const* capsules, std::int32_t count, IObject& object);

  Vector a, b;
  Vector previousA, previousB;
  float radius;

 protected:
  void CollideParticle(IObject& object, ParticleState& p, bool swept) override;
  bool TakesSkippedByIndex() const override { return true; }

 private:
  void BeginCollide() override;
  // The discrete test and push of one joint.
  void PushOutOf(ParticleState& p) const;

  AxisAttachment attachment_;
  Vector axis_{};
  float inverseAxisLength2_ = 0.0f;
};

class InsideCapsuleCollision : public ClothCollision {
 public:
  InsideCapsuleCollision(const Vector& a, const Vector& b, float radius);
  void Attach(JointProxy* skeleton, const char* jointA, const char* jointB, const Vector& localA,
              const Vector& localB);
  void UpdateFromJoints() override;
  void Translate(const Vector& offset) override;
  void DebugDraw() override;

  Vector a, b;
  float radius;

 protected:
  void CollideParticle(IObject& object, ParticleState& p, bool swept) override;

 private:
  AxisAttachment attachment_;
};

// Rows 0-2 of the matrix are the scaled semi-axes, row 3 the centre.
class EllipsoidCollision : public ClothCollision {
 public:
  explicit EllipsoidCollision(const Matrix& matrix, bool inside = false);
  void Attach(JointProxy* skeleton, const char* joint, const Matrix& localMatrix);
  void UpdateFromJoints() override;
  void Translate(const Vector&) override {}
  void DebugDraw() override;

  Matrix matrix;

 protected:
  void CollideParticle(IObject& object, ParticleState& p, bool swept) override;

 private:
  bool inside_;
  Matrix local_;
  std::int32_t joint_ = kAllJoints;
};

class InsideEllipsoidCollision : public EllipsoidCollision {
 public:
  explicit InsideEllipsoidCollision(const Matrix& m) : EllipsoidCollision(m, true) {}
};

class PlaneCollision : public ClothCollision {
 public:
  PlaneCollision(const Vector& point, const Vector& normal, bool lock = false);
  void Attach(JointProxy* skeleton, const char* joint, const Vector& localPoint, const Vector& localNormal);
  void UpdateFromJoints() override;
  void Translate(const Vector& offset) override;
  void DebugDraw() override;

  Vector point;
  Vector normal;
  float drawSize;

 protected:
  void CollideParticle(IObject& object, ParticleState& p, bool swept) override;

 private:
  bool lock_;
  Vector localPoint_, localNormal_;
  std::int32_t joint_ = kAllJoints;
};

// Projects joints onto the plane from both sides; velocities and mobilities stay.
class LockPlaneCollision : public PlaneCollision {
 public:
  LockPlaneCollision(const Vector& point, const Vector& normal) : PlaneCollision(point, normal, true) {}
};

class ThreePointPlaneCollision : public ClothCollision {
 public:
  explicit ThreePointPlaneCollision(bool order);
  void Attach(JointProxy* skeleton, const char* const joints[3], const Vector localPoints[3]);
  void UpdateFromJoints() override;
  void Translate(const Vector& offset) override;
  void DebugDraw() override;

  Vector plane;  // (n, d): n . p + d = 0

 protected:
  void CollideParticle(IObject& object, ParticleState& p, bool swept) override;

 private:
  bool order_;
  Vector local_[3];
  std::int32_t joints_[3] = {kAllJoints, kAllJoints, kAllJoints};
};

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
