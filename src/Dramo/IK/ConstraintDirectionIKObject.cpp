#include "src/Dramo/IK/ConstraintDirectionIKObject.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {

constexpr float kFollowOn = 1e-5f;
constexpr float kSnap = 1e-6f;
constexpr std::size_t kPoseTableField = 0x0C;
constexpr std::size_t kPoseCountField = 0x10;
constexpr std::size_t kAimNameField = 0x14;
constexpr std::size_t kAxisNameField = 0x18;
constexpr std::size_t kDirectionEyeOffsetField = 0x1C;
constexpr std::size_t kDirectionLimitsField = 0x28;
constexpr std::size_t kDirectionMaxSpeedField = 0x3C;
constexpr std::size_t kDirectionAccelerationField = 0x40;
constexpr std::size_t kDirectionAxisModeField = 0x44;
constexpr std::size_t kIntervalField = 0x48;
constexpr std::size_t kDirectionPitchCornerField = 0x4C;
constexpr std::size_t kDirectionYawCornerField = 0x50;
constexpr std::size_t kPoseJointField = 0x0C;
constexpr std::size_t kPoseModeField = 0x70;
// Resource offsets of the eight pose vectors in the record's pose order.
constexpr std::size_t kPoseFields[DirectionPoseRecord::kPoseCount] = {0x34, 0x40, 0x4C, 0x10,
                                                                      0x1C, 0x28, 0x58, 0x64};

float StopOnTarget(float old, float next, float target) {
  return (old - target) * (next - target) < 0.0f ? target : next;
}

// value / range clamped to [0, 1]; a side with no extent gives 1 past the
// middle and 0 on it (never 0 / 0).
float SideFraction(float value, float range) {
  if (range == 0.0f) return value != 0.0f ? 1.0f : 0.0f;
  return std::clamp(value / range, 0.0f, 1.0f);
}

}  // namespace

void ConstraintDirectionIKObject::ResetParameters() {
  for (std::size_t i = 0; i < poseRecords.Size(); ++i) {
    DirectionPoseRecord* record = poseRecords[i];
    if (record == nullptr) continue;
    if (record->borrowed) {
      record->~DirectionPoseRecord();
    } else {
      delete record;
    }
  }
  poseRecords.Release();
  aimJoint = axisJoint = -1;
  updateInterval = tickCounter = axisMode = 0;
  acceleration = speed = maxSpeed = 0.0f;
  followScale = 1.0f;
  pitchMin = pitchMax = yawMin = yawMax = 0.0f;
  pitch = yaw = 0.0f;
  yawCornerThreshold = pitchCornerThreshold = 1.0f;
  blend = LookAtBlendRecord{};
  targetPosition = {0, 0, 0, 1};
  eyeOffset = {0, 0, 0, 1};
  solved = false;
  targetPitch = targetYaw = 0.0f;
  firstAxis = {0, 1, 0, 0};
  secondAxis = {0, 0, 0, 0};
}

void ConstraintDirectionIKObject::Reset() {
  ResetParameters();
  IKObject::Reset();
}

bool ConstraintDirectionIKObject::Setup(const IKSetupRecord* setup) {
  if (setup == nullptr || setup->record == nullptr || setup->joints == nullptr) return false;
  using namespace IKRecord;
  const std::uint8_t* r = setup->record;
  Reset();
  aimJoint = JointAt(setup->joints, r + kAimNameField);
  axisJoint = JointAt(setup->joints, r + kAxisNameField);
  const Vector eye = ReadVector3(r + kDirectionEyeOffsetField, 1.0f);
  eyeOffset = {eye.x * setup->scale, eye.y * setup->scale, eye.z * setup->scale, 1.0f};
  pitchMin = ReadFloat(r + kDirectionLimitsField);
  pitchMax = ReadFloat(r + kDirectionLimitsField + 4);
  yawMin = ReadFloat(r + kDirectionLimitsField + 8);
  yawMax = ReadFloat(r + kDirectionLimitsField + 12);
  maxSpeed = ReadFloat(r + kDirectionMaxSpeedField);
  acceleration = ReadFloat(r + kDirectionAccelerationField);
  axisMode = ReadInt(r + kDirectionAxisModeField);
  updateInterval = ReadInt(r + kIntervalField);
  pitchCornerThreshold = ReadFloat(r + kDirectionPitchCornerField);
  yawCornerThreshold = ReadFloat(r + kDirectionYawCornerField);
  const std::int32_t count = std::max(ReadInt(r + kPoseCountField), 0);
  poseRecords.Reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = TableEntry(r + kPoseTableField, i);
    const bool borrowed = Base::Detail::PlacementBlockActive();
    // An empty slot keeps its place with no joint and no poses.
    auto* record = new DirectionPoseRecord(
        entry != nullptr ? JointAt(setup->joints, entry + kPoseJointField) : -1, this);
    if (record == nullptr) continue;
    record->borrowed = borrowed;
    if (entry != nullptr) {
      for (int p = 0; p < DirectionPoseRecord::kPoseCount; ++p)
        record->poses[p] = ReadVector3(entry + kPoseFields[p], 1.0f);
      record->mode = ReadInt(entry + kPoseModeField);
    }
    poseRecords.Insert(poseRecords.Size(), 1, record);
  }
  Restart();
  return true;
}

