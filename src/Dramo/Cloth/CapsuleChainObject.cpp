#include "src/Dramo/Cloth/CapsuleChainObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/Forces.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

using namespace Collision;

namespace {

constexpr std::int32_t kMaxCount = 0xFFFF;

std::size_t Round16(std::size_t n) {
  return (n + 15) & ~static_cast<std::size_t>(15);
}

}  // namespace

CapsuleChainObject::CapsuleChainObject(std::int32_t joints, std::int32_t capsules, std::int32_t rootCapsules,
                                       std::int32_t springs, std::int32_t links)
    : IObject(kCapsuleChainObject) {
  joints = std::clamp(joints, 0, kMaxCount);
  capsules = std::clamp(capsules, 0, kMaxCount);
  rootCapsules = std::clamp(rootCapsules, 0, capsules);
  springs = std::clamp(springs, 0, kMaxCount);
  links = std::clamp(links, 0, kMaxCount);
  const std::size_t jointBytes = sizeof(CapsuleJoint) * static_cast<std::size_t>(joints);
  const std::size_t capsuleBytes = sizeof(Capsule) * static_cast<std::size_t>(capsules);
  const std::size_t bindBytes = sizeof(CapsuleBindRecord) * static_cast<std::size_t>(rootCapsules);
  const std::size_t springBytes = Round16(sizeof(SpringLink) * static_cast<std::size_t>(springs));
  const std::size_t linkBytes = sizeof(LinkRecord) * static_cast<std::size_t>(links);
  const std::size_t bytes =
      sizeof(CapsuleChainData) + jointBytes + capsuleBytes + bindBytes + springBytes + linkBytes;
  void* block = Base::Memory::PhysicsNew(bytes);
  if (block == nullptr) {
    Base::Misc::ReportError("CapsuleChainObject: no memory for %d joints", joints);
    return;
  }
  std::memset(block, 0, bytes);
  data_ = static_cast<CapsuleChainData*>(block);
  data_->blockSize = static_cast<std::uint32_t>(bytes);
  data_->jointCount = static_cast<std::uint16_t>(joints);
  data_->capsuleCount = static_cast<std::uint16_t>(capsules);
  data_->rootCapsuleCount = static_cast<std::uint16_t>(rootCapsules);
  data_->springCount = static_cast<std::uint16_t>(springs);
  data_->iterationCount = 1;
  data_->timeScale = 1.0f;
  data_->horizontalFactor = 1.0f;
  data_->gravityScale = 0.35f;
  data_->capsuleStiffness = 0.5f;
  data_->damping = 0.4f;
  data_->maxStretch = 1.2f;
  data_->jointOffset = sizeof(CapsuleChainData);
  data_->capsuleOffset = static_cast<std::uint32_t>(data_->jointOffset + jointBytes);
  data_->bindOffset = static_cast<std::uint32_t>(data_->capsuleOffset + capsuleBytes);
  data_->springOffset = static_cast<std::uint32_t>(data_->bindOffset + bindBytes);
  data_->linkOffset = static_cast<std::uint32_t>(data_->springOffset + springBytes);
  data_->flags = kCapsuleDebugDraw | kCapsuleLengthLimit | kCapsuleSprings;
  linkCount_ = links;
  for (std::int32_t i = 0; i < joints; ++i) {
    CapsuleJoint& j = *Joint(i);
    j.position = j.previous = j.reference = Make(0, 0, 0, 1);
    j.mobility = j.forceFactor = j.influence = j.contactFactor = j.gravityWeight = 1.0f;
    j.bone = j.parentBone = -1;
  }
  for (std::int32_t c = 0; c < capsules; ++c) {
    Capsule& capsule = *CapsuleAt(c);
    capsule.jointA = 0;
    capsule.jointB = 1;
    capsule.restLength = 1.0f;
  }
  BindParticles(Joint(0), joints);
}

CapsuleChainObject::~CapsuleChainObject() {
  CapsuleChainObject::Release();
  constraints_.Release();
  collisions_.Release();
  forces_.Release();
}

void CapsuleChainObject::Release() {
  if (data_ != nullptr && !constraints_.IsBorrowed()) Base::Memory::PhysicsDelete(data_);
  data_ = nullptr;
  linkCount_ = 0;
  BindParticles(nullptr, 0);
  constraints_.Release();
  collisions_.Release();
  forces_.Release();
  operator_ = nullptr;
}

