#pragma once

#include <cstdint>

#include "src/Dramo/IK/IKObject.h"
#include "src/Dramo/IK/LimbSolver.h"

// The two pinning kinds built from physics data: foot fixation keeps a foot
// where it was in the world when the object started (bending the leg with the
// limb solver and restoring the foot's world orientation), joint fixation
// holds a joint by turning its parent-side joint towards the recorded spot.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

class FootFixationIKObject : public IKObject {
 public:
  FootFixationIKObject() { ResetParameters(); }

  bool Setup(const IKSetupRecord* setup);

  void Reset() override;
  void Release() override { SetIdle(); }
  void Pause() override { SetRoutine(&FootFixationIKObject::Solve); }
  void Resume() override {}
  std::int32_t GetType() const override { return kFootFixationIK; }
  void Restart() override;
  void Start() override;
  void DebugDraw() override;

  void Waiting(float dt);
  void Capture(float dt);
  void Solve(float dt);

  std::int32_t rootJoint = -1;
  std::int32_t midJoint = -1;
  std::int32_t footJoint = -1;
  Vector bendAxis{0, 0, 1, 0};
  Vector targetPosition{0, 0, 0, 1};
  Matrix targetRotation = IKMath::Identity();
  LimbResult result;

 private:
  void ResetParameters();
};

class JointFixationIKObject : public IKObject {
 public:
  JointFixationIKObject() { ResetParameters(); }

  bool Setup(const IKSetupRecord* setup);

  void Reset() override;
  void Release() override { SetIdle(); }
  void Pause() override { SetRoutine(&JointFixationIKObject::Solve); }
  void Resume() override {}
  std::int32_t GetType() const override { return kJointFixationIK; }
  void Restart() override;
  void Start() override;

  void Waiting(float dt);
  void Capture(float dt);
  void Solve(float dt);

  bool fixPosition = false;
  std::int32_t rootJoint = -1;
  std::int32_t heldJoint = -1;
  Matrix heldMatrix = IKMath::Identity();

 private:
  void ResetParameters();
};

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