void ConstraintDirectionIKObject::Pause() {
  if (routine_ == static_cast<Routine>(&ConstraintDirectionIKObject::Solve))
    SetRoutine(&ConstraintDirectionIKObject::Hold);
}

void ConstraintDirectionIKObject::Resume() {
  if (routine_ == static_cast<Routine>(&ConstraintDirectionIKObject::Hold))
    SetRoutine(&ConstraintDirectionIKObject::Solve);
}

void ConstraintDirectionIKObject::Restart() {
  SetRoutine(&ConstraintDirectionIKObject::First);
  weight_ = 0.0f;
  IKObject::Restart();
}

void ConstraintDirectionIKObject::Start() {
  SetRoutine(&ConstraintDirectionIKObject::Solve);
  weight_ = 0.0f;
  IKObject::Start();
}

void ConstraintDirectionIKObject::First(float /*dt*/) {
  if (aimJoint != -1) {
    SetRoutine(&ConstraintDirectionIKObject::Solve);
  } else {
    SetRoutine(&ConstraintDirectionIKObject::Waiting);
  }
  pitchMin *= kDegToRad, pitchMax *= kDegToRad, yawMin *= kDegToRad, yawMax *= kDegToRad;
  acceleration *= kDegToRad;
  maxSpeed *= kDegToRad;
  for (std::size_t i = 0; i < poseRecords.Size(); ++i) poseRecords[i]->ConvertToRadians();
  SolveTarget();
  SetActive();
}

void ConstraintDirectionIKObject::Waiting(float /*dt*/) {
  if (aimJoint != -1) SetRoutine(&ConstraintDirectionIKObject::Solve);
}

void ConstraintDirectionIKObject::Solve(float dt) {
  if (followScale > kFollowOn && tickCounter < updateInterval) {
    // Keep following the last solved target.
  } else {
    if (followScale > kFollowOn) tickCounter = 0;
    SolveTarget();
  }
  if (followScale <= kSnap) {
    pitch = targetPitch;
    yaw = targetYaw;
    speed = 0.0f;
  } else {
    Follow(dt);
  }
  ComputeBlend();
  for (std::size_t i = 0; i < poseRecords.Size(); ++i)
    poseRecords[i]->ApplyWeights(blend.flags, blend.pitchFraction, blend.yawFraction, blend.cornerWeight,
                                 joints_);
}

void ConstraintDirectionIKObject::Hold(float /*dt*/) {
  for (std::size_t i = 0; i < poseRecords.Size(); ++i) poseRecords[i]->ApplyHold(joints_);
}

void ConstraintDirectionIKObject::SolveTarget() {
  if (joints_ == nullptr) return;
  const Matrix w = IKJoints::World(*joints_, axisJoint);
  const int mode = (axisMode >= 0 && axisMode <= 5) ? axisMode : 0;
  Vector axis = ClothMath::RowOf(w, mode % 3);
  if (mode >= 3) axis = {-axis.x, -axis.y, -axis.z, 0.0f};
  axis = ClothMath::UnitOrZero(axis);
  const DirectionSolveInput input{aimJoint, axisJoint, targetPosition, eyeOffset, axis};
  DirectionSolveResult result;
  DirectionSolve(&result, &input, joints_);
  solved = result.solved;
  targetPitch = result.firstAngle;
  targetYaw = result.secondAngle;
  firstAxis = result.firstAxis;
  secondAxis = result.secondAxis;
}

