#include "src/Dramo/Cloth/ChainObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <xmmintrin.h>

#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/CollisionShapes.h"
#include "src/Dramo/Cloth/Forces.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

using namespace Collision;

namespace {

constexpr float kMinWind = 0.01f;
// Squared length under which the wind's part across a segment (of a unit
// direction) counts as none: the wind blows along the segment.
constexpr float kParallelWind = 1e-12f;
constexpr std::uint32_t kIterationMask = 0x0FFFFFFFu;

std::size_t BlockBytes(std::int32_t joints, std::int32_t links) {
  return sizeof(ChainData) + (sizeof(ChainJoint) + sizeof(BindRecord)) * static_cast<std::size_t>(joints) +
         sizeof(LinkRecord) * static_cast<std::size_t>(links);
}

}  // namespace

ChainObject::ChainObject(std::int32_t joints, std::int32_t links) : IObject(kChainObject) {
  joints = std::clamp(joints, 0, 0x7FFF);
  links = std::clamp(links, 0, 0x7FFF);
  const std::size_t bytes = BlockBytes(joints, links);
  block_ = Base::Memory::PhysicsNew(bytes);
  if (block_ == nullptr) {
    Base::Misc::ReportError("ChainObject: no memory for a chain of %d joints", joints);
    return;
  }
  std::memset(block_, 0, bytes);
  blockSize_ = static_cast<std::int32_t>(bytes);
  data_ = static_cast<ChainData*>(block_);
  data_->jointOffset = sizeof(ChainData);
  data_->linkOffset = data_->jointOffset + static_cast<std::uint32_t>(sizeof(ChainJoint) * joints);
  data_->bindOffset = data_->linkOffset + static_cast<std::uint32_t>(sizeof(LinkRecord) * links);
  data_->jointCount = static_cast<std::int16_t>(joints);
  data_->linkCount = static_cast<std::int16_t>(links);
  data_->timeScale = 1.0f;
  data_->gravityScale = 0.35f;
  data_->springStiffness = 0.5f;
  data_->damping = 0.4f;
  data_->maxStretch = 1.2f;
  data_->horizontalFactor = 1.0f;
  data_->maxSpeed = 0.0f;
  data_->flags = kStretchLimit | kParentSpring;
  data_->iterationWord = 1;
  BindParticles(Joint(0), joints);
}

ChainObject::~ChainObject() {
  ChainObject::Release();
  constraints_.Release();
  collisions_.Release();
  forces_.Release();
}

void ChainObject::Release() {
  // A borrowed list means the whole chain lies in one placement block.
  if (block_ != nullptr && !collisions_.IsBorrowed()) Base::Memory::PhysicsDelete(block_);
  block_ = nullptr;
  data_ = nullptr;
  BindParticles(nullptr, 0);
  collisions_.Release();
  forces_.Release();
  constraints_.Release();
  operator_ = nullptr;
}

ChainJoint* ChainObject::Joint(std::int32_t i) const {
  if (data_ == nullptr || i < 0 || i >= data_->jointCount) return nullptr;
  return reinterpret_cast<ChainJoint*>(reinterpret_cast<std::byte*>(data_) + data_->jointOffset) + i;
}

LinkRecord* ChainObject::Link(std::int32_t i) const {
  if (data_ == nullptr || i < 0 || i >= data_->linkCount) return nullptr;
  return reinterpret_cast<LinkRecord*>(reinterpret_cast<std::byte*>(data_) + data_->linkOffset) + i;
}

BindRecord* ChainObject::Bind(std::int32_t i) const {
  if (data_ == nullptr || i < 0 || i >= data_->jointCount) return nullptr;
  return reinterpret_cast<BindRecord*>(reinterpret_cast<std::byte*>(data_) + data_->bindOffset) + i;
}

template <typename F>
void ChainObject::ForJoints(std::int32_t joint, F&& f) const {
  if (data_ == nullptr) return;
  if (joint < 0) {
    for (std::int32_t i = 0; i < data_->jointCount; ++i) f(*Joint(i), i);
  } else if (ChainJoint* j = Joint(joint)) {
    f(*j, joint);
  }
}

std::int32_t ChainObject::GetIterationCount() const {
  if (data_ == nullptr) return 0;
  // Sign-extend the low 28 bits.
  return static_cast<std::int32_t>(data_->iterationWord << 4) >> 4;
}

