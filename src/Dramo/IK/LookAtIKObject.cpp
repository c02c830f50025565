#include "src/Dramo/IK/LookAtIKObject.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {

using IKRecord::ReadFloat;
using IKRecord::ReadInt;

constexpr float kSnapScale = 1e-5f;
constexpr float kMinimumAngle = 0.01f;
constexpr float kSmallLimit = 1e-5f;
constexpr float kSnapshotMinimum = 1e-5f;
constexpr std::size_t kLabelSize = 256;
// Debug drawing: the dead-zone and braking figures one length ahead, the
// limit sectors at the arc radius, markers at the target and look point.
constexpr float kDebugLimitLength = 0.8f;
constexpr float kDebugArcRadius = 1.5f;
constexpr int kDebugArcSegments = 6;
constexpr float kDebugMarkerSize = 0.025f;
constexpr float kDebugTextShift = 0.005f;

// Record layout.
constexpr std::size_t kHasOptionsField = 0x0A;
constexpr std::size_t kChainTableField = 0x0C;
constexpr std::size_t kChainCountField = 0x10;
constexpr std::size_t kAnchorNameField = 0x14;
constexpr std::size_t kEyeOffsetField = 0x18;
constexpr std::size_t kDeadZoneField = 0x24;
constexpr std::size_t kBrakingField = 0x34;
constexpr std::size_t kLimitsField = 0x44;
constexpr std::size_t kMaxSpeedField = 0x54;
constexpr std::size_t kYawWrapField = 0x58;
constexpr std::size_t kAccelerationField = 0x5C;
constexpr std::size_t kRetargetMaxField = 0x60;
constexpr std::size_t kRetargetMinField = 0x64;
constexpr std::size_t kMinSpeedField = 0x68;
constexpr std::size_t kLimitFactorField = 0x6C;
constexpr std::size_t kFrameNameField = 0x70;
constexpr std::size_t kPitchOffsetField = 0x74;
constexpr std::size_t kYawOffsetField = 0x78;
constexpr std::size_t kAxisModeField = 0x7C;
constexpr std::size_t kPitchCornerField = 0x80;
constexpr std::size_t kYawCornerField = 0x84;
constexpr std::size_t kOptionBitsField = 0x88;
constexpr std::size_t kCentreFactorField = 0x8C;
constexpr std::size_t kAccelNearField = 0x90;
constexpr std::size_t kFarDistanceField = 0x94;
constexpr std::size_t kNearDistanceField = 0x98;
constexpr std::size_t kReversalModeField = 0x9C;
constexpr std::size_t kReversalThresholdField = 0xA0;
constexpr std::size_t kReversalValueField = 0xA4;
// Chain-joint entry layout.
constexpr std::size_t kEntryNameField = 0x0C;
constexpr std::size_t kEntryDelayField = 0x70;
constexpr std::size_t kEntryPoseFields[LookAtChainJoint::kPoseCount] = {0x34, 0x40, 0x4C, 0x10,
                                                                        0x1C, 0x28, 0x58, 0x64};
// Record option bits.
constexpr std::uint32_t kRecordCentreFactor = 0x01;
constexpr std::uint32_t kRecordDistanceAcceleration = 0x02;
constexpr std::uint32_t kRecordDirectionFactors = 0x04;
constexpr std::uint32_t kRecordClampTarget = 0x08;
constexpr std::uint32_t kRecordReversal = 0x10;

// The longest chain-joint delay kept (two minutes of frames): the history is
// reserved for it, so a damaged delay cannot ask for gigabytes.
constexpr std::int32_t kMaxChainDelay = 3600;

// A draw in [min, max): the span taken in 64 bits, so that bounds from the
// record cannot overflow.
std::int32_t RetargetFrames(std::int32_t minFrames, std::int32_t maxFrames) {
  const std::int64_t span = static_cast<std::int64_t>(maxFrames) - minFrames;
  const std::int32_t draw =
      span > 0 ? RandomBelow(static_cast<std::int32_t>(std::min<std::int64_t>(span, INT32_MAX))) : 0;
  const std::int64_t frames = static_cast<std::int64_t>(minFrames) + draw;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(frames, INT32_MIN, INT32_MAX));
}

// Degrees to radians with a minimum magnitude of 0.01 rad.
float ToRadiansAtLeast(float degrees) {
  const float r = degrees * kDegToRad;
  if (std::fabs(r) > kMinimumAngle) return r;
  return r >= 0.0f ? kMinimumAngle : -kMinimumAngle;
}