CapsuleJoint* CapsuleChainObject::Joint(std::int32_t i) const {
  if (data_ == nullptr || i < 0 || i >= data_->jointCount) return nullptr;
  return reinterpret_cast<CapsuleJoint*>(reinterpret_cast<std::byte*>(data_) + data_->jointOffset) + i;
}
Capsule* CapsuleChainObject::CapsuleAt(std::int32_t i) const {
  if (data_ == nullptr || i < 0 || i >= data_->capsuleCount) return nullptr;
  return reinterpret_cast<Capsule*>(reinterpret_cast<std::byte*>(data_) + data_->capsuleOffset) + i;
}
CapsuleBindRecord* CapsuleChainObject::Bind(std::int32_t i) const {
  if (data_ == nullptr || i < 0 || i >= data_->rootCapsuleCount) return nullptr;
  return reinterpret_cast<CapsuleBindRecord*>(reinterpret_cast<std::byte*>(data_) + data_->bindOffset) + i;
}
SpringLink* CapsuleChainObject::Spring(std::int32_t i) const {
  if (data_ == nullptr || i < 0 || i >= data_->springCount) return nullptr;
  return reinterpret_cast<SpringLink*>(reinterpret_cast<std::byte*>(data_) + data_->springOffset) + i;
}
LinkRecord* CapsuleChainObject::Link(std::int32_t i) const {
  if (data_ == nullptr || i < 0 || i >= linkCount_) return nullptr;
  return reinterpret_cast<LinkRecord*>(reinterpret_cast<std::byte*>(data_) + data_->linkOffset) + i;
}

template <typename F>
void CapsuleChainObject::ForJoints(std::int32_t joint, F&& f) const {
  if (data_ == nullptr) return;
  if (joint < 0) {
    for (std::int32_t i = 0; i < data_->jointCount; ++i) f(*Joint(i), i);
  } else if (CapsuleJoint* j = Joint(joint)) {
    f(*j, joint);
  }
}

std::int32_t CapsuleChainObject::CapsuleOrder(std::int32_t i) const {
  const std::int32_t c = GetCapsuleCount(), r = GetRootCapsuleCount();
  return i < c - r ? i + r : i + r - c;
}

void CapsuleChainObject::SetIterationCount(std::int32_t count) {
  if (data_ != nullptr) data_->iterationCount = static_cast<std::int16_t>(std::clamp(count, -32768, 32767));
}

void CapsuleChainObject::ApplyForce(const Vector& force, std::int32_t joint) {
  ForJoints(joint, [&](CapsuleJoint& j, std::int32_t) {
    j.accumulator = Add(j.accumulator, Scale(force, j.forceFactor));
  });
}

void CapsuleChainObject::Translate(const Vector& offset) {
  const Vector o = Direction(offset);
  ForJoints(kAllJoints, [&](CapsuleJoint& j, std::int32_t) {
    j.position = Add(j.position, o);
    j.previous = Add(j.previous, o);
  });
  for (std::size_t i = 0; i < constraints_.Size(); ++i) constraints_[i]->Translate(offset);
}

void CapsuleChainObject::ResetToAnimation() {
  if (operator_ != nullptr) operator_->Reset(this);
  for (std::size_t i = 0; i < constraints_.Size(); ++i) constraints_[i]->Reset();
}

void CapsuleChainObject::SnapToAnimation() {
  if (operator_ != nullptr) operator_->Reset(this);
}

void CapsuleChainObject::GetJointPosition(Vector* out, std::int32_t joint) const {
  if (const CapsuleJoint* j = Joint(joint)) *out = j->position;
}
float CapsuleChainObject::GetForceFactor(std::int32_t joint) const {
  const CapsuleJoint* j = Joint(joint);
  return j ? j->forceFactor : 0.0f;
}
void CapsuleChainObject::SetForceFactor(std::int32_t joint, float factor) {
  ForJoints(joint, [&](CapsuleJoint& j, std::int32_t) { j.forceFactor = factor; });
}
float CapsuleChainObject::GetInfluence(std::int32_t joint) const {
  const CapsuleJoint* j = Joint(joint);
  return j ? j->influence : 0.0f;
}
void CapsuleChainObject::SetInfluence(std::int32_t joint, float influence) {
  ForJoints(joint, [&](CapsuleJoint& j, std::int32_t) { j.influence = influence; });
}

bool CapsuleChainObject::RemoveOperator(IOperator* op) {
  if (operator_ != op) return false;
  operator_ = nullptr;
  return true;
}