void ChainObject::SetIterationCount(std::int32_t count) {
  if (data_ == nullptr) return;
  data_->iterationWord =
      (data_->iterationWord & ~kIterationMask) | (static_cast<std::uint32_t>(count) & kIterationMask);
}

void ChainObject::ApplyForce(const Vector& force, std::int32_t joint) {
  ForJoints(joint, [&](ChainJoint& j, std::int32_t) {
    if (!IsPinned(j)) j.accumulator = Add(j.accumulator, Scale(force, j.forceFactor));
  });
}

void ChainObject::ApplyFieldForce(const Vector& force, std::int32_t /*mode*/, std::int32_t joint) {
  ApplyForce(force, joint);
}

void ChainObject::ApplyWind(const Vector& wind, float /*parameter*/, std::int32_t joint) {
  if (data_ == nullptr) return;
  const std::int32_t count = data_->jointCount;
  const float s = Length3(wind);
  // One joint has no segment to take the wind's normal from.
  if (count < 2 || !(s >= kMinWind)) return;
  if (joint >= count) return;
  const Vector d = Scale(Direction(wind), 1.0f / s);
  ChainJoint* joints = Joint(0);
  // The wind's unit normal on the segment from joint i to i + 1: the part of
  // the wind direction across the segment, d - u (d . u), made unit. It is
  // the normal (d x u) x u turned round; the push below is the same for a
  // normal and its negation, and one segment's normal serves both of its
  // joints. Wind along the segment (closer than about 1e-6 rad) has none.
  auto segmentNormal = [&](std::int32_t i) {
    const Vector& p0 = joints[i].position;
    const Vector& p1 = joints[i + 1].position;
    const float ex = p1.x - p0.x, ey = p1.y - p0.y, ez = p1.z - p0.z;
    const float e2 = ex * ex + ey * ey + ez * ez;
    if (!(e2 > 0.0f)) return Make(0, 0, 0);
    const float along = (d.x * ex + d.y * ey + d.z * ez) / e2;
    const float nx = d.x - ex * along, ny = d.y - ey * along, nz = d.z - ez * along;
    const float n2 = nx * nx + ny * ny + nz * nz;
    if (!(n2 > kParallelWind)) return Make(0, 0, 0);
    const float r = ClothMath::ReciprocalRoot(n2);
    return Make(nx * r, ny * r, nz * r);
  };
  auto push = [&](ChainJoint& j, const Vector& m) {
    const float m2 = m.x * m.x + m.y * m.y + m.z * m.z;
    if (!(m2 > 0.0f)) return;
    const float inverse = ClothMath::ReciprocalRoot(m2);
    const float rx = m.x * inverse, ry = m.y * inverse, rz = m.z * inverse;
    const float g =
        ((wind.x - j.velocity.x) * rx + (wind.y - j.velocity.y) * ry + (wind.z - j.velocity.z) * rz) *
        j.influence;
    j.accumulator =
        Make(j.accumulator.x + rx * g, j.accumulator.y + ry * g, j.accumulator.z + rz * g, j.accumulator.w);
  };
  auto normalAt = [&](std::int32_t i, const Vector& before, const Vector& after) {
    if (i == 0) return after;
    if (i == count - 1) return before;
    return Add(before, after);
  };
  if (joint >= 0) {
    const Vector before = joint > 0 ? segmentNormal(joint - 1) : Make(0, 0, 0);
    const Vector after = joint < count - 1 ? segmentNormal(joint) : Make(0, 0, 0);
    push(joints[joint], normalAt(joint, before, after));
    return;
  }
  WindAllJoints(wind, d);
}

