#pragma once

#include <cstdint>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/IK/DirectionSolver.h"
#include "src/Dramo/IK/IKObject.h"

// Turns a chain of joints (spine, neck, head, eyes) so that a character looks
// at a target: measures the target's yaw and pitch from an eye point, follows
// them with a speed model (acceleration, speed bounds, braking ellipse, dead
// zone, random re-target interval, reversal damping), turns the angles into
// blend weights and rotates every chain joint by a weighted sum of eight
// preset Euler offsets, each joint reading the weights of an earlier frame.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

class LookAtIKObject;

// A joint's local transform captured to blend from when its poses change.
struct PoseSnapshot {
  Matrix rotation = IKMath::Identity();
  Vector translation{0, 0, 0, 0};
  float duration = 0.0f;
  float elapsed = 0.0f;
};

struct LookAtChainJoint : Base::Memory::Allocatable {
  // Pose order: right-up, right, right-down, left-up, left, left-down, up, down.
  enum Pose { kRightUp, kRight, kRightDown, kLeftUp, kLeft, kLeftDown, kUp, kDown, kPoseCount };

  std::int32_t joint = -1;
  std::int32_t delay = 0;
  bool borrowed = false;
  Vector poses[kPoseCount] = {};
  Vector appliedOffset{0, 0, 0, 0};
  LookAtIKObject* owner = nullptr;
  Base::BaseArray<LookAtChainJoint*> ancestors;
  PoseSnapshot snapshot;
};

class LookAtIKObject : public IKObject {
 public:
  enum Side { kPitchDecreasing = 0, kPitchIncreasing = 1, kYawDecreasing = 2, kYawIncreasing = 3 };
  enum Limit { kUp = 0, kDown = 1, kRight = 2, kLeft = 3 };
  enum Option : std::uint8_t {
    kDistanceAcceleration = 1u << 0,
    kBrakingDirectionFactors = 1u << 1,
    kClampNewTarget = 1u << 2,
    kReversalDamping = 1u << 3
  };

  LookAtIKObject() { ResetParameters(); }
  ~LookAtIKObject() override { ResetParameters(); }

  bool Setup(const IKSetupRecord* setup);
  LookAtChainJoint* AddChainJoint(std::int32_t jointIndex);
  void SetLimits(float up, float down, float right, float left);
  // sides: left, right, up, down; corners: left-up, right-up, left-down, right-down (radians).
  void SetJointPoses(std::int32_t index, const Vector sides[4], const Vector corners[4], float blendTime);

  void Reset() override;
  void Release() override;
  void Pause() override;
  void Resume() override;
  std::int32_t GetType() const override { return kLookAtIK; }
  void Restart() override;
  void Start() override;
  void Tick() override { ++frameCounter; }
  void DebugDraw() override;

  // State routines.
  void Init(float dt);
  void WaitJoint(float dt);
  void Running(float dt);
  void Releasing(float dt);
  void Holding(float dt);

  std::size_t GetChainJointCount() const { return chainJoints.Size(); }
  LookAtChainJoint* GetChainJoint(std::size_t i) const { return chainJoints[i]; }
  std::size_t GetHistorySize() const { return history.Size(); }

  std::uint8_t optionFlags = 0;
  bool engaged = false;
  bool settling = false;
  bool withinDeadZone = false;
  std::int32_t anchorJoint = -1;
  std::int32_t frameJoint = -1;
  std::int32_t retargetMaxFrames = 0, retargetMinFrames = 0;
  std::int32_t nextRetarget = 0;
  std::int32_t maxDelay = 0;
  std::int32_t frameCounter = 0;
  std::int32_t axisMode = 2;
  float accelFar = 0.0f, accelNear = 0.0f;
  float speed = 0.0f;
  float maxSpeed = 0.0f, minSpeed = 0.0f;
  float speedAtSettle = 0.0f;
  float nearDistance = 1e-5f;
  float farDistance = 1.5708064f;
  std::int32_t reversalMode = 0;
  float reversalThreshold = 0.01f;
  float reversalValue = 0.0f;
  float lastStepA = 0.0f, lastStepB = 0.0f;
  float deadZone[4] = {};
  float deadZoneLimitFactor = 0.3f;
  float deadZoneCentreFactor = 1.0f;
  float braking[4] = {};
  float limits[4] = {};
  float yawWrapMargin = 0.0f;
  float pitch = 0.0f, yaw = 0.0f;
  float speedScale = 1.0f;
  float pitchOffset = 0.0f, yawOffset = 0.0f;
  float yawCornerThreshold = 1.0f, pitchCornerThreshold = 1.0f;
  Vector target{0, 0, 0, 1};
  Vector eyeOffset{0, 0, 0, 1};
  LookAtBlendRecord current;
  bool targetValid = false;
  float targetPitch = 0.0f, targetYaw = 0.0f;
  Vector upAxis{0, 1, 0, 0};
  Vector sideAxis{0, 0, 0, 0};

  LookAtBlendRecord ComputeBlendRecord(float pitchValue, float yawValue) const;
  static float ResolveYawWrap(float centre, float a, float current, float margin);
  void StepAngles(float dt);
  void CheckDeadZone();

 private:
  // The look frame's axes and the eye point, from the frame and anchor joints.
  struct LookFrame {
    Vector up, side, forward, eye;
  };
  LookFrame ComputeLookFrame() const;
  void ResetParameters();
  void ComputeTarget();
  void ClampTarget();
  void DampReversal(float* stepY, float* stepP);
  float ToleranceFactor(float limit, float value, bool crossing) const;
  void AdvanceBlendTimers(float dt);
  void ApplyToChain();
  void ApplyBlendRecord(LookAtChainJoint& chainJoint, const LookAtBlendRecord& record);
  void DestroyChainJoint(LookAtChainJoint* chainJoint);

  Base::BaseArray<LookAtChainJoint*> chainJoints;
  Base::BaseArray<LookAtChainJoint*> sortedJoints;
  Base::BaseArray<LookAtBlendRecord> history;
};

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