bool CapsuleChainObject::AddCollision(ICollision* shape, std::int32_t index) {
  return collisions_.PushBack({shape, index});
}
bool CapsuleChainObject::RemoveCollision(ICollision* shape, std::int32_t index) {
  for (std::size_t i = 0; i < collisions_.Size(); ++i) {
    if (collisions_[i].shape == shape && collisions_[i].joint == index) {
      collisions_.Erase(i);
      return true;
    }
  }
  return false;
}
bool CapsuleChainObject::AddForce(IForce* force, std::int32_t joint) {
  return forces_.PushBack({force, joint});
}
bool CapsuleChainObject::RemoveForce(IForce* force, std::int32_t joint) {
  for (std::size_t i = 0; i < forces_.Size(); ++i) {
    if (forces_[i].force == force && forces_[i].joint == joint) {
      forces_.Erase(i);
      return true;
    }
  }
  return false;
}

bool CapsuleChainObject::AddConstraint(IConstraint* constraint) {
  if (!constraints_.PushBack(constraint)) return false;
  if (constraint->GetKind() == kPinConstraint) {
    if (CapsuleJoint* j = Joint(constraint->GetJoint())) j->flags |= kCapsuleJointPinned;
  }
  return true;
}

bool CapsuleChainObject::ReserveConstraints() {
  if (reservation_ == 0) return true;
  return constraints_.Reserve(static_cast<std::size_t>(reservation_));
}

void CapsuleChainObject::MoveBy(const Vector& offset, bool scaled) {
  ForJoints(kAllJoints, [&](CapsuleJoint& j, std::int32_t) {
    const Vector t = Sub(j.previous, j.position);
    j.position = Point(Add(j.position, scaled ? Scale(offset, j.influence) : offset));
    j.previous = Point(Add(j.position, t));
  });
}

void CapsuleChainObject::SetFlag(std::uint32_t bit, bool on) {
  if (data_ != nullptr) data_->flags = on ? (data_->flags | bit) : (data_->flags & ~bit);
}

void CapsuleChainObject::SetGravityScale(float v) {
  if (data_) data_->gravityScale = v;
}
void CapsuleChainObject::SetSpringStiffness(float v) {
  if (data_) data_->capsuleStiffness = v;
}
void CapsuleChainObject::SetDamping(float v) {
  if (data_) data_->damping = v;
}
void CapsuleChainObject::SetMaxStretch(float v) {
  if (data_) data_->maxStretch = v;
}
void CapsuleChainObject::SetHorizontalFactor(float v) {
  if (data_) data_->horizontalFactor = v;
}
void CapsuleChainObject::SetMaxSpeed(float v) {
  if (data_) data_->maxSpeed = v;
}
void CapsuleChainObject::SetSpringLinkStiffness(float v) {
  if (data_) data_->springStiffness = v;
}

void CapsuleChainObject::SetJointCollisionFlags(std::int32_t joint, std::uint32_t flags) {
  if (CapsuleJoint* j = Joint(joint)) j->collisionFlags = flags;
}
void CapsuleChainObject::SetJointRadius(std::int32_t joint, float radius) {
  if (CapsuleJoint* j = Joint(joint)) j->radius = radius;
}
void CapsuleChainObject::SetJointReference(std::int32_t joint, const Vector& reference) {
  if (CapsuleJoint* j = Joint(joint)) {
    j->reference = Point(reference);
    j->flags |= kCapsuleJointHasReference;
  }
}

