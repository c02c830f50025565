#pragma once

#include <cstdint>

#include "src/Dramo/IK/IKObject.h"
#include "src/Dramo/IK/LimbSolver.h"

// Bends a two-bone limb so that its end reaches a target point: captures the
// current end as the first target when it starts and solves every step with
// the limb solver. Its owner fills the joints, bend axis and tip offset.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

class TwoJointIKObject : public IKObject {
 public:
  TwoJointIKObject() { ResetParameters(); }

  void Reset() override;
  void Release() override { SetIdle(); }
  void Pause() override;
  void Resume() override {}
  std::int32_t GetType() const override { return kTwoJointIK; }
  void Restart() override;
  void Start() override;
  void DebugDraw() override;

  void Waiting(float dt);
  void Capture(float dt);
  void Solve2(float dt);
  void Solve3(float dt);

  std::int32_t rootJoint = -1;
  std::int32_t midJoint = -1;
  std::int32_t endJoint = -1;
  Vector bendAxis{0, 0, 1, 0};
  Vector tipOffset{0, 0, 0, 0};
  Vector target{0, 0, 0, 0};
  LimbResult result;

 private:
  void ResetParameters();
  void ChooseSolve();
};

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