// value / limit without 0 / 0 (limits stored while active may be 0).
float Ratio(float value, float limit) {
  if (limit != 0.0f) return value / limit;
  if (value == 0.0f) return 0.0f;
  return std::copysign(FLT_MAX, value) * (limit < 0.0f ? -1.0f : 1.0f);
}

float Clamp01(float v) {
  return std::max(0.0f, std::min(v, 1.0f));
}

Vector Negate(const Vector& v) {
  return {-v.x, -v.y, -v.z, 0.0f};
}

}  // namespace

void LookAtIKObject::DestroyChainJoint(LookAtChainJoint* chainJoint) {
  if (chainJoint == nullptr) return;
  if (chainJoint->borrowed) {
    chainJoint->~LookAtChainJoint();
  } else {
    delete chainJoint;
  }
}

void LookAtIKObject::ResetParameters() {
  for (std::size_t i = 0; i < chainJoints.Size(); ++i) DestroyChainJoint(chainJoints[i]);
  chainJoints.Release();
  sortedJoints.Release();
  history.Release();
  optionFlags = 0;
  engaged = settling = withinDeadZone = false;
  anchorJoint = frameJoint = -1;
  retargetMaxFrames = retargetMinFrames = nextRetarget = maxDelay = frameCounter = 0;
  axisMode = 2;
  accelFar = accelNear = speed = maxSpeed = minSpeed = speedAtSettle = 0.0f;
  nearDistance = 1e-5f;
  farDistance = 1.5708064f;
  reversalMode = 0;
  reversalThreshold = 0.01f;
  reversalValue = lastStepA = lastStepB = 0.0f;
  std::fill(std::begin(deadZone), std::end(deadZone), 0.0f);
  deadZoneLimitFactor = 0.3f;
  deadZoneCentreFactor = 1.0f;
  std::fill(std::begin(braking), std::end(braking), 0.0f);
  std::fill(std::begin(limits), std::end(limits), 0.0f);
  yawWrapMargin = pitch = yaw = 0.0f;
  speedScale = 1.0f;
  pitchOffset = yawOffset = 0.0f;
  yawCornerThreshold = pitchCornerThreshold = 1.0f;
  target = {0, 0, 0, 1};
  eyeOffset = {0, 0, 0, 1};
  current = LookAtBlendRecord{};
  targetValid = false;
  targetPitch = targetYaw = 0.0f;
  upAxis = {0, 1, 0, 0};
  sideAxis = {0, 0, 0, 0};
}

void LookAtIKObject::Reset() {
  ResetParameters();
  IKObject::Reset();
}

bool LookAtIKObject::Setup(const IKSetupRecord* setup) {
  if (setup == nullptr || setup->record == nullptr) return false;
  const std::uint8_t* r = setup->record;
  Reset();
  anchorJoint = IKRecord::JointAt(setup->joints, r + kAnchorNameField);
  frameJoint = IKRecord::JointAt(setup->joints, r + kFrameNameField);
  const Vector eye = IKRecord::ReadVector3(r + kEyeOffsetField, 1.0f);
  eyeOffset = {eye.x * setup->scale, eye.y * setup->scale, eye.z * setup->scale, 1.0f};
  for (int i = 0; i < 4; ++i) {
    deadZone[i] = ReadFloat(r + kDeadZoneField + 4 * i);
    braking[i] = ReadFloat(r + kBrakingField + 4 * i);
    limits[i] = ReadFloat(r + kLimitsField + 4 * i);
  }
  maxSpeed = ReadFloat(r + kMaxSpeedField);
  yawWrapMargin = ReadFloat(r + kYawWrapField);
  accelFar = ReadFloat(r + kAccelerationField);
  retargetMaxFrames = ReadInt(r + kRetargetMaxField);
  retargetMinFrames = ReadInt(r + kRetargetMinField);
  minSpeed = ReadFloat(r + kMinSpeedField);
  deadZoneLimitFactor = ReadFloat(r + kLimitFactorField);
  pitchOffset = ReadFloat(r + kPitchOffsetField);
  yawOffset = ReadFloat(r + kYawOffsetField);
  axisMode = ReadInt(r + kAxisModeField);
  pitchCornerThreshold = ReadFloat(r + kPitchCornerField);
  yawCornerThreshold = ReadFloat(r + kYawCornerField);
  if ((r[kHasOptionsField] & 1u) != 0) {
    const std::uint32_t bits = r[kOptionBitsField];
    if (bits & kRecordCentreFactor) deadZoneCentreFactor = ReadFloat(r + kCentreFactorField);
    if (bits & kRecordDistanceAcceleration) {
      optionFlags |= kDistanceAcceleration;
      accelNear = ReadFloat(r + kAccelNearField);
      farDistance = ReadFloat(r + kFarDistanceField);
      nearDistance = ReadFloat(r + kNearDistanceField);
    }
    if (bits & kRecordDirectionFactors) optionFlags |= kBrakingDirectionFactors;
    if (bits & kRecordClampTarget) optionFlags |= kClampNewTarget;
    if (bits & kRecordReversal) {
      optionFlags |= kReversalDamping;
      reversalMode = r[kReversalModeField];
      reversalThreshold = ReadFloat(r + kReversalThresholdField);
      reversalValue = std::fabs(ReadFloat(r + kReversalValueField));
    }
  }
  const std::int32_t count = std::max(ReadInt(r + kChainCountField), 0);
  chainJoints.Reserve(static_cast<std::size_t>(count));
  sortedJoints.Reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = IKRecord::TableEntry(r + kChainTableField, i);
    // An empty slot keeps its place in the chain with no joint.
    LookAtChainJoint* chainJoint =
        AddChainJoint(entry != nullptr ? IKRecord::JointAt(setup->joints, entry + kEntryNameField) : -1);
    if (chainJoint == nullptr || entry == nullptr) continue;
    chainJoint->delay = std::clamp(ReadInt(entry + kEntryDelayField), 0, kMaxChainDelay);
    for (int p = 0; p < LookAtChainJoint::kPoseCount; ++p)
      chainJoint->poses[p] = IKRecord::ReadVector3(entry + kEntryPoseFields[p], 1.0f);
  }
  Restart();
  return true;
}