void CapsuleChainObject::SetCapsule(std::int32_t index, std::int32_t jointA, std::int32_t jointB,
                                    float radius, std::uint32_t collisionFlags) {
  Capsule* c = CapsuleAt(index);
  // Both ends must be joints of this object.
  if (c == nullptr || Joint(jointA) == nullptr || Joint(jointB) == nullptr) return;
  c->jointA = jointA;
  c->jointB = jointB;
  c->radius = radius;
  c->collisionFlags = collisionFlags;
  c->restLength = 1.0f;
  if (index < GetRootCapsuleCount()) Joint(jointB)->flags |= kCapsuleJointRootEnd;
}
void CapsuleChainObject::SetCapsuleExtraLength(std::int32_t index, float length) {
  if (Capsule* c = CapsuleAt(index)) c->extraLength = length;
}
void CapsuleChainObject::SetCapsuleNoLimit(std::int32_t index, bool on) {
  if (Capsule* c = CapsuleAt(index))
    c->flags = on ? (c->flags | kCapsuleNoLimit) : (c->flags & ~kCapsuleNoLimit);
}
void CapsuleChainObject::SetCapsuleSide(std::int32_t index, bool on) {
  if (Capsule* c = CapsuleAt(index)) c->flags = on ? (c->flags | kCapsuleSide) : (c->flags & ~kCapsuleSide);
}
void CapsuleChainObject::SetCapsuleRestLength(std::int32_t index, float length) {
  Capsule* c = CapsuleAt(index);
  if (c == nullptr) return;
  if (length > 0.0f) {
    c->restLength = length;
    c->flags |= kCapsuleFixedRestLength;
  } else {
    c->flags &= ~kCapsuleFixedRestLength;
  }
}
void CapsuleChainObject::SetSpringLink(std::int32_t index, std::int32_t a, std::int32_t b) {
  SpringLink* s = Spring(index);
  if (s == nullptr || Joint(a) == nullptr || Joint(b) == nullptr) return;
  s->a = static_cast<std::uint16_t>(a);
  s->b = static_cast<std::uint16_t>(b);
}
void CapsuleChainObject::SetBindRecord(std::int32_t rootCapsule, const Matrix& rotation,
                                       const Vector& restDirection) {
  if (CapsuleBindRecord* b = Bind(rootCapsule)) {
    b->bindRotation = rotation;
    b->restDirection = restDirection;
    b->flags |= kBindSupplied;
  }
}
void CapsuleChainObject::SetLinkRecord(std::int32_t index, const LinkRecord& record) {
  LinkRecord* link = Link(index);
  if (link == nullptr) return;
  *link = record;
  if (Capsule* c = CapsuleAt(record.joint)) {
    c->flags |= kCapsuleHasLink;
    c->linkIndex = static_cast<std::int16_t>(index);
  }
}

void CapsuleChainObject::SetJointPosition(std::int32_t joint, const Vector& p) {
  CapsuleJoint* j = Joint(joint);
  if (j == nullptr) return;
  j->position = j->previous = Point(p);
  j->velocity = j->accumulator = Make(0, 0, 0);
  j->mobility = 1.0f;
  j->contactFactor = 1.0f;
}

void CapsuleChainObject::SetJointPositionRaw(std::int32_t joint, const Vector& p) {
  if (CapsuleJoint* j = Joint(joint)) j->position = p;
}

void CapsuleChainObject::GetCapsuleEnds(Vector out[2], std::int32_t capsule) const {
  const Capsule* c = CapsuleAt(capsule);
  if (c == nullptr) return;
  out[0] = Joint(c->jointA)->position;
  out[1] = Joint(c->jointB)->position;
}

void CapsuleChainObject::ComputeCapsuleRestLengths() {
  for (std::int32_t i = 0; i < GetCapsuleCount(); ++i) {
    Capsule& c = *CapsuleAt(i);
    if (c.flags & kCapsuleFixedRestLength) continue;
    const float l = Length3(Sub(Joint(c.jointA)->position, Joint(c.jointB)->position)) + c.extraLength;
    c.restLength = l < kMinClothLength ? kMinClothLength : l;
  }
}

void CapsuleChainObject::ComputeSpringRestLengths() {
  if (data_ == nullptr) return;
  for (std::int32_t i = 0; i < data_->springCount; ++i) {
    SpringLink& s = *Spring(i);
    s.restLength = Length3(Sub(Joint(s.a)->position, Joint(s.b)->position));
  }
}

void CapsuleChainObject::WriteBack(float weight, bool update) {
  if (operator_ == nullptr) return;
  if (weight >= 0.0f) operator_->SetWeight(weight);
  operator_->Apply(this, update);
}

void CapsuleChainObject::ApplyForces() {
  for (std::size_t f = 0; f < forces_.Size(); ++f) {
    IForce* force = forces_[f].force;
    const std::int32_t joint = forces_[f].joint;
    if (force->GetKind() == kExForce) {
      auto* ex = static_cast<ExForce*>(force);
      ApplyForce(Direction(Scale(ex->UpdateWorldVector(), ex->GetMagnitude())), joint);
    } else if (force->GetKind() == kGravityForce) {
      auto* gravity = static_cast<GravityForce*>(force);
      gravity->UpdateGravity();
      const Vector v =
          Direction(Scale(gravity->GetWorldVector(), data_->gravityScale * gravity->GetMagnitude()));
      ForJoints(joint, [&](CapsuleJoint& j, std::int32_t) {
        j.accumulator = Add(j.accumulator, Scale(v, j.gravityWeight * j.forceFactor));
      });
    }
  }
}