void ConstraintDirectionIKObject::Follow(float dt) {
  const float dp = targetPitch - pitch;
  const float dy = targetYaw - yaw;
  const float theta = std::atan2(dp, dy);
  float distance = std::sqrt(dp * dp + dy * dy);
  if (dt > 0.0f) distance /= dt;
  const float limit = std::min(distance, maxSpeed);
  const float t = timeScale_;
  speed += acceleration * followScale * t * dt;
  speed = std::min(speed, limit);
  speed = std::max(speed, 0.0f);
  const float nextPitch = pitch + speed * followScale * std::sin(theta) * t * dt;
  const float nextYaw = yaw + speed * followScale * std::cos(theta) * t * dt;
  pitch = StopOnTarget(pitch, nextPitch, targetPitch);
  yaw = StopOnTarget(yaw, nextYaw, targetYaw);
}

void ConstraintDirectionIKObject::ComputeBlend() {
  const float mP = (pitchMin + pitchMax) * 0.5f;
  const float mY = (yawMin + yawMax) * 0.5f;
  const float a = pitch - mP;
  const float b = yaw - mY;
  const float phi = std::atan2(a, b);
  blend.flags = static_cast<std::uint8_t>((b < 0.0f ? 1u : 0u) | (a < 0.0f ? 2u : 0u));
  const float lY = b < 0.0f ? yawMin : yawMax;
  const float lP = a < 0.0f ? pitchMin : pitchMax;
  float yf = SideFraction(b, lY - mY);
  float pf = SideFraction(a, lP - mP);
  const float k = (pitchCornerThreshold == 1.0f || yawCornerThreshold == 1.0f)
                      ? 0.0f
                      : 1.0f / ((1.0f - pitchCornerThreshold) * (1.0f - yawCornerThreshold));
  const float dP = pf - pitchCornerThreshold;
  const float dY = yf - yawCornerThreshold;
  float corner = (dP > 0.0f && dY > 0.0f) ? k * dP * dY : 0.0f;
  yf = std::max(0.0f, std::min(yf, std::fabs(std::cos(phi))));
  pf = std::max(0.0f, std::min(pf, std::fabs(std::sin(phi))));
  corner = std::clamp(corner, 0.0f, 1.0f);
  blend.pitchFraction = pf;
  blend.yawFraction = yf;
  blend.cornerWeight = corner;
}

void ConstraintDirectionIKObject::Apply() {
  if (!solved || joints_ == nullptr || aimJoint < 0) return;
  const Matrix l = IKJoints::Local(*joints_, aimJoint);
  const float mP = (pitchMin + pitchMax) * 0.5f;
  const float mY = (yawMin + yawMax) * 0.5f;
  const float y =
      mY + std::max(std::min(yaw - mY, (yawMax - mY) * blend.yawFraction), (yawMin - mY) * blend.yawFraction);
  const float p = mP + std::max(std::min(pitch - mP, (pitchMax - mP) * blend.pitchFraction),
                                (pitchMin - mP) * blend.pitchFraction);
  const Vector negSecond{-secondAxis.x, -secondAxis.y, -secondAxis.z, 0.0f};
  const Matrix r1 = ClothMath::AxisRotation(negSecond, p);
  const Matrix r2 = ClothMath::AxisRotation(firstAxis, y);
  Matrix m = IKMath::Mul3(r1, r2);
  if (instanceWeight_ != 1.0f) {
    const Matrix identity = IKMath::Identity();
    SlerpRotation(&m, &identity, &m, instanceWeight_);
  }
  IKJoints::Write(*joints_, aimJoint, IKMath::Mul3(l, m), IKMath::Position(l));
}

void ConstraintDirectionIKObject::DebugDraw() {
  IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || joints_ == nullptr || !solved) return;
  const Matrix aim = IKJoints::World(*joints_, aimJoint);
  const Vector at = IKMath::Position(aim);
  const Matrix identity = IKMath::Identity();
  const float kAxisLength = 0.1f;
  const float colours[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 0.4f}};
  for (int r = 0; r < 3; ++r) {
    renderer->SetColour(colours[r][0], colours[r][1], colours[r][2], colours[r][3]);
    const Vector axis = ClothMath::UnitOrZero(ClothMath::RowOf(aim, r));
    renderer->DrawLine(identity, at, Collision::Add(at, Collision::Scale(axis, kAxisLength)));
  }
  Matrix sphereAt = identity;
  renderer->SetColour(0.7f, 0.7f, 0.7f, 1.0f);
  ClothMath::SetRow(sphereAt, 3, at);
  renderer->DrawSphere(sphereAt, 0.005f);
  renderer->SetColour(1.0f, 0.0f, 1.0f, 1.0f);
  ClothMath::SetRow(sphereAt, 3, targetPosition);
  renderer->DrawSphere(sphereAt, 0.005f);
  renderer->DrawLine(identity, at, targetPosition);
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