LookAtChainJoint* LookAtIKObject::AddChainJoint(std::int32_t jointIndex) {
  const bool borrowed = Base::Detail::PlacementBlockActive();
  auto* chainJoint = new LookAtChainJoint;
  if (chainJoint == nullptr) return nullptr;
  chainJoint->joint = jointIndex;
  chainJoint->borrowed = borrowed;
  chainJoint->owner = this;
  chainJoints.PushBack(chainJoint);
  std::size_t at = 0;
  while (at < sortedJoints.Size() && sortedJoints[at]->joint <= jointIndex) ++at;
  sortedJoints.Insert(at, 1, chainJoint);
  return chainJoint;
}

void LookAtIKObject::SetLimits(float up, float down, float right, float left) {
  const float next[4] = {up, down, right, left};
  if (!active_) {
    for (int i = 0; i < 4; ++i) limits[i] = next[i] * kRadToDeg;
    return;
  }
  const auto factor = [&](int side) {
    return std::fabs(limits[side]) > kSmallLimit ? next[side] / limits[side] : FLT_MAX;
  };
  yaw *= factor((current.flags & 1u) ? kRight : kLeft);
  pitch *= factor((current.flags & 2u) ? kUp : kDown);
  for (int i = 0; i < 4; ++i) limits[i] = next[i];
  current = ComputeBlendRecord(pitch, yaw);
}

void LookAtIKObject::SetJointPoses(std::int32_t index, const Vector sides[4], const Vector corners[4],
                                   float blendTime) {
  if (index < 0 || static_cast<std::size_t>(index) >= chainJoints.Size()) return;
  LookAtChainJoint* chainJoint = chainJoints[static_cast<std::size_t>(index)];
  if (chainJoint == nullptr) return;
  Vector in[LookAtChainJoint::kPoseCount];
  in[LookAtChainJoint::kLeft] = sides[0];
  in[LookAtChainJoint::kRight] = sides[1];
  in[LookAtChainJoint::kUp] = sides[2];
  in[LookAtChainJoint::kDown] = sides[3];
  in[LookAtChainJoint::kLeftUp] = corners[0];
  in[LookAtChainJoint::kRightUp] = corners[1];
  in[LookAtChainJoint::kLeftDown] = corners[2];
  in[LookAtChainJoint::kRightDown] = corners[3];
  if (!active_)
    for (Vector& v : in) v = {v.x * kRadToDeg, v.y * kRadToDeg, v.z * kRadToDeg, 0.0f};
  if (chainJoint->joint >= 0 && joints_ != nullptr) {
    const Matrix l = IKJoints::Local(*joints_, chainJoint->joint);
    chainJoint->snapshot.rotation = l;
    ClothMath::SetRow(chainJoint->snapshot.rotation, 3, {0, 0, 0, 1});
    chainJoint->snapshot.translation = IKMath::Position(l);
    chainJoint->snapshot.duration = blendTime;
    chainJoint->snapshot.elapsed = 0.0f;
  }
  for (int p = 0; p < LookAtChainJoint::kPoseCount; ++p) chainJoint->poses[p] = in[p];
}

void LookAtIKObject::Release() {
  settling = false;
  SetRoutine(&LookAtIKObject::Releasing);
}