// ApplyWind on every joint, four joints at a time: the same terms in the same
// order as segmentNormal and push above, one joint in each lane. The last
// joint's missing segment is one of zero length, whose normal is zero.
void ChainObject::WindAllJoints(const Vector& wind, const Vector& d) {
  const std::int32_t count = data_->jointCount;
  ChainJoint* joints = Joint(0);
  auto load = [&](const Vector& v) { return _mm_loadu_ps(&v.x); };
  auto positionAt = [&](std::int32_t i) { return load(joints[std::min(i, count - 1)].position); };
  const __m128 dx = _mm_set1_ps(d.x), dy = _mm_set1_ps(d.y), dz = _mm_set1_ps(d.z);
  const __m128 wx = _mm_set1_ps(wind.x), wy = _mm_set1_ps(wind.y), wz = _mm_set1_ps(wind.z);
  const __m128 zero = _mm_setzero_ps(), parallel = _mm_set1_ps(kParallelWind);
  __m128 carryX = zero, carryY = zero, carryZ = zero;  // the normal of the segment before the block
  for (std::int32_t i0 = 0; i0 < count; i0 += 4) {
    __m128 x0 = positionAt(i0), y0 = positionAt(i0 + 1), z0 = positionAt(i0 + 2), w0 = positionAt(i0 + 3);
    __m128 x1 = y0, y1 = z0, z1 = w0, w1 = positionAt(i0 + 4);
    _MM_TRANSPOSE4_PS(x0, y0, z0, w0);
    _MM_TRANSPOSE4_PS(x1, y1, z1, w1);
    const __m128 ex = _mm_sub_ps(x1, x0), ey = _mm_sub_ps(y1, y0), ez = _mm_sub_ps(z1, z0);
    const __m128 e2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)), _mm_mul_ps(ez, ez));
    const __m128 along =
        _mm_div_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, ex), _mm_mul_ps(dy, ey)), _mm_mul_ps(dz, ez)), e2);
    __m128 nx = _mm_sub_ps(dx, _mm_mul_ps(ex, along)), ny = _mm_sub_ps(dy, _mm_mul_ps(ey, along)),
           nz = _mm_sub_ps(dz, _mm_mul_ps(ez, along));
    const __m128 n2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_mul_ps(nz, nz));
    // Lanes without a normal (a zero-length segment divides 0 by 0) end as 0.
    const __m128 keep = _mm_and_ps(_mm_cmpgt_ps(e2, zero), _mm_cmpgt_ps(n2, parallel));
    const __m128 n = Math::Lanes::RefinedReciprocalRoot(n2);
    nx = _mm_and_ps(keep, _mm_mul_ps(nx, n));
    ny = _mm_and_ps(keep, _mm_mul_ps(ny, n));
    nz = _mm_and_ps(keep, _mm_mul_ps(nz, n));
    // Each joint's normal: the segment before it plus its own.
    const __m128 mx = _mm_add_ps(_mm_move_ss(_mm_shuffle_ps(nx, nx, _MM_SHUFFLE(2, 1, 0, 0)), carryX), nx);
    const __m128 my = _mm_add_ps(_mm_move_ss(_mm_shuffle_ps(ny, ny, _MM_SHUFFLE(2, 1, 0, 0)), carryY), ny);
    const __m128 mz = _mm_add_ps(_mm_move_ss(_mm_shuffle_ps(nz, nz, _MM_SHUFFLE(2, 1, 0, 0)), carryZ), nz);
    carryX = _mm_shuffle_ps(nx, nx, _MM_SHUFFLE(3, 3, 3, 3));
    carryY = _mm_shuffle_ps(ny, ny, _MM_SHUFFLE(3, 3, 3, 3));
    carryZ = _mm_shuffle_ps(nz, nz, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 m2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(mx, mx), _mm_mul_ps(my, my)), _mm_mul_ps(mz, mz));
    const int pushes = _mm_movemask_ps(_mm_cmpgt_ps(m2, zero));
    if (pushes == 0) continue;
    const __m128 inverse = Math::Lanes::RefinedReciprocalRoot(m2);
    const __m128 rx = _mm_mul_ps(mx, inverse), ry = _mm_mul_ps(my, inverse), rz = _mm_mul_ps(mz, inverse);
    alignas(16) float influence[4];
    __m128 vx = zero, vy = zero, vz = zero, vw = zero;
    __m128* velocities[4] = {&vx, &vy, &vz, &vw};
    for (std::int32_t k = 0; k < 4; ++k) {
      const ChainJoint& j = joints[std::min(i0 + k, count - 1)];
      influence[k] = j.influence;
      *velocities[k] = load(j.velocity);
    }
    _MM_TRANSPOSE4_PS(vx, vy, vz, vw);
    const __m128 g = _mm_mul_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(wx, vx), rx), _mm_mul_ps(_mm_sub_ps(wy, vy), ry)),
                   _mm_mul_ps(_mm_sub_ps(wz, vz), rz)),
        _mm_load_ps(influence));
    // The pushes one to a vector again (w 0), added to whole accumulators.
    __m128 p[4] = {_mm_mul_ps(rx, g), _mm_mul_ps(ry, g), _mm_mul_ps(rz, g), zero};
    _MM_TRANSPOSE4_PS(p[0], p[1], p[2], p[3]);
    for (std::int32_t k = 0; k < 4 && i0 + k < count; ++k) {
      if (!(pushes & (1 << k))) continue;
      Vector& a = joints[i0 + k].accumulator;
      _mm_storeu_ps(&a.x, _mm_add_ps(load(a), p[k]));
    }
  }
}

