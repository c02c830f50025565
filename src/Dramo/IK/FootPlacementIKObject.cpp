#include "src/Dramo/IK/FootPlacementIKObject.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {

using Collision::Add;
using Collision::Length3;
using Collision::Scale;
using Collision::Sub;

constexpr float kVerticalNormal = 1e-5f;

// Where an offset from the ground hit lands: its length stretched by the
// slope (never beyond twice), along the offset turned by the model.
Vector OffsetPoint(const IKRayHit& hit, const Vector& offset, const Matrix& model) {
  const float length = Length3(offset);
  float l = length;
  if (hit.normal.y > kVerticalNormal) l = std::min(length / hit.normal.y, 2.0f * length);
  const Vector dir = ClothMath::UnitOrZero(IKMath::Rotate(offset, model));
  const Vector p = Add(hit.position, Scale(dir, l));
  return {p.x, p.y, p.z, 1.0f};
}

}  // namespace

void FootPlacementIKObject::ResetParameters() {
  adjustFoot = true;
  raiseFoot = alignFoot = true;
  rootJoint = midJoint = footJoint = -1;
  legWeight = 1.0f;
  rayLift = 0.5f;
  rayLength = 1.0f;
  groundNormal = previousNormal = {0, 1, 0, 0};
  bendAxis = {0, 0, 1, 0};
  maxAngles = minAngles = {0, 0, 0, 0};
  soleOffset = {0, 0, 0, 1};
  raiseOffset = alignOffset = {0, 0, 0, 0};
  factors = {1, 1, 1, 0};
  lastMatrix = IKMath::Identity();
  probe = IKRayHit{};
  probe.distance = RigidDynamics::kNoHitDistance;
  result = LimbResult{};
  recordedHeight = 0.0f;
  target = {0, 0, 0, 1};
}

void FootPlacementIKObject::Reset() {
  ResetParameters();
  IKObject::Reset();
}

void FootPlacementIKObject::Pause() {
  if (routine_ == static_cast<Routine>(&FootPlacementIKObject::TrackWithFoot)) {
    SetRoutine(&FootPlacementIKObject::FixedWithFoot);
  } else if (routine_ == static_cast<Routine>(&FootPlacementIKObject::TrackWithoutFoot)) {
    SetRoutine(&FootPlacementIKObject::FixedWithoutFoot);
  }
}

void FootPlacementIKObject::Resume() {
  if (routine_ == static_cast<Routine>(&FootPlacementIKObject::FixedWithFoot)) {
    SetRoutine(&FootPlacementIKObject::TrackWithFoot);
  } else if (routine_ == static_cast<Routine>(&FootPlacementIKObject::FixedWithoutFoot)) {
    SetRoutine(&FootPlacementIKObject::TrackWithoutFoot);
  }
}

void FootPlacementIKObject::Restart() {
  SetRoutine(&FootPlacementIKObject::First);
  weight_ = 0.0f;
  IKObject::Restart();
}

void FootPlacementIKObject::Start() {
  if (IsIdle()) CaptureReference();
  if (footJoint != -1) {
    SetRoutine(&FootPlacementIKObject::TrackWithFoot);
  } else {
    SetRoutine(&FootPlacementIKObject::TrackWithoutFoot);
  }
  IKObject::Start();
}

void FootPlacementIKObject::CaptureReference() {
  if (joints_ == nullptr) return;
  lastMatrix = IKJoints::Local(*joints_, footJoint);
  ClothMath::SetRow(lastMatrix, 3, {0, 0, 0, 1});
  recordedHeight = SolePoint().y;
}

Vector FootPlacementIKObject::SolePoint() {
  if (footJoint != -1) return IKMath::Position(IKJoints::World(*joints_, footJoint));
  return ClothMath::TransformPoint(soleOffset, IKJoints::World(*joints_, midJoint));
}

void FootPlacementIKObject::First(float dt) {
  if (rootJoint == -1 || midJoint == -1) {
    SetRoutine(&FootPlacementIKObject::Waiting);
  } else if (footJoint != -1) {
    SetRoutine(&FootPlacementIKObject::TrackWithFoot);
  } else {
    SetRoutine(&FootPlacementIKObject::TrackWithoutFoot);
  }
  maxAngles = Scale(maxAngles, kDegToRad);
  minAngles = Scale(minAngles, kDegToRad);
  if (joints_ != nullptr && midJoint != -1) CaptureReference();
  SetActive();
  Update(dt);
}

void FootPlacementIKObject::Waiting(float /*dt*/) {
  if (rootJoint == -1 || midJoint == -1) return;
  if (footJoint != -1) {
    SetRoutine(&FootPlacementIKObject::TrackWithFoot);
  } else {
    SetRoutine(&FootPlacementIKObject::TrackWithoutFoot);
  }
}