void LookAtIKObject::Pause() {
  if (routine_ != static_cast<Routine>(&LookAtIKObject::Running)) return;
  settling = false;
  SetRoutine(&LookAtIKObject::Holding);
}

void LookAtIKObject::Resume() {
  if (routine_ == static_cast<Routine>(&LookAtIKObject::Holding)) SetRoutine(&LookAtIKObject::Running);
}

void LookAtIKObject::Restart() {
  SetRoutine(&LookAtIKObject::Init);
  weight_ = 0.0f;
  IKObject::Restart();
}

void LookAtIKObject::Start() {
  engaged = true;
  SetRoutine(&LookAtIKObject::Running);
  weight_ = 0.0f;
  IKObject::Start();
}

void LookAtIKObject::Init(float /*dt*/) {
  if (anchorJoint == -1) {
    SetRoutine(&LookAtIKObject::WaitJoint);
  } else {
    SetRoutine(&LookAtIKObject::Running);
  }
  for (int i = 0; i < 4; ++i) {
    deadZone[i] = ToRadiansAtLeast(deadZone[i]);
    braking[i] = ToRadiansAtLeast(braking[i]);
    limits[i] = ToRadiansAtLeast(limits[i]);
  }
  yawWrapMargin = ToRadiansAtLeast(yawWrapMargin);
  for (float* v : {&accelFar, &accelNear, &maxSpeed, &minSpeed, &nearDistance, &farDistance, &pitchOffset,
                   &yawOffset, &reversalThreshold})
    *v *= kDegToRad;
  if (reversalMode == 2) reversalValue *= kDegToRad;
  nextRetarget = RetargetFrames(retargetMinFrames, retargetMaxFrames);
  pitch = yaw = 0.0f;
  maxDelay = 0;
  for (std::size_t i = 0; i < sortedJoints.Size(); ++i) {
    LookAtChainJoint& cj = *sortedJoints[i];
    for (Vector& p : cj.poses) p = {p.x * kDegToRad, p.y * kDegToRad, p.z * kDegToRad, 0.0f};
    cj.ancestors.Clear();
    // A chain joint whose name the skeleton lacks (index -1) is nobody's
    // ancestor: it would otherwise subtract its offset from every joint.
    if (cj.joint > 0 && joints_ != nullptr) {
      std::int32_t j = cj.joint;
      do {
        j = IKJoints::Parent(*joints_, j);
        if (j < 0) break;
        for (std::size_t k = 0; k < sortedJoints.Size(); ++k)
          if (sortedJoints[k]->joint == j) cj.ancestors.PushBack(sortedJoints[k]);
      } while (j > 0);
    }
    maxDelay = std::max(maxDelay, cj.delay);
  }
  history.Clear();
  history.Reserve(static_cast<std::size_t>(maxDelay) + 1);
  ComputeTarget();
  SetActive();
}

void LookAtIKObject::WaitJoint(float /*dt*/) {
  if (anchorJoint != -1) SetRoutine(&LookAtIKObject::Running);
}

void LookAtIKObject::Running(float dt) {
  if (speedScale < kSnapScale) {
    ComputeTarget();
    CheckDeadZone();
  } else if (frameCounter >= nextRetarget) {
    frameCounter = 0;
    nextRetarget = RetargetFrames(retargetMinFrames, retargetMaxFrames);
    const float oldPitch = targetPitch;
    const float oldYaw = targetYaw;
    ComputeTarget();
    CheckDeadZone();
    if (withinDeadZone) {
      targetPitch = oldPitch;
      targetYaw = oldYaw;
    } else {
      settling = false;
    }
    if (optionFlags & kClampNewTarget) ClampTarget();
  } else {
    CheckDeadZone();
  }
  if (speedScale < kSnapScale) {
    pitch = targetPitch;
    yaw = targetYaw;
    speed = 0.0f;
  } else {
    StepAngles(dt);
  }
  AdvanceBlendTimers(dt);
  ApplyToChain();
}

void LookAtIKObject::Releasing(float dt) {
  if (!engaged) return;
  targetPitch = targetYaw = 0.0f;
  if (speedScale < kSnapScale) {
    pitch = yaw = speed = 0.0f;
    engaged = false;
  } else {
    StepAngles(dt);
    if (speed == 0.0f) engaged = false;
  }
  AdvanceBlendTimers(dt);
  ApplyToChain();
}

void LookAtIKObject::Holding(float /*dt*/) {
  ApplyToChain();
}