void ChainObject::Translate(const Vector& offset) {
  const Vector o = Direction(offset);
  ForJoints(kAllJoints, [&](ChainJoint& j, std::int32_t) {
    j.position = Add(j.position, o);
    j.previous = Add(j.previous, o);
  });
  for (std::size_t i = 0; i < constraints_.Size(); ++i) constraints_[i]->Translate(offset);
}

void ChainObject::ResetToAnimation() {
  if (operator_ != nullptr) operator_->Reset(this);
  for (std::size_t i = 0; i < constraints_.Size(); ++i) constraints_[i]->Reset();
}

void ChainObject::SnapToAnimation() {
  if (operator_ != nullptr) operator_->Snap(this);
}

float ChainObject::GetGravityScale() const {
  return data_ ? data_->gravityScale : 0.0f;
}
std::int32_t ChainObject::GetJointCount() const {
  return data_ ? data_->jointCount : 0;
}

void ChainObject::GetJointPosition(Vector* out, std::int32_t joint) const {
  if (const ChainJoint* j = Joint(joint)) *out = j->position;
}

float ChainObject::GetForceFactor(std::int32_t joint) const {
  const ChainJoint* j = Joint(joint);
  return j ? j->forceFactor : 0.0f;
}
void ChainObject::SetForceFactor(std::int32_t joint, float factor) {
  ForJoints(joint, [&](ChainJoint& j, std::int32_t) { j.forceFactor = factor; });
}
float ChainObject::GetInfluence(std::int32_t joint) const {
  const ChainJoint* j = Joint(joint);
  return j ? j->influence : 0.0f;
}
void ChainObject::SetInfluence(std::int32_t joint, float influence) {
  ForJoints(joint, [&](ChainJoint& j, std::int32_t) { j.influence = influence; });
}
bool ChainObject::GetOptionFlag() const {
  return data_ && (data_->flags & kOptionFlag) != 0;
}

bool ChainObject::RemoveOperator(IOperator* op) {
  if (operator_ != op) return false;
  operator_ = nullptr;
  return true;
}

bool ChainObject::AddCollision(ICollision* shape, std::int32_t joint) {
  return collisions_.PushBack({shape, joint});
}

bool ChainObject::RemoveCollision(ICollision* shape, std::int32_t joint) {
  for (std::size_t i = 0; i < collisions_.Size(); ++i) {
    if (collisions_[i].shape == shape && collisions_[i].joint == joint) {
      collisions_.Erase(i);
      return true;
    }
  }
  return false;
}

bool ChainObject::AddForce(IForce* force, std::int32_t joint) {
  return forces_.PushBack({force, joint});
}

bool ChainObject::RemoveForce(IForce* force, std::int32_t joint) {
  for (std::size_t i = 0; i < forces_.Size(); ++i) {
    if (forces_[i].force == force && forces_[i].joint == joint) {
      forces_.Erase(i);
      return true;
    }
  }
  return false;
}

bool ChainObject::AddConstraint(IConstraint* constraint) {
  if (!constraints_.PushBack(constraint)) return false;
  if (constraint->GetKind() == kPinConstraint) {
    if (ChainJoint* j = Joint(constraint->GetJoint())) {
      j->flags |= kJointPinned;
      j->collisionFlags |= kCollisionSkip;
    }
  }
  return true;
}

bool ChainObject::ReserveConstraints() {
  if (reservation_ == 0) return true;
  if (!constraints_.Reserve(static_cast<std::size_t>(reservation_))) return false;
  return true;
}

bool ChainObject::RemoveConstraint(IConstraint* constraint) {
  return constraints_.RemoveFirst(constraint);
}

void ChainObject::MoveBy(const Vector& offset, bool scaled) {
  ForJoints(kAllJoints, [&](ChainJoint& j, std::int32_t) {
    const Vector t = Sub(j.previous, j.position);
    j.position = Point(Add(j.position, scaled ? Scale(offset, j.influence) : offset));
    j.previous = Point(Add(j.position, t));
  });
}

