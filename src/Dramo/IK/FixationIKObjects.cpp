#include "src/Dramo/IK/FixationIKObjects.h"

#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {

constexpr std::size_t kRootNameField = 0x0C;
constexpr std::size_t kMidNameField = 0x10;
constexpr std::size_t kFootNameField = 0x14;
constexpr std::size_t kBendAxisField = 0x18;
constexpr std::size_t kHeldNameField = 0x10;
constexpr std::size_t kFixPositionField = 0x14;

}  // namespace

// --- Foot fixation --------------------------------------------------------

void FootFixationIKObject::ResetParameters() {
  rootJoint = midJoint = footJoint = -1;
  bendAxis = {0, 0, 1, 0};
  targetPosition = {0, 0, 0, 1};
  targetRotation = IKMath::Identity();
  result = LimbResult{};
}

void FootFixationIKObject::Reset() {
  ResetParameters();
  IKObject::Reset();
}

bool FootFixationIKObject::Setup(const IKSetupRecord* setup) {
  if (setup == nullptr || setup->record == nullptr || setup->joints == nullptr) return false;
  const std::uint8_t* r = setup->record;
  Reset();
  rootJoint = IKRecord::JointAt(setup->joints, r + kRootNameField);
  midJoint = IKRecord::JointAt(setup->joints, r + kMidNameField);
  footJoint = IKRecord::JointAt(setup->joints, r + kFootNameField);
  // The axis is normalised over x, y, z; a zero axis stays zero (the solver
  // then keeps the pose). The stored w is 1.
  const Vector axis = IKRecord::ReadVector3(r + kBendAxisField, 1.0f);
  const Vector unit = ClothMath::UnitOrZero(axis);
  bendAxis = {unit.x, unit.y, unit.z, 1.0f};
  Restart();
  return true;
}

void FootFixationIKObject::Restart() {
  SetRoutine(&FootFixationIKObject::Waiting);
  weight_ = 0.0f;
  IKObject::Restart();
}

void FootFixationIKObject::Start() {
  SetRoutine(&FootFixationIKObject::Capture);
  weight_ = 0.0f;
  IKObject::Start();
}

void FootFixationIKObject::Waiting(float /*dt*/) {
  if (rootJoint != -1 && midJoint != -1 && footJoint != -1) SetRoutine(&FootFixationIKObject::Capture);
}

void FootFixationIKObject::Capture(float dt) {
  if (joints_ == nullptr) return;
  const Matrix foot = IKJoints::World(*joints_, footJoint);
  targetPosition = IKMath::Position(foot);
  targetRotation = foot;
  ClothMath::SetRow(targetRotation, 3, {0, 0, 0, 1});
  SetRoutine(&FootFixationIKObject::Solve);
  SetActive();
  Solve(dt);
}

void FootFixationIKObject::Solve(float /*dt*/) {
  if (joints_ == nullptr) return;
  LimbInput3 input;
  input.rootJoint = rootJoint;
  input.midJoint = midJoint;
  input.endJoint = footJoint;
  input.target = targetPosition;
  input.bendAxis = bendAxis;
  input.minBend = 0.0f;
  input.maxBend = kLimbMaxBendDegrees;
  input.weight = instanceWeight_;
  SolveLimb3(&result, &input, joints_);
  if (!result.solved) return;
  const Vector t = IKMath::Position(IKJoints::Local(*joints_, footJoint));
  const Matrix parent = IKJoints::World(*joints_, IKJoints::Parent(*joints_, footJoint));
  const Matrix inverse = IKMath::Inverse3(parent);
  Matrix local;
  MultiplyRotation(&local, &inverse, &targetRotation);
  IKJoints::Write(*joints_, footJoint, local, t);
}

void FootFixationIKObject::DebugDraw() {
  DrawLimbResult(&result);
}

// --- Joint fixation -------------------------------------------------------

void JointFixationIKObject::ResetParameters() {
  fixPosition = false;
  rootJoint = heldJoint = -1;
  heldMatrix = IKMath::Identity();
}

void JointFixationIKObject::Reset() {
  ResetParameters();
  IKObject::Reset();
}

bool JointFixationIKObject::Setup(const IKSetupRecord* setup) {
  if (setup == nullptr || setup->record == nullptr || setup->joints == nullptr) return false;
  const std::uint8_t* r = setup->record;
  Reset();
  rootJoint = IKRecord::JointAt(setup->joints, r + kRootNameField);
  heldJoint = IKRecord::JointAt(setup->joints, r + kHeldNameField);
  fixPosition = r[kFixPositionField] != 0;
  Restart();
  return true;
}

void JointFixationIKObject::Restart() {
  SetRoutine(&JointFixationIKObject::Waiting);
  weight_ = 0.0f;
  IKObject::Restart();
}

void JointFixationIKObject::Start() {
  SetRoutine(&JointFixationIKObject::Capture);
  weight_ = 0.0f;
  IKObject::Start();
}

void JointFixationIKObject::Waiting(float /*dt*/) {
  if (rootJoint != -1 && heldJoint != -1) SetRoutine(&JointFixationIKObject::Capture);
}

void JointFixationIKObject::Capture(float dt) {
  if (joints_ == nullptr) return;
  heldMatrix = IKJoints::World(*joints_, heldJoint);
  SetRoutine(&JointFixationIKObject::Solve);
  SetActive();
  Solve(dt);
}

void JointFixationIKObject::Solve(float /*dt*/) {
  if (joints_ == nullptr) return;
  JointProxy& joints = *joints_;
  using Collision::Sub;
  const Matrix a = IKJoints::World(joints, rootJoint);
  const Matrix b = IKJoints::World(joints, heldJoint);
  const Matrix pi = IKMath::Inverse3(IKJoints::World(joints, IKJoints::Parent(joints, rootJoint)));
  const Matrix l = IKJoints::Local(joints, rootJoint);
  const Vector d1 = ClothMath::UnitOrZero(IKMath::Rotate(Sub(IKMath::Position(b), IKMath::Position(a)), pi));
  const Vector d2 =
      ClothMath::UnitOrZero(IKMath::Rotate(Sub(IKMath::Position(heldMatrix), IKMath::Position(a)), pi));
  Matrix r;
  RotationBetween(&r, &d1, &d2);
  IKJoints::Write(joints, rootJoint, IKMath::Mul3(r, l), IKMath::Position(l));

  const Matrix q = IKJoints::World(joints, IKJoints::Parent(joints, heldJoint));
  const Matrix qi = IKMath::Inverse3(q);
  const Matrix local = IKMath::Mul3(heldMatrix, qi);
  if (fixPosition) {
    const Vector t = IKMath::Rotate(Sub(IKMath::Position(heldMatrix), IKMath::Position(q)), qi);
    IKJoints::Write(joints, heldJoint, local, {t.x, t.y, t.z, 1.0f});
  } else {
    IKJoints::Write(joints, heldJoint, local, IKMath::Position(IKJoints::Local(joints, heldJoint)));
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