LookAtIKObject::LookFrame LookAtIKObject::ComputeLookFrame() const {
  const Matrix f = IKJoints::World(*joints_, frameJoint);
  const Vector r0 = ClothMath::RowOf(f, 0), r1 = ClothMath::RowOf(f, 1), r2 = ClothMath::RowOf(f, 2);
  Vector left = r0, up = r1, forward = r2;
  if (axisMode == 0) {
    left = Negate(r2), up = r1, forward = r0;
  } else if (axisMode == 1) {
    left = r0, up = Negate(r2), forward = r1;
  }
  LookFrame frame;
  frame.up = ClothMath::UnitOrZero(up);
  frame.side = ClothMath::UnitOrZero(Negate(left));
  frame.forward = ClothMath::UnitOrZero(forward);
  frame.eye =
      Collision::Add(IKMath::Rotate(eyeOffset, f), IKMath::Position(IKJoints::World(*joints_, anchorJoint)));
  return frame;
}

void LookAtIKObject::ComputeTarget() {
  if (joints_ == nullptr) return;
  const LookFrame frame = ComputeLookFrame();
  const Vector d = Collision::Sub(target, frame.eye);
  float p, y;
  DirectionAngles(frame.up, frame.side, frame.forward, d, &p, &y);
  targetValid = true;
  upAxis = frame.up;
  sideAxis = frame.side;
  targetPitch = p + pitchOffset;
  targetYaw = ResolveYawWrap((limits[kRight] + limits[kLeft]) * 0.5f, y + yawOffset, yaw, yawWrapMargin);
}

float LookAtIKObject::ResolveYawWrap(float centre, float a, float current, float margin) {
  const float back = IKMath::WrapAngle(centre + kPi);
  if (current > 0.0f) {
    float cut = back + margin;
    if (cut < 0.0f) cut += kTwoPi;
    const float wrapped = a < 0.0f ? a + kTwoPi : a;
    return wrapped > cut ? wrapped - kTwoPi : wrapped;
  }
  float cut = back - margin;
  if (cut > 0.0f) cut -= kTwoPi;
  const float wrapped = a > 0.0f ? a - kTwoPi : a;
  return cut > wrapped ? wrapped + kTwoPi : wrapped;
}

void LookAtIKObject::ClampTarget() {
  targetYaw = std::max(std::min(targetYaw, limits[kLeft]), limits[kRight]);
  targetPitch = std::max(std::min(targetPitch, limits[kDown]), limits[kUp]);
}

float LookAtIKObject::ToleranceFactor(float limit, float value, bool crossing) const {
  const float ratio = Ratio(value, limit);
  const float kl = deadZoneLimitFactor;
  const float f1 = kl + std::max(std::min((1.0f - ratio) * (1.0f - kl), 1.0f - kl), 0.0f);
  if (!crossing) return f1;
  const float kc = deadZoneCentreFactor;
  const float f2 = kc + std::max(std::min(ratio * (1.0f - kc), 1.0f - kc), 0.0f);
  return f1 * f2;
}

void LookAtIKObject::CheckDeadZone() {
  withinDeadZone = false;
  const float dP = targetPitch - pitch;
  const float dY = targetYaw - yaw;
  const bool pitchCrossing = pitch * targetPitch < 0.0f || std::fabs(pitch) > std::fabs(targetPitch);
  const bool yawCrossing = yaw * targetYaw < 0.0f || std::fabs(yaw) > std::fabs(targetYaw);
  const float rP = dP < 0.0f
                       ? deadZone[kPitchDecreasing] * ToleranceFactor(limits[kDown], pitch, pitchCrossing)
                       : deadZone[kPitchIncreasing] * ToleranceFactor(limits[kUp], pitch, pitchCrossing);
  const float rY = dY < 0.0f ? deadZone[kYawDecreasing] * ToleranceFactor(limits[kLeft], yaw, yawCrossing)
                             : deadZone[kYawIncreasing] * ToleranceFactor(limits[kRight], yaw, yawCrossing);
  const float t = std::atan2(dP, dY);
  const float a = std::fabs(rY) * std::cos(t);
  const float b = std::fabs(rP) * std::sin(t);
  const float q = std::sqrt((dY * dY + dP * dP) / (a * a + b * b));
  withinDeadZone = q < 1.0f;
}