void ChainObject::SetFlag(std::uint8_t bit, bool on) {
  if (data_ == nullptr) return;
  data_->flags = static_cast<std::uint8_t>(on ? (data_->flags | bit) : (data_->flags & ~bit));
}

void ChainObject::SetGravityScale(float v) {
  if (data_) data_->gravityScale = v;
}
void ChainObject::SetSpringStiffness(float v) {
  if (data_) data_->springStiffness = v;
}
void ChainObject::SetDamping(float v) {
  if (data_) data_->damping = v;
}
void ChainObject::SetMaxStretch(float v) {
  if (data_) data_->maxStretch = v;
}
void ChainObject::SetHorizontalFactor(float v) {
  if (data_) data_->horizontalFactor = v;
}
void ChainObject::SetMaxSpeed(float v) {
  if (data_) data_->maxSpeed = v;
}

void ChainObject::SetJointCollisionFlags(std::int32_t joint, std::uint32_t flags) {
  if (ChainJoint* j = Joint(joint)) j->collisionFlags = flags;
}
void ChainObject::SetJointRadius(std::int32_t joint, float radius) {
  ForJoints(joint, [&](ChainJoint& j, std::int32_t) { j.radius = radius; });
}
void ChainObject::SetJointParent(std::int32_t joint, std::int16_t parent) {
  // A parent must be another joint of this chain.
  if (ChainJoint* j = Joint(joint))
    j->parent = (parent >= 0 && parent < GetJointCount() && parent != joint) ? parent : -1;
}
void ChainObject::SetJointReference(std::int32_t joint, const Vector& reference) {
  if (ChainJoint* j = Joint(joint)) {
    j->reference = Point(reference);
    j->flags |= kJointHasReference;
  }
}
void ChainObject::SetJointBranch(std::int32_t joint, bool branch) {
  if (ChainJoint* j = Joint(joint))
    j->flags = branch ? (j->flags | kJointBranch) : (j->flags & ~kJointBranch);
}
void ChainObject::SetJointRestLength(std::int32_t joint, float length) {
  if (ChainJoint* j = Joint(joint)) {
    if (length > 0.0f) {
      j->restLength = length;
      j->flags |= kJointFixedRestLength;
    } else {
      j->flags &= ~kJointFixedRestLength;
    }
  }
}
void ChainObject::SetBindRecord(std::int32_t joint, const Matrix& rotation, const Vector& restDirection) {
  if (BindRecord* b = Bind(joint)) {
    b->bindRotation = rotation;
    b->restDirection = restDirection;
    b->flags |= kBindSupplied;
  }
}
void ChainObject::SetLinkRecord(std::int32_t index, const LinkRecord& record) {
  LinkRecord* link = Link(index);
  if (link == nullptr) return;
  link->joint = record.joint;
  link->axisX = record.axisX;
  link->axisY = record.axisY;
  link->axisZ = record.axisZ;
  link->limits = record.limits;
  link->extra = record.extra;
  if (ChainJoint* j = Joint(record.joint)) {
    j->flags |= kJointHasLink;
    j->linkIndex = static_cast<std::int16_t>(index);
  }
}

void ChainObject::LimitGravityWeight(float factor, std::int32_t joint) {
  ForJoints(joint, [&](ChainJoint& j, std::int32_t) {
    j.gravityWeight = std::min(j.gravityWeight, 1.0f - std::min(j.influence, 1.0f) * (1.0f - factor));
  });
}

Vector ChainObject::SetJointPosition(std::int32_t joint, const Vector& p) {
  ChainJoint* j = Joint(joint);
  if (j == nullptr) return p;
  Vector placed = Point(p);
  j->velocity = Make(0, 0, 0);
  j->accumulator = Make(0, 0, 0);
  if (const ChainJoint* parent = Joint(j->parent)) {
    const Vector d = Sub(placed, parent->position);
    if (j->flags & kJointFixedRestLength) {
      if (LengthSq3(d) > 0.0f) placed = Point(Add(parent->position, Scale(Normalize3(d), j->restLength)));
    } else {
      j->restLength = Length3(d);
    }
  } else {
    j->restLength = 0.0f;
  }
  j->position = placed;
  j->previous = placed;
  j->mobility = 1.0f;
  j->contactFactor = 1.0f;
  return placed;
}

void ChainObject::SetJointPositionRaw(std::int32_t joint, const Vector& p) {
  if (ChainJoint* j = Joint(joint)) j->position = p;
}

