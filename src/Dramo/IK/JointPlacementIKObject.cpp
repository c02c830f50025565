#include "src/Dramo/IK/JointPlacementIKObject.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {

using Collision::Add;
using Collision::Length3;
using Collision::Scale;
using Collision::Sub;

constexpr float kSlopeMinimum = 1e-5f;

IKRayHit Miss() {
  IKRayHit hit{};
  hit.distance = RigidDynamics::kNoHitDistance;
  return hit;
}

// The model-space offset from a ground hit stretched by the slope (k the
// normal's y), never beyond twice its length.
Vector SlopeOffset(const Vector& offset, float k, const Matrix& model) {
  const float length = Length3(offset);
  float l = length;
  if (k > kSlopeMinimum) l = std::min(length / k, 2.0f * length);
  return Scale(ClothMath::UnitOrZero(IKMath::Rotate(offset, model)), l);
}

}  // namespace

void JointPlacementIKObject::ResetParameters() {
  axisRay = onGround = false;
  firstJoint = secondJoint = -1;
  rayLift = rayLength = 0.0f;
  maxAngle = 180.0f, minAngle = 0.0f;
  normalBlend = 1.0f;
  groundNormal = previousNormal = {0, 1, 0, 0};
  probePoint = {0, 0, 0, 0};
  groundOffset = heightOffset = {0, 0, 0, 0};
  hingeAxis = {0, 0, 1, 0};
  groundPoint = groundOffsetPoint = {0, 0, 0, 1};
  restEuler = {0, 0, 0, 0};
  lastMatrix = IKMath::Identity();
  probes[0] = probes[1] = Miss();
  result = PlacementResult{};
  lastPosition = probeWorld = {0, 0, 0, 1};
}

void JointPlacementIKObject::Reset() {
  ResetParameters();
  IKObject::Reset();
}

void JointPlacementIKObject::SetSolveRoutine() {
  if (secondJoint != -1) {
    SetRoutine(&JointPlacementIKObject::SolveWithChild);
  } else {
    SetRoutine(&JointPlacementIKObject::SolveSingle);
  }
}

void JointPlacementIKObject::Pause() {
  SetSolveRoutine();
}

void JointPlacementIKObject::Restart() {
  SetRoutine(&JointPlacementIKObject::First);
  weight_ = 0.0f;
  IKObject::Restart();
}

void JointPlacementIKObject::Start() {
  SetSolveRoutine();
  weight_ = 0.0f;
  IKObject::Start();
}

void JointPlacementIKObject::First(float dt) {
  weight_ = 0.0f;
  maxAngle *= kDegToRad;
  minAngle *= kDegToRad;
  restEuler = {restEuler.x * kDegToRad, restEuler.y * kDegToRad, restEuler.z * kDegToRad, 0.0f};
  hingeAxis.w = 1.0f;
  if (firstJoint == -1) {
    SetRoutine(&JointPlacementIKObject::Waiting);
  } else {
    SetSolveRoutine();
  }
  SetActive();
  Update(dt);
}

void JointPlacementIKObject::Waiting(float /*dt*/) {
  if (firstJoint != -1) SetSolveRoutine();
}

void JointPlacementIKObject::Probe() {
  onGround = false;
  JointProxy& joints = *joints_;
  const Matrix model = IKJoints::World(joints, -1);
  const Vector down = ClothMath::UnitOrZero(IKMath::Rotate({0, -1, 0, 0}, model));
  const Matrix placed = IKJoints::World(joints, firstJoint);
  const Vector p = IKMath::Position(placed);
  const Vector q = ClothMath::TransformPoint(probePoint, placed);
  probeWorld = q;
  const Vector starts[2] = {Sub(p, Scale(down, rayLift)), Sub(q, Scale(down, rayLift))};
  for (int i = 0; i < 2; ++i) {
    const IKRayRequester requester{this, i};
    if (raycast_ != nullptr) {
      raycast_->Cast(probes[i], &requester, &starts[i], &down, rayLength);
    } else {
      probes[i] = Miss();
    }
  }
  if (!IsHit(probes[0]) || !IsHit(probes[1])) {
    groundNormal = {0, 1, 0, 0};
    normalBlend = 1.0f;
    return;
  }
  if (!NearlyEqual3(probes[1].normal, groundNormal)) {
    previousNormal = groundNormal;
    groundNormal = probes[1].normal;
    normalBlend = 0.0f;
  }
  const float k = probes[1].normal.y;
  const Vector move = SlopeOffset(groundOffset, k, model);
  const Vector height = SlopeOffset(heightOffset, k, model);
  groundPoint = Add(probes[0].position, move);
  groundOffsetPoint = Add(probes[1].position, move);
  groundPoint.w = groundOffsetPoint.w = 1.0f;
  const Vector x = Add(groundOffsetPoint, height);
  onGround = x.y > q.y;
}

void JointPlacementIKObject::SolveSingle(float dt) {
  Solve(dt, false);
}

void JointPlacementIKObject::SolveWithChild(float dt) {
  Solve(dt, true);
}

void JointPlacementIKObject::Solve(float dt, bool withChild) {
  if (joints_ == nullptr) return;
  JointProxy& joints = *joints_;
  Probe();
  result.solved = false;
  if (onGround) {
    const float step = (fadeRate_ == 0.0f || fadeRate_ >= kInstantFadeRate) ? 1.0f : fadeRate_ * dt;
    normalBlend = std::min(normalBlend + timeScale_ * step, 1.0f);
    const Vector up = Add(previousNormal, Scale(Sub(groundNormal, previousNormal), normalBlend));
    UpdateFade(true, dt);
    const float w = instanceWeight_ * weight_;
    if (withChild) {
      PlaceToChildInput in;
      in.axisRay = axisRay, in.joint = firstJoint, in.childJoint = secondJoint;
      in.minAngle = minAngle, in.maxAngle = maxAngle, in.weight = w;
      in.rayOrigin = groundPoint, in.rayBack = groundOffsetPoint;
      in.hingeAxis = hingeAxis, in.upHint = up, in.restEuler = restEuler;
      PlaceJointToChild(&result, &in, joints_);
    } else {
      PlaceToPointInput in;
      in.axisRay = axisRay, in.joint = firstJoint;
      in.minAngle = minAngle, in.maxAngle = maxAngle, in.weight = w;
      in.endPoint = probeWorld;
      in.rayOrigin = groundPoint, in.rayBack = groundOffsetPoint;
      in.hingeAxis = hingeAxis, in.upHint = up, in.restEuler = restEuler;
      PlaceJointToPoint(&result, &in, joints_);
    }
    if (result.solved) {
      for (int r = 0; r < 3; ++r) ClothMath::SetRow(lastMatrix, r, result.axes[r]);
    } else {
      UpdateFade(false, dt);
    }
  }
  if (!result.solved) {
    UpdateFade(false, dt);
    if (weight_ != 0.0f) {
      const Matrix local = IKJoints::Local(joints, firstJoint);
      Matrix blended;
      SlerpRotation(&blended, &local, &lastMatrix, weight_);
      IKJoints::Write(joints, firstJoint, blended, IKMath::Position(local));
    }
    lastPosition = IKMath::Position(IKJoints::World(joints, firstJoint));
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