void LookAtIKObject::StepAngles(float dt) {
  const float dP = targetPitch - pitch;
  const float dY = targetYaw - yaw;
  const float t = std::atan2(dP, dY);
  const float sinT = std::sin(t), cosT = std::cos(t);
  float bP = std::fabs(braking[dP < 0.0f ? kPitchDecreasing : kPitchIncreasing]) * sinT;
  float bY = std::fabs(braking[dY < 0.0f ? kYawDecreasing : kYawIncreasing]) * cosT;
  const float k = speedScale * timeScale_;
  const float distance = std::sqrt(dY * dY + dP * dP);
  float a = accelFar;
  if (optionFlags & kDistanceAcceleration) {
    const float span = std::fabs(farDistance - nearDistance);
    const float u = span > 0.0f ? Clamp01((distance - nearDistance) / span) : 1.0f;
    a = (1.0f - u) * accelNear + u * accelFar;
  }
  a *= k;
  float upper = maxSpeed * k;
  upper = std::min(upper, dt > 0.0f ? distance / dt : distance);
  const float lower = upper > minSpeed * k ? minSpeed * k : 0.0f;
  if (optionFlags & kBrakingDirectionFactors) {
    const bool pitchCrossing = pitch * targetPitch < 0.0f || std::fabs(pitch) > std::fabs(targetPitch);
    const bool yawCrossing = yaw * targetYaw < 0.0f || std::fabs(yaw) > std::fabs(targetYaw);
    bP *= ToleranceFactor(dP < 0.0f ? limits[kDown] : limits[kUp], pitch, pitchCrossing);
    bY *= ToleranceFactor(dY < 0.0f ? limits[kLeft] : limits[kRight], yaw, yawCrossing);
  }
  const float r = std::sqrt((dY * dY + dP * dP) / (bY * bY + bP * bP));
  if (!settling) {
    if (r < 1.0f) {
      settling = true;
      speedAtSettle = speed;
    } else {
      speed = std::max(std::min(speed + a * dt, upper), lower);
      float stepP = speed * sinT;
      float stepY = speed * cosT;
      if (optionFlags & kReversalDamping) DampReversal(&stepY, &stepP);
      pitch += stepP * dt;
      yaw += stepY * dt;
      return;
    }
  }
  if (r > 1.0f) {
    settling = false;
    return;
  }
  // The remaining share of the braking extent. The direction comes from sin t
  // and cos t alone: extents of the decreasing sides are stored below zero,
  // and one entered above zero must not turn the motion away from the target.
  const auto share = [](float v) { return std::min(std::fabs(v), 1.0f); };
  const float nP = share(dP / braking[dP > 0.0f ? kPitchIncreasing : kPitchDecreasing]);
  const float nY = share(dY / braking[dY > 0.0f ? kYawIncreasing : kYawDecreasing]);
  speed = std::max(std::min(speedAtSettle * r, upper), lower);
  pitch += speed * sinT * nP * dt;
  yaw += speed * cosT * nY * dt;
}

void LookAtIKObject::DampReversal(float* stepY, float* stepP) {
  if (reversalMode == 0) return;
  const bool reversed = (lastStepA * *stepY < 0.0f && std::fabs(*stepY) > reversalThreshold) ||
                        (lastStepB * *stepP < 0.0f && std::fabs(*stepP) > reversalThreshold);
  if (reversed) {
    if (reversalMode == 1) {
      *stepY *= reversalValue;
      speed *= reversalValue;
    } else if (reversalMode == 2) {
      *stepY = std::copysign(reversalValue, *stepY);
      speed = std::copysign(reversalValue, speed);
    }
  }
  lastStepA = *stepY;
  lastStepB = *stepP;
}

LookAtBlendRecord LookAtIKObject::ComputeBlendRecord(float pitchValue, float yawValue) const {
  LookAtBlendRecord out;
  const float t = std::atan2(pitchValue, yawValue);
  out.flags = static_cast<std::uint8_t>((yawValue < 0.0f ? 1u : 0u) | (pitchValue < 0.0f ? 2u : 0u));
  const float yawLimit = yawValue < 0.0f ? limits[kRight] : limits[kLeft];
  const float pitchLimit = pitchValue < 0.0f ? limits[kUp] : limits[kDown];
  float yf = Clamp01(Ratio(yawValue, yawLimit));
  float pf = Clamp01(Ratio(pitchValue, pitchLimit));
  const float s = (yawCornerThreshold == 1.0f || pitchCornerThreshold == 1.0f)
                      ? 0.0f
                      : 1.0f / ((1.0f - yawCornerThreshold) * (1.0f - pitchCornerThreshold));
  const float dY = yf - yawCornerThreshold;
  const float dP = pf - pitchCornerThreshold;
  const float w = (dY > 0.0f && dP > 0.0f) ? dY * dP * s : 0.0f;
  yf = std::max(0.0f, std::min(yf, std::fabs(std::cos(t))));
  pf = std::max(0.0f, std::min(pf, std::fabs(std::sin(t))));
  out.yawFraction = yf;
  out.pitchFraction = pf;
  out.cornerWeight = Clamp01(w);
  return out;
}

