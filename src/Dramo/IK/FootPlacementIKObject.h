#pragma once

#include <cstdint>

#include "src/Dramo/IK/IKObject.h"
#include "src/Dramo/IK/IKRaycast.h"
#include "src/Dramo/IK/LimbSolver.h"

// Lifts a foot onto ground found by a ray cast below it and turns the foot to
// the ground's slope. No data creates it: its parameters are those of its
// reset, set by a future owner. Without a foot joint the sole point is
// soleOffset in the middle joint's frame.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

class FootPlacementIKObject : public IKObject {
 public:
  explicit FootPlacementIKObject(IIKRaycast* raycast) : raycast_(raycast) { ResetParameters(); }

  void Reset() override;
  void Release() override { SetIdle(); }
  void Pause() override;
  void Resume() override;
  std::int32_t GetType() const override { return kFootPlacementIK; }
  void Restart() override;
  void Start() override;
  void DebugDraw() override;

  void First(float dt);
  void Waiting(float dt);
  void TrackWithFoot(float dt);
  void TrackWithoutFoot(float dt);
  void FixedWithFoot(float dt);
  void FixedWithoutFoot(float dt);

  bool adjustFoot = true;
  bool raiseFoot = true, alignFoot = true;
  std::int32_t rootJoint = -1, midJoint = -1, footJoint = -1;
  float legWeight = 1.0f;
  float rayLift = 0.5f;
  float rayLength = 1.0f;
  Vector groundNormal{0, 1, 0, 0}, previousNormal{0, 1, 0, 0};
  Vector bendAxis{0, 0, 1, 0};
  Vector maxAngles{0, 0, 0, 0}, minAngles{0, 0, 0, 0};
  Vector soleOffset{0, 0, 0, 1};
  Vector raiseOffset{0, 0, 0, 0}, alignOffset{0, 0, 0, 0};
  Vector factors{1, 1, 1, 0};
  Matrix lastMatrix = IKMath::Identity();
  IKRayHit probe{};
  LimbResult result;
  float recordedHeight = 0.0f;
  Vector target{0, 0, 0, 1};

 private:
  void ResetParameters();
  void CaptureReference();
  Vector SolePoint();
  void Probe(const Vector& sole);
  void Track(float dt, bool withFoot);
  void Fixed(bool withFoot);
  void SolveTowards(const Vector& goal, bool tip);

  IIKRaycast* raycast_;
};

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
