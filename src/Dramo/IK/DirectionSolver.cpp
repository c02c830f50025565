#include "src/Dramo/IK/DirectionSolver.h"

#include <cmath>

#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {

using Collision::Add;
using Collision::Cross;
using Collision::Dot3;
using Collision::Scale;
using Collision::Sub;

constexpr float kNearlyVertical = 0.999f;

}  // namespace

void DirectionAngles(const Vector& a1, const Vector& a2, const Vector& a3, const Vector& d, float* first,
                     float* second) {
  const float g = Dot3(d, a2);
  const float e = Dot3(d, a3);
  const float f = Dot3(d, a1);
  *second = IKMath::WrapAngle(-std::atan2(g, e));
  *first = IKMath::WrapAngle(-std::atan2(f, std::sqrt(g * g + e * e)));
}

void BuildPerpendicularAxes(Vector* upOut, Vector* sideOut, const Vector& direction) {
  const Vector u = std::fabs(direction.y) > kNearlyVertical ? Vector{0, 0, 1, 0} : Vector{0, 1, 0, 0};
  *sideOut = ClothMath::UnitOrZero(Cross(direction, u));
  *upOut = ClothMath::UnitOrZero(Cross(*sideOut, direction));
}

DirectionSolveResult& DirectionSolve(DirectionSolveResult* result, const DirectionSolveInput* input,
                                     JointProxy* proxy) {
  *result = DirectionSolveResult{};
  if (proxy == nullptr) return *result;
  JointProxy& joints = *proxy;
  const Matrix wx = IKJoints::World(joints, input->axisJoint);
  const Matrix wa = IKJoints::World(joints, input->aimJoint);
  const Matrix ia = IKMath::Inverse3(wa);
  const Matrix wp = IKJoints::World(joints, IKJoints::Parent(joints, input->axisJoint));
  const Vector eye = Add(IKMath::Rotate(input->eyeOffset, wp), IKMath::Position(wx));
  const Vector d = Sub(input->target, eye);
  Vector up, side;
  BuildPerpendicularAxes(&up, &side, input->axis);
  DirectionAngles(up, side, input->axis, d, &result->firstAngle, &result->secondAngle);
  result->firstAxis = IKMath::Rotate(up, ia);
  result->secondAxis = IKMath::Rotate(side, ia);
  result->solved = true;
  return *result;
}

void DirectionPoseRecord::ConvertToRadians() {
  if (mode != kRotation) return;
  for (Vector& p : poses) p = {p.x * kDegToRad, p.y * kDegToRad, p.z * kDegToRad, 0.0f};
}

void DirectionPoseRecord::ApplyWeights(std::uint8_t flags, float pitchFraction, float yawFraction,
                                       float cornerWeight, JointProxy* joints) {
  const bool yawBit = (flags & 1u) != 0;
  const bool pitchBit = (flags & 2u) != 0;
  const Vector& yawPose = poses[yawBit ? 1 : 4];
  const Vector& pitchPose = poses[pitchBit ? 6 : 7];
  const int corner = yawBit ? (pitchBit ? 0 : 2) : (pitchBit ? 3 : 5);
  offset = Add(Add(Scale(pitchPose, pitchFraction), Scale(yawPose, yawFraction)),
               Scale(poses[corner], cornerWeight));
  offset.w = 0.0f;
  pose = IKMath::Identity();
  if (mode == kRotation) {
    pose = IKMath::EulerRotation(offset);
  } else if (mode == kTranslation) {
    ClothMath::SetRow(pose, 3, {offset.x, offset.y, offset.z, 1.0f});
  }
  ApplyHold(joints);
}

void DirectionPoseRecord::ApplyHold(JointProxy* joints) {
  if (joints == nullptr) return;
  if (mode != kRotation && mode != kTranslation) return;
  const Matrix l = IKJoints::Local(*joints, joint_);
  if (mode == kRotation) {
    IKJoints::Write(*joints, joint_, IKMath::Mul3(pose, l), IKMath::Position(l));
  } else {
    const Vector t = IKMath::Position(l);
    IKJoints::Write(*joints, joint_, l, {t.x + pose.m[3][0], t.y + pose.m[3][1], t.z + pose.m[3][2], 1.0f});
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
