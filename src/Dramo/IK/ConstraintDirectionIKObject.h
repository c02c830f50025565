#pragma once

#include <cstdint>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/IK/DirectionSolver.h"
#include "src/Dramo/IK/IKObject.h"

// Turns a joint so that one of its reference axes points at a target within
// elliptical limits, followed with a limited speed; the same angles drive a
// list of further joints through pose records.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

class ConstraintDirectionIKObject : public IKObject {
 public:
  ConstraintDirectionIKObject() { ResetParameters(); }
  ~ConstraintDirectionIKObject() override { ResetParameters(); }

  bool Setup(const IKSetupRecord* setup);

  void Reset() override;
  void Release() override { SetIdle(); }
  void Pause() override;
  void Resume() override;
  std::int32_t GetType() const override { return kConstraintDirectionIK; }
  void Restart() override;
  void Start() override;
  void Tick() override { ++tickCounter; }
  void Apply() override;
  void DebugDraw() override;

  std::int32_t aimJoint = -1;
  std::int32_t axisJoint = -1;
  std::int32_t updateInterval = 0;
  std::int32_t tickCounter = 0;
  std::int32_t axisMode = 0;
  float acceleration = 0.0f;
  float speed = 0.0f;
  float maxSpeed = 0.0f;
  float followScale = 1.0f;
  float pitchMin = 0.0f, pitchMax = 0.0f;
  float yawMin = 0.0f, yawMax = 0.0f;
  float pitch = 0.0f, yaw = 0.0f;
  float yawCornerThreshold = 1.0f, pitchCornerThreshold = 1.0f;
  LookAtBlendRecord blend;
  Vector targetPosition{0, 0, 0, 1};
  Vector eyeOffset{0, 0, 0, 1};
  bool solved = false;
  float targetPitch = 0.0f, targetYaw = 0.0f;
  Vector firstAxis{0, 1, 0, 0};
  Vector secondAxis{0, 0, 0, 0};
  Base::BaseArray<DirectionPoseRecord*> poseRecords;

  // State routines.
  void First(float dt);
  void Waiting(float dt);
  void Solve(float dt);
  void Hold(float dt);

 private:
  void ResetParameters();
  void SolveTarget();
  void Follow(float dt);
  void ComputeBlend();
};

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