void ChainObject::WriteBack(float weight, bool update) {
  if (operator_ == nullptr) return;
  if (weight >= 0.0f) operator_->SetWeight(weight);
  operator_->Apply(this, update);
}

void ChainObject::ApplyForces() {
  for (std::size_t f = 0; f < forces_.Size(); ++f) {
    IForce* force = forces_[f].force;
    const std::int32_t joint = forces_[f].joint;
    switch (force->GetKind()) {
      case kWindForce: {
        auto* wind = static_cast<WindForce*>(force);
        wind->UpdateWindFrame();
        wind->SetPhase(GetWindPhase());
        ApplyWind(wind->EvaluateWind(), wind->GetWindParameter(), joint);
        break;
      }
      case kGravityForce: {
        auto* gravity = static_cast<GravityForce*>(force);
        gravity->UpdateGravity();
        const Vector v =
            Direction(Scale(gravity->GetWorldVector(), gravity->GetMagnitude() * data_->gravityScale));
        ForJoints(joint, [&](ChainJoint& j, std::int32_t) {
          if (!IsPinned(j)) j.accumulator = Add(j.accumulator, Scale(v, j.gravityWeight * j.forceFactor));
        });
        break;
      }
      case kExForce: {
        auto* ex = static_cast<ExForce*>(force);
        ApplyForce(Direction(Scale(ex->UpdateWorldVector(), ex->GetMagnitude())), joint);
        break;
      }
      default:
        break;
    }
  }
}

void ChainObject::ParentSpring(bool parentsFirst) {
  const std::int32_t count = data_->jointCount;
  if (!(data_->flags & kParentSpring) || count < 2) return;
  ChainJoint* joints = Joint(0);
  auto load = [](const Vector& v) { return _mm_loadu_ps(&v.x); };
  const __m128 stiffness = _mm_set1_ps(data_->springStiffness), shortest = _mm_set1_ps(kMinClothLength);
  // Four joints' pulls side by side (the same terms as one at a time), then
  // handed to the accumulators in joint order, as a parent collects the
  // pulls of its children one after another.
  for (std::int32_t i0 = 1; i0 < count; i0 += 4) {
    __m128 jx = _mm_setzero_ps(), jy = jx, jz = jx, jw = jx, px = jx, py = jx, pz = jx, pw = jx;
    __m128* own[4] = {&jx, &jy, &jz, &jw};
    __m128* parents[4] = {&px, &py, &pz, &pw};
    alignas(16) float rest[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t active = 0;
    for (std::int32_t k = 0; k < 4 && i0 + k < count; ++k) {
      const ChainJoint& j = joints[i0 + k];
      if (IsPinned(j) || j.parent < 0 || j.parent >= count) continue;
      *own[k] = load(j.previous);
      *parents[k] = load(joints[j.parent].previous);
      rest[k] = j.restLength;
      active |= 1 << k;
    }
    if (active == 0) continue;
    _MM_TRANSPOSE4_PS(jx, jy, jz, jw);
    _MM_TRANSPOSE4_PS(px, py, pz, pw);
    const __m128 dx = _mm_sub_ps(px, jx), dy = _mm_sub_ps(py, jy), dz = _mm_sub_ps(pz, jz);
    const __m128 l =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz)));
    active &= _mm_movemask_ps(_mm_cmpgt_ps(l, shortest));
    if (active == 0) continue;
    const __m128 f = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(rest), l), _mm_div_ps(stiffness, l));
    // The pulls one to a vector again (w 0), added to whole accumulators.
    __m128 c[4] = {_mm_mul_ps(dx, f), _mm_mul_ps(dy, f), _mm_mul_ps(dz, f), _mm_setzero_ps()};
    _MM_TRANSPOSE4_PS(c[0], c[1], c[2], c[3]);
    auto take = [&](Vector& a, __m128 pull) { _mm_storeu_ps(&a.x, _mm_sub_ps(load(a), pull)); };
    auto give = [&](Vector& b, __m128 pull) { _mm_storeu_ps(&b.x, _mm_add_ps(load(b), pull)); };
    if (parentsFirst) {
      // A joint's own pull comes before its children's (they come later),
      // so the four own pulls go first, then the parents' in joint order:
      // each accumulator sees its terms in the same order as one joint at a
      // time, without each joint waiting on the one before.
      for (std::int32_t k = 0; k < 4; ++k)
        if (active & (1 << k)) take(joints[i0 + k].accumulator, c[k]);
      for (std::int32_t k = 0; k < 4; ++k)
        if (active & (1 << k)) give(joints[joints[i0 + k].parent].accumulator, c[k]);
      continue;
    }
    for (std::int32_t k = 0; k < 4; ++k) {
      if (!(active & (1 << k))) continue;
      ChainJoint& j = joints[i0 + k];
      take(j.accumulator, c[k]);
      give(joints[j.parent].accumulator, c[k]);
    }
  }
}

