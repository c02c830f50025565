#include "src/Dramo/IK/TwoJointIKObject.h"

#include "src/Dramo/Base/PhysicsGlobals.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

void TwoJointIKObject::ResetParameters() {
  rootJoint = midJoint = endJoint = -1;
  bendAxis = {0, 0, 1, 0};
  tipOffset = {0, 0, 0, 0};
  target = {0, 0, 0, 0};
  result = LimbResult{};
}

void TwoJointIKObject::Reset() {
  ResetParameters();
  IKObject::Reset();
}

void TwoJointIKObject::Pause() {
  if (endJoint != -1) {
    SetRoutine(&TwoJointIKObject::Solve3);
  } else {
    SetRoutine(&TwoJointIKObject::Solve2);
  }
}

void TwoJointIKObject::Restart() {
  SetRoutine(&TwoJointIKObject::Waiting);
  weight_ = 0.0f;
  IKObject::Restart();
}

void TwoJointIKObject::Start() {
  SetRoutine(&TwoJointIKObject::Capture);
  weight_ = 0.0f;
  IKObject::Start();
}

void TwoJointIKObject::ChooseSolve() {
  if (rootJoint == -1 || midJoint == -1) return;
  Pause();  // the solve routine of the variant
}

void TwoJointIKObject::Waiting(float /*dt*/) {
  ChooseSolve();
}

void TwoJointIKObject::Capture(float dt) {
  ChooseSolve();
  if (joints_ == nullptr) return;
  if (endJoint == -1) {
    target = ClothMath::TransformPoint(tipOffset, IKJoints::World(*joints_, midJoint));
  } else {
    target = IKMath::Position(IKJoints::World(*joints_, endJoint));
  }
  SetActive();
  Update(dt);
}

void TwoJointIKObject::Solve2(float /*dt*/) {
  if (joints_ == nullptr) return;
  LimbInput2 in;
  in.rootJoint = rootJoint, in.midJoint = midJoint;
  in.tipOffset = tipOffset, in.target = target, in.bendAxis = bendAxis;
  in.minBend = 0.0f, in.maxBend = kLimbMaxBendDegrees, in.weight = instanceWeight_;
  SolveLimb2(&result, &in, joints_);
}

void TwoJointIKObject::Solve3(float /*dt*/) {
  if (joints_ == nullptr) return;
  LimbInput3 in;
  in.rootJoint = rootJoint, in.midJoint = midJoint, in.endJoint = endJoint;
  in.target = target, in.bendAxis = bendAxis;
  in.minBend = 0.0f, in.maxBend = kLimbMaxBendDegrees, in.weight = instanceWeight_;
  SolveLimb3(&result, &in, joints_);
}

void TwoJointIKObject::DebugDraw() {
  IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || joints_ == nullptr) return;
  DrawLimbResult(&result);
  const Matrix identity = IKMath::Identity();
  renderer->SetColour(1.0f, 0.0f, 1.0f, 1.0f);
  renderer->DrawLine(identity, result.root, target);
  Matrix at = identity;
  ClothMath::SetRow(at, 3, {target.x, target.y, target.z, 1.0f});
  renderer->DrawSphere(at, 0.025f);
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