void CapsuleChainObject::Springs() {
  for (std::int32_t i = 0; i < data_->springCount; ++i) {
    const SpringLink& s = *Spring(i);
    CapsuleJoint& a = *Joint(s.a);
    CapsuleJoint& b = *Joint(s.b);
    const Vector d = Direction(Sub(a.previous, b.previous));
    const float e = Length3(d);
    if (!(e > kMinClothLength)) continue;
    const Vector f = Scale(d, (s.restLength - e) / e * data_->springStiffness);
    b.accumulator = Sub(b.accumulator, f);
    a.accumulator = Add(a.accumulator, f);
  }
  if (!(data_->flags & kCapsuleSprings)) return;
  for (std::int32_t i = 0; i < data_->capsuleCount; ++i) {
    const Capsule& c = *CapsuleAt(i);
    CapsuleJoint& a = *Joint(c.jointA);
    CapsuleJoint& b = *Joint(c.jointB);
    const Vector d = Direction(Sub(a.previous, b.previous));
    const float l = Length3(d);
    if (!(l > kMinClothLength)) continue;
    const Vector g = Scale(d, (c.restLength - l) * (data_->capsuleStiffness / l));
    b.accumulator = Sub(b.accumulator, g);
    a.accumulator = Add(a.accumulator, g);
  }
}

void CapsuleChainObject::LengthLimit() {
  if (!(data_->flags & kCapsuleLengthLimit)) return;
  const bool keepVelocity = (data_->flags & kCapsuleNoLimitVelocity) != 0;
  const std::int32_t roots = data_->rootCapsuleCount;
  for (std::int32_t i = 0; i < data_->capsuleCount; ++i) {
    const std::int32_t k = CapsuleOrder(i);
    const Capsule& c = *CapsuleAt(k);
    if (c.flags & kCapsuleNoLimit) continue;
    CapsuleJoint& a = *Joint(c.jointA);
    CapsuleJoint& b = *Joint(c.jointB);
    const bool fixedA = k < roots || IsPinned(a);
    const bool fixedB = IsPinned(b);
    const float m = std::max(c.restLength * data_->maxStretch, kMinClothLength);
    Vector g = Direction(Sub(b.position, a.position));
    const float l = Length3(g);
    if (!(l > m)) continue;
    const Vector u = Scale(g, 1.0f / l);
    if (!keepVelocity) {
      const Vector t = Scale(u, l - m);
      if (!fixedA && fixedB) {
        a.velocity = Add(a.velocity, t);
      } else if (!fixedA && !fixedB) {
        a.velocity = Add(a.velocity, Scale(t, 0.5f));
        b.velocity = Sub(b.velocity, Scale(t, 0.5f));
      } else if (fixedA && !fixedB) {
        b.velocity = Sub(b.velocity, t);
      }
    }
    g = Scale(u, m);
    if (!fixedA && fixedB) {
      a.position = Point(Sub(b.position, g));
    } else if (!fixedA && !fixedB) {
      const Vector centre = Scale(Add(a.position, b.position), 0.5f);
      b.position = Point(Add(centre, Scale(g, 0.5f)));
      a.position = Point(Sub(centre, Scale(g, 0.5f)));
    } else if (fixedA && !fixedB) {
      b.position = Point(Add(a.position, g));
    }
  }
}

void CapsuleChainObject::UpdateVelocities(float timeScale) {
  const float k = (1.0f - data_->damping) * 0.5f;
  const float h = data_->horizontalFactor;
  for (std::int32_t i = 0; i < data_->jointCount; ++i) {
    CapsuleJoint& j = *Joint(i);
    const Vector v = Direction(j.velocity);
    // The displacement is not divided by the time scale here, unlike the chain.
    Vector n = Add(Direction(Sub(j.position, j.previous)), v);
    n = Length3(n) > Length3(v) ? Mul(n, Make(k * h, k, k * h, 0.0f)) : Scale(n, k);
    const float len = Length3(n);
    if (data_->maxSpeed > 0.0f && len > timeScale * data_->maxSpeed)
      n = Scale(n, timeScale * data_->maxSpeed / len);
    j.velocity = n;
  }
}