// The parent's position is final when the joint's turn comes (parents come
// first, or the limit pass runs after the whole integration).
void ChainObject::LimitJoint(ChainJoint& j, const Vector& parent, const VelocityTerms& terms,
                             bool keepVelocity) {
  const float m = std::max(terms.maxStretch * j.restLength, kMinClothLength);
  const Vector d = Direction(Sub(j.position, parent));
  const float l2 = LengthSq3(d);
  if (l2 > m * m) {
    // 1 / l by the processor's estimate r refined once, r (3 - l2 r^2) / 2,
    // with m taken into the last product: the next joint waits on m / l.
    const float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(l2)));
    const float e = 1.5f - (0.5f * l2) * (r * r);
    const float inverse = r * e;
    const float l = l2 * inverse;
    if (!keepVelocity && terms.perFrame > 0.0f)
      j.velocity = Sub(j.velocity, Scale(Scale(d, inverse), (l - m) * terms.perFrame));
    j.position = Point(Add(parent, Scale(d, (r * m) * e)));
  } else {
    j.position.w = 1.0f;  // parent + d is the position itself
  }
}

void ChainObject::EstimateVelocity(ChainJoint& j, const VelocityTerms& terms) {
  const Vector v = Direction(j.velocity);
  const Vector r =
      terms.perFrame > 0.0f ? Direction(Scale(Sub(j.position, j.previous), terms.perFrame)) : Make(0, 0, 0);
  Vector n = Add(r, v);
  // Without a horizontal factor both branches scale by k. The lengths are
  // compared squared (the square root keeps their order).
  if (terms.horizontal && LengthSq3(n) > LengthSq3(v)) {
    n = Mul(n, terms.faster);
  } else {
    n = Scale(n, terms.k);
  }
  if (terms.maxSpeed > 0.0f) {
    const float len = Length3(n);
    if (len > terms.speedLimit) n = Scale(n, terms.speedLimit / len);
  }
  j.velocity = n;
}

ChainObject::VelocityTerms ChainObject::MakeVelocityTerms(float timeScale) const {
  VelocityTerms t;
  t.k = (1.0f - data_->damping) * 0.5f;
  const float kh = t.k * data_->horizontalFactor;
  t.faster = Make(kh, t.k, kh, 0.0f);
  t.horizontal = data_->horizontalFactor != 1.0f;
  t.perFrame = timeScale > 0.0f ? 1.0f / timeScale : 0.0f;
  t.maxSpeed = data_->maxSpeed;
  t.maxStretch = data_->maxStretch;
  t.speedLimit = timeScale * data_->maxSpeed;
  return t;
}

void ChainObject::Integrate(ChainJoint& j, float timeScale) {
  j.position = Point(Add(j.position, Scale(j.accumulator, timeScale * j.mobility)));
  j.accumulator = Make(0, 0, 0);
  j.gravityWeight = 1.0f;
}

bool ChainObject::ParentsComeFirst() const {
  const ChainJoint* joints = Joint(0);
  for (std::int32_t i = 0; i < data_->jointCount; ++i)
    if (joints[i].parent >= i) return false;
  return true;
}

void ChainObject::Move(float timeScale, bool parentsFirst) {
  const std::int32_t count = data_->jointCount;
  const bool limit = (data_->flags & kStretchLimit) != 0 && count >= 2;
  const bool keepVelocity = (data_->flags & kNoStretchVelocity) != 0;
  const VelocityTerms terms = MakeVelocityTerms(timeScale);
  ChainJoint* joints = Joint(0);
  if (parentsFirst) {
    // One pass: a joint's integration and velocity estimate overlap the
    // limit's chain of dependent square roots down the strand.
    for (std::int32_t i = 0; i < count; ++i) {
      ChainJoint& j = joints[i];
      if (IsPinned(j)) continue;
      Integrate(j, timeScale);
      if (limit && j.parent >= 0) LimitJoint(j, joints[j.parent].position, terms, keepVelocity);
      EstimateVelocity(j, terms);
    }
    return;
  }
  for (std::int32_t i = 0; i < count; ++i)
    if (!IsPinned(joints[i])) Integrate(joints[i], timeScale);
  if (limit) {
    for (std::int32_t i = 1; i < count; ++i) {
      ChainJoint& j = joints[i];
      if (IsPinned(j) || j.parent < 0 || j.parent >= count) continue;
      LimitJoint(j, joints[j.parent].position, terms, keepVelocity);
    }
  }
  for (std::int32_t i = 0; i < count; ++i)
    if (!IsPinned(joints[i])) EstimateVelocity(joints[i], terms);
}