void FootPlacementIKObject::Probe(const Vector& sole) {
  raiseFoot = alignFoot = false;
  const Matrix model = IKJoints::World(*joints_, -1);
  const Vector down = ClothMath::UnitOrZero(IKMath::Rotate({0, -1, 0, 0}, model));
  const Vector start = Sub(sole, Scale(down, rayLift));
  const IKRayRequester requester{this, 0};
  if (raycast_ != nullptr) {
    raycast_->Cast(probe, &requester, &start, &down, rayLength);
  } else {
    probe = IKRayHit{};
    probe.distance = RigidDynamics::kNoHitDistance;
  }
  if (!IsHit(probe)) {
    target = sole;
    groundNormal = {0, 1, 0, 0};
    return;
  }
  if (!NearlyEqual3(probe.normal, groundNormal)) {
    previousNormal = groundNormal;
    groundNormal = probe.normal;
  }
  const Vector raise = OffsetPoint(probe, raiseOffset, model);
  const Vector align = OffsetPoint(probe, alignOffset, model);
  if (raise.y > sole.y) {
    target = raise;
    raiseFoot = true;
  } else {
    target = sole;  // the foot is never pulled down
  }
  if (align.y > sole.y) alignFoot = true;
}

void FootPlacementIKObject::SolveTowards(const Vector& goal, bool tip) {
  const float w = instanceWeight_ * legWeight;
  if (tip) {
    LimbInput2 in;
    in.rootJoint = rootJoint, in.midJoint = midJoint, in.tipOffset = soleOffset;
    in.target = goal, in.bendAxis = bendAxis, in.minBend = 0.0f, in.maxBend = kLimbMaxBendDegrees,
    in.weight = w;
    SolveLimb2(&result, &in, joints_);
  } else {
    LimbInput3 in;
    in.rootJoint = rootJoint, in.midJoint = midJoint, in.endJoint = footJoint;
    in.target = goal, in.bendAxis = bendAxis, in.minBend = 0.0f, in.maxBend = kLimbMaxBendDegrees,
    in.weight = w;
    SolveLimb3(&result, &in, joints_);
  }
}

void FootPlacementIKObject::TrackWithFoot(float dt) {
  Track(dt, true);
}

void FootPlacementIKObject::TrackWithoutFoot(float dt) {
  Track(dt, false);
}

void FootPlacementIKObject::Track(float dt, bool withFoot) {
  if (joints_ == nullptr) return;
  Probe(SolePoint());
  legWeight = 1.0f;
  recordedHeight = target.y;
  SolveTowards(target, !withFoot);
  if (!withFoot || !adjustFoot) return;
  JointProxy& joints = *joints_;
  const Matrix local = IKJoints::Local(joints, footJoint);
  const Vector t = IKMath::Position(local);
  if (alignFoot) {
    UpdateFade(true, dt);
    const Matrix inverse = IKMath::Inverse3(IKJoints::World(joints, footJoint));
    const Vector n = ClothMath::UnitOrZero(IKMath::Rotate(probe.normal, inverse));
    const Vector up{0, 1, 0, 0};
    Vector angles;
    AngleDifference(&angles, &up, &n);
    // The tilt difference grows as the normal leans back (its pitch is
    // measured against the negative horizontal), while the rotation about x
    // turns the foot's y axis forward: the turn takes it with the other sign,
    // so that the foot meets the slope instead of leaning away from it.
    angles.x = -angles.x;
    angles = {angles.x * factors.x, angles.y * factors.y, angles.z * factors.z, 0.0f};
    angles = {std::min(std::max(angles.x, minAngles.x), maxAngles.x),
              std::min(std::max(angles.y, minAngles.y), maxAngles.y),
              std::min(std::max(angles.z, minAngles.z), maxAngles.z), 0.0f};
    Matrix turned = IKMath::Mul3(IKMath::EulerRotation(angles), local);
    if (weight_ != 1.0f) SlerpRotation(&turned, &local, &turned, weight_);
    if (IKJoints::Write(joints, footJoint, turned, t)) lastMatrix = turned;
  } else {
    UpdateFade(false, dt);
    const float w = weight_ * instanceWeight_;
    if (weight_ == 0.0f) return;
    Matrix blended;
    SlerpRotation(&blended, &local, &lastMatrix, w);
    IKJoints::Write(joints, footJoint, blended, t);
  }
}

void FootPlacementIKObject::FixedWithFoot(float /*dt*/) {
  Fixed(true);
}

void FootPlacementIKObject::FixedWithoutFoot(float /*dt*/) {
  Fixed(false);
}

void FootPlacementIKObject::Fixed(bool withFoot) {
  if (joints_ == nullptr) return;
  Vector goal = IKMath::Position(IKJoints::World(*joints_, footJoint));
  goal.y = recordedHeight;
  // The held variants pair the two solves the other way round: without a foot
  // joint the model stands as the end joint, with one the sole offset is the tip.
  if (withFoot) {
    SolveTowards(goal, true);
  } else {
    SolveTowards(goal, false);  // end joint -1: the model
  }
  if (withFoot && adjustFoot && alignFoot) {
    const Matrix local = IKJoints::Local(*joints_, footJoint);
    IKJoints::Write(*joints_, footJoint, lastMatrix, IKMath::Position(local));
    if (weight_ != 1.0f) SlerpRotation(&lastMatrix, &local, &lastMatrix, weight_);
  }
}

void FootPlacementIKObject::DebugDraw() {
  IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr) return;
  DrawLimbResult(&result);
  if (!IsHit(probe)) return;
  const Matrix identity = IKMath::Identity();
  renderer->SetColour(1.0f, 0.0f, 1.0f, 1.0f);
  renderer->DrawLine(identity, Add(probe.position, Scale(groundNormal, rayLength)), probe.position);
  Matrix at = identity;
  ClothMath::SetRow(at, 3, {probe.position.x, probe.position.y, probe.position.z, 1.0f});
  renderer->DrawSphere(at, 0.01f);
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