void CapsuleChainObject::CollideCapsules() {
  const std::int32_t n = data_->jointCount, roots = data_->rootCapsuleCount;
  for (std::size_t p = 0; p < collisions_.Size(); ++p) {
    const CollisionPair pair = collisions_[p];
    if (pair.joint < 0) {
      pair.shape->CollideLinks(this, kAllJoints);
    } else if (pair.joint >= n) {
      const std::int32_t capsule = roots + pair.joint - n;
      if (capsule < data_->capsuleCount) pair.shape->CollideLinks(this, capsule);
    } else {
      for (std::int32_t r = 0; r < roots; ++r) {
        if (CapsuleAt(r)->jointB == pair.joint) {
          pair.shape->CollideLinks(this, r);
          break;
        }
      }
    }
  }
}

void CapsuleChainObject::Step(ClothGroup* /*group*/, float timeScale) {
  if (data_ == nullptr) return;
  data_->timeScale = timeScale;
  for (std::size_t c = 0; c < collisions_.Size(); ++c) collisions_[c].shape->UpdateFromJoints();
  for (std::size_t c = 0; c < constraints_.Size(); ++c) constraints_[c]->Update();
  const std::int32_t iterations = data_->iterationCount;
  const std::int32_t n = data_->jointCount;
  for (std::int32_t it = 0; it < iterations; ++it) {
    ApplyForces();
    for (std::int32_t i = 0; i < n; ++i)
      Joint(i)->accumulator = Add(Joint(i)->accumulator, Joint(i)->velocity);
    Springs();
    for (std::size_t c = 0; c < constraints_.Size(); ++c) constraints_[c]->Solve(this);
    for (std::int32_t i = 0; i < n; ++i) {
      CapsuleJoint& j = *Joint(i);
      if (!IsPinned(j)) j.position = Point(Add(j.position, Scale(j.accumulator, timeScale * j.mobility)));
      j.accumulator = Make(0, 0, 0);
      j.gravityWeight = 1.0f;
    }
    LengthLimit();
    UpdateVelocities(timeScale);
    CollideCapsules();
    for (std::size_t p = 0; p < collisions_.Size(); ++p) {
      const CollisionPair pair = collisions_[p];
      if (pair.joint == kAllJoints || (pair.joint >= 0 && pair.joint < n))
        pair.shape->Collide(this, pair.joint);
    }
    for (std::size_t c = 0; c < constraints_.Size(); ++c) {
      IConstraint* constraint = constraints_[c];
      if (constraint->GetKind() != kPinConstraint) continue;
      constraint->Solve(this);
      if (CapsuleJoint* j = Joint(constraint->GetJoint())) j->flags |= kCapsuleJointPinned;
    }
    LengthLimit();
    for (std::int32_t i = 0; i < n; ++i) {
      CapsuleJoint& j = *Joint(i);
      j.previous = j.position;
      j.mobility = std::min(j.mobility + kMobilityRecovery, 1.0f);
    }
  }
}

void CapsuleChainObject::DebugDraw(JointProxy* skeleton) {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || skeleton == nullptr || !IsDebugDraw()) return;
  auto placed = [&](std::int32_t joint) {
    const CapsuleJoint& j = *Joint(joint);
    Matrix world;
    skeleton->GetWorldMatrix(world, j.bone);
    return ClothMath::TransformPoint(j.reference, world);
  };
  for (std::int32_t i = 0; i < data_->capsuleCount; ++i) {
    const Capsule& c = *CapsuleAt(i);
    if (c.flags & kCapsuleHidden) continue;
    const Vector a = placed(c.jointA), b = placed(c.jointB);
    if (c.flags & kCapsuleHighlighted) {
      renderer->SetColour(1.0f, 1.0f, 1.0f, 0.7f);
    } else if (i < data_->rootCapsuleCount) {
      if (Bind(i)->hasPredecessor) {
        renderer->SetColour(0.2f, 0.8f, 0.4f, 0.4f);
      } else {
        renderer->SetColour(0.4f, 1.0f, 0.6f, 0.4f);
      }
    } else {
      renderer->SetColour(1.0f, 0.7f, 0.0f, 0.4f);
    }
    renderer->DrawCapsule(a, b, c.radius);
    renderer->SetColour(1.0f, 1.0f, 1.0f, 0.4f);
    renderer->DrawLine(ClothMath::Identity(), a, b);
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