void LookAtIKObject::AdvanceBlendTimers(float dt) {
  for (std::size_t i = 0; i < chainJoints.Size(); ++i) {
    PoseSnapshot& s = chainJoints[i]->snapshot;
    if (s.duration >= kSnapshotMinimum && s.duration > s.elapsed) s.elapsed += dt;
  }
}

void LookAtIKObject::ApplyToChain() {
  current = ComputeBlendRecord(pitch, yaw);
  while (history.Size() > static_cast<std::size_t>(maxDelay)) history.Erase(0);
  history.PushBack(current);
  if (joints_ == nullptr) return;
  for (std::size_t i = 0; i < sortedJoints.Size(); ++i) {
    LookAtChainJoint& cj = *sortedJoints[i];
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(history.Size()) - cj.delay - 1;
    if (at >= 0) ApplyBlendRecord(cj, history[static_cast<std::size_t>(at)]);
  }
}

namespace {

// The slerp of the snapshot blend: no renormalisation of the result.
Matrix BlendFromSnapshot(const PoseSnapshot& s, const Matrix& to, Vector* translation) {
  float u;
  if (s.duration < kSnapshotMinimum || s.duration <= s.elapsed) {
    u = 1.0f;
  } else if (s.elapsed <= 0.0f) {
    u = 0.0f;
  } else {
    u = s.elapsed / s.duration;
  }
  Vector qa = IKMath::QuaternionOf(s.rotation);
  const Vector qb = IKMath::QuaternionOf(to);
  float d = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
  if (d < 0.0f) {
    qa = {-qa.x, -qa.y, -qa.z, -qa.w};
    d = -d;
  }
  float wa = 1.0f - u, wb = u;
  if (d < 0.999f) {
    const float theta = IKMath::AcosPoly(d);
    const float inv = 1.0f / IKMath::Sin(theta);
    wa = IKMath::Sin((1.0f - u) * theta) * inv;
    wb = IKMath::Sin(u * theta) * inv;
  }
  const Vector q{wa * qa.x + wb * qb.x, wa * qa.y + wb * qb.y, wa * qa.z + wb * qb.z, wa * qa.w + wb * qb.w};
  const Vector& t0 = s.translation;
  *translation = {t0.x + (translation->x - t0.x) * u, t0.y + (translation->y - t0.y) * u,
                  t0.z + (translation->z - t0.z) * u, 1.0f};
  return IKMath::RotationOf(q);
}

}  // namespace

void LookAtIKObject::ApplyBlendRecord(LookAtChainJoint& cj, const LookAtBlendRecord& record) {
  if (cj.joint < 0) return;
  const bool yawBit = (record.flags & 1u) != 0;
  const bool pitchBit = (record.flags & 2u) != 0;
  const Vector& yawPose = cj.poses[yawBit ? LookAtChainJoint::kRight : LookAtChainJoint::kLeft];
  const Vector& pitchPose = cj.poses[pitchBit ? LookAtChainJoint::kUp : LookAtChainJoint::kDown];
  const int corner = yawBit ? (pitchBit ? LookAtChainJoint::kRightUp : LookAtChainJoint::kRightDown)
                            : (pitchBit ? LookAtChainJoint::kLeftUp : LookAtChainJoint::kLeftDown);
  using Collision::Add;
  using Collision::Scale;
  Vector offset = Add(Add(Scale(pitchPose, record.pitchFraction), Scale(yawPose, record.yawFraction)),
                      Scale(cj.poses[corner], record.cornerWeight));
  for (std::size_t i = 0; i < cj.ancestors.Size(); ++i)
    offset = Collision::Sub(offset, cj.ancestors[i]->appliedOffset);
  offset.w = 0.0f;
  cj.appliedOffset = offset;

  JointProxy& joints = *joints_;
  const Matrix p = IKJoints::World(joints, IKJoints::Parent(joints, cj.joint));
  const Matrix l = IKJoints::Local(joints, cj.joint);
  const Matrix e = IKJoints::World(joints, frameJoint);
  const Matrix m = IKMath::Mul3(l, p);
  const Matrix n = IKMath::Mul3(e, IKMath::Inverse3(m));
  const Matrix r = IKMath::EulerRotation(offset);
  Matrix rotation = IKMath::Mul3(IKMath::Mul3(IKMath::Mul3(IKMath::Inverse3(n), r), n), l);
  Vector translation = IKMath::Position(l);
  const PoseSnapshot& s = cj.snapshot;
  if (s.duration >= kSnapshotMinimum && s.duration > s.elapsed)
    rotation = BlendFromSnapshot(s, rotation, &translation);
  IKJoints::Write(joints, cj.joint, rotation, translation);
}