void ChainObject::CollidePass(ICollision* collision) {
  if (data_ == nullptr || collision == nullptr || (data_->flags & kParentSpring) == 0) return;
  collision->Collide(this, kAllJoints);
}

void ChainObject::Collide() {
  const std::int32_t count = data_->jointCount;
  // Runs of capsules that take every joint by the discrete test go joint by
  // joint, a few capsules at a time; every other shape as it comes.
  CapsuleCollision* batch[CapsuleCollision::kBatch];
  std::int32_t batched = 0;
  auto flush = [&] {
    CapsuleCollision::CollideBatch(batch, batched, *this);
    batched = 0;
  };
  for (std::size_t c = 0; c < collisions_.Size(); ++c) {
    const CollisionPair pair = collisions_[c];
    if (pair.joint == kAllJoints) {
      if (CapsuleCollision* capsule = pair.shape->AsDiscreteCapsule(*this)) {
        batch[batched++] = capsule;
        if (batched == CapsuleCollision::kBatch) flush();
        continue;
      }
    }
    flush();
    if (pair.joint == kAllJoints || (pair.joint >= 0 && pair.joint < count))
      pair.shape->Collide(this, pair.joint);
  }
  flush();
}

void ChainObject::Step(ClothGroup* /*group*/, float timeScale) {
  if (data_ == nullptr) return;
  data_->timeScale = timeScale;
  for (std::size_t c = 0; c < collisions_.Size(); ++c) collisions_[c].shape->UpdateFromJoints();
  for (std::size_t c = 0; c < constraints_.Size(); ++c) constraints_[c]->Update();
  const std::int32_t iterations = GetIterationCount();
  const std::int32_t count = data_->jointCount;
  const bool parentsFirst = ParentsComeFirst();
  ChainJoint* joints = Joint(0);
  for (std::int32_t it = 0; it < iterations; ++it) {
    ApplyForces();
    for (std::int32_t i = 0; i < count; ++i)
      joints[i].accumulator = Add(joints[i].accumulator, joints[i].velocity);
    ParentSpring(parentsFirst);
    for (std::size_t c = 0; c < constraints_.Size(); ++c) constraints_[c]->Solve(this);
    Move(timeScale, parentsFirst);
    Collide();
    for (std::int32_t i = 0; i < count; ++i) {
      ChainJoint& j = joints[i];
      j.previous = j.position;
      j.mobility = std::min(j.mobility + kMobilityRecovery, 1.0f);
    }
  }
}

void ChainObject::DebugDraw(JointProxy* skeleton) {
  Base::Misc::IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || skeleton == nullptr || !debugDraw_ || data_ == nullptr) return;
  auto placed = [&](std::int32_t i) {
    Matrix world;
    skeleton->GetWorldMatrix(world, Bind(i)->bone);
    return ClothMath::TransformPoint(Joint(i)->reference, world);
  };
  for (std::int32_t i = 0; i < data_->jointCount; ++i) {
    const ChainJoint& j = *Joint(i);
    if (j.flags & kJointHidden) continue;
    const Vector at = placed(i);
    if (j.flags & kJointHighlighted) {
      renderer->SetColour(1.0f, 1.0f, 1.0f, 0.7f);
    } else {
      renderer->SetColour(0.4f, 1.0f, 0.6f, 0.4f);
    }
    Matrix m = ClothMath::Identity();
    ClothMath::SetRow(m, 3, at);
    renderer->DrawSphere(m, j.radius);
    if (Joint(j.parent) != nullptr) {
      renderer->SetColour(1.0f, 1.0f, 1.0f, 0.4f);
      renderer->DrawLine(ClothMath::Identity(), placed(j.parent), at);
    }
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
