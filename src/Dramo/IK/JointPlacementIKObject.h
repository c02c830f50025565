#pragma once

#include <cstdint>

#include "src/Dramo/IK/IKObject.h"
#include "src/Dramo/IK/IKRaycast.h"
#include "src/Dramo/IK/PlacementRoutines.h"

// Puts a joint (or a joint and its child) onto ground found by two ray casts,
// turning it about a hinge with the placement routines. No data creates it:
// its parameters are those of its reset, set by a future owner.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

class JointPlacementIKObject : public IKObject {
 public:
  explicit JointPlacementIKObject(IIKRaycast* raycast) : raycast_(raycast) { ResetParameters(); }

  void Reset() override;
  void Release() override { SetIdle(); }
  void Pause() override;
  void Resume() override {}
  std::int32_t GetType() const override { return kJointPlacementIK; }
  void Restart() override;
  void Start() override;
  void DebugDraw() override { DrawPlacementResult(&result); }

  void First(float dt);
  void Waiting(float dt);
  void SolveSingle(float dt);
  void SolveWithChild(float dt);

  bool axisRay = false;
  bool onGround = false;
  std::int32_t firstJoint = -1, secondJoint = -1;
  float rayLift = 0.0f, rayLength = 0.0f;
  float maxAngle = 180.0f, minAngle = 0.0f;
  float normalBlend = 1.0f;
  Vector groundNormal{0, 1, 0, 0}, previousNormal{0, 1, 0, 0};
  Vector probePoint{0, 0, 0, 0};
  Vector groundOffset{0, 0, 0, 0};  // moves both ground points
  Vector heightOffset{0, 0, 0, 0};  // gives the point whose height decides onGround
  Vector hingeAxis{0, 0, 1, 0};
  Vector groundPoint{0, 0, 0, 1}, groundOffsetPoint{0, 0, 0, 1};
  Vector restEuler{0, 0, 0, 0};
  Matrix lastMatrix = IKMath::Identity();
  IKRayHit probes[2] = {};
  PlacementResult result;
  Vector lastPosition{0, 0, 0, 1};
  // The second probe's start before the lift: the point kept at its distance
  // from the joint in the variant without a child.
  Vector probeWorld{0, 0, 0, 1};

 private:
  void ResetParameters();
  void Probe();
  void Solve(float dt, bool withChild);
  void SetSolveRoutine();

  IIKRaycast* raycast_;
};

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