void LookAtIKObject::DebugDraw() {
  IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || joints_ == nullptr || !targetValid) return;
  const LookFrame look = ComputeLookFrame();
  // The look frame as a transform: X towards the left (positive yaw), Y
  // downwards (positive pitch), Z forwards, at the eye point; so the signed
  // limits and extents draw on their own sides.
  Matrix frame = IKMath::Identity();
  ClothMath::SetRow(frame, 0, Negate(look.side));
  ClothMath::SetRow(frame, 1, Negate(look.up));
  ClothMath::SetRow(frame, 2, look.forward);
  ClothMath::SetRow(frame, 3, Vector{look.eye.x, look.eye.y, look.eye.z, 1.0f});
  const auto toWorld = [&frame](const Vector& p) {
    const Vector r = IKMath::Rotate(p, frame);
    return Vector{r.x + frame.m[3][0], r.y + frame.m[3][1], r.z + frame.m[3][2], 1.0f};
  };

  renderer->SetColour(0.0f, 1.0f, 0.0f, 1.0f);
  Base::Misc::DrawJointLimits(*renderer, frame, kDebugLimitLength, deadZone[kYawDecreasing],
                              deadZone[kYawIncreasing], deadZone[kPitchDecreasing],
                              deadZone[kPitchIncreasing]);
  renderer->SetColour(1.0f, 0.5f, 0.0f, 1.0f);
  Base::Misc::DrawJointLimits(*renderer, frame, kDebugLimitLength, braking[kYawDecreasing],
                              braking[kYawIncreasing], braking[kPitchDecreasing], braking[kPitchIncreasing]);

  const Vector x{1, 0, 0, 0}, y{0, 1, 0, 0}, z{0, 0, 1, 0};
  renderer->SetColour(0.0f, 0.5f, 1.0f, 1.0f);
  Base::Misc::DrawArcFan(*renderer, frame, limits[kRight], limits[kLeft], kDebugArcRadius, kDebugArcRadius, z,
                         x, kDebugArcSegments);
  Base::Misc::DrawArcFan(*renderer, frame, limits[kUp], limits[kDown], kDebugArcRadius, kDebugArcRadius, z, y,
                         kDebugArcSegments);
  char label[kLabelSize];
  const auto limitText = [&](const char* format, float angle, const Vector& axis) {
    const float c = std::cos(angle) * kDebugArcRadius, s = std::sin(angle) * kDebugArcRadius;
    std::snprintf(label, sizeof label, format, static_cast<double>(angle * kRadToDeg));
    renderer->DrawText(
        toWorld(Vector{c * z.x + s * axis.x, c * z.y + s * axis.y, c * z.z + s * axis.z, 1.0f}), label);
  };
  limitText("R:%.2f", limits[kRight], x);
  limitText("L:%.2f", limits[kLeft], x);
  limitText("U:%.2f", limits[kUp], y);
  limitText("D:%.2f", limits[kDown], y);

  const Vector at = IKMath::Position(IKJoints::World(*joints_, anchorJoint));
  renderer->SetColour(1.0f, 1.0f, 0.0f, 1.0f);
  const Matrix identity = IKMath::Identity();
  renderer->DrawLine(identity, look.eye, target);
  Matrix sphere = identity;
  ClothMath::SetRow(sphere, 3, Vector{target.x, target.y, target.z, 1.0f});
  renderer->DrawSphere(sphere, kDebugMarkerSize);
  // The current look direction, as far out as the target.
  const Vector toTarget = Collision::Sub(target, look.eye);
  const float distance = std::sqrt(Collision::Dot3(toTarget, toTarget));
  const float cp = std::cos(pitch), sp = std::sin(pitch), cy = std::cos(yaw), sy = std::sin(yaw);
  const Vector lookPoint = toWorld(Vector{cp * sy * distance, sp * distance, cp * cy * distance, 1.0f});
  renderer->DrawLine(identity, look.eye, lookPoint);
  Matrix box = frame;
  ClothMath::SetRow(box, 3, lookPoint);
  renderer->DrawBox(box, Vector{kDebugMarkerSize, kDebugMarkerSize, kDebugMarkerSize, 0.0f});

  std::snprintf(label, sizeof label, "Vol(H[%s]%.2f/%.2f V[%s]%.2f/%.2f D:%.2f",
                (current.flags & 1u) ? "R" : "L", current.yawFraction, yawCornerThreshold,
                (current.flags & 2u) ? "U" : "D", current.pitchFraction, pitchCornerThreshold,
                current.cornerWeight);
  renderer->DrawText(Vector{at.x + kDebugTextShift, at.y, at.z, 1.0f}, label);
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
