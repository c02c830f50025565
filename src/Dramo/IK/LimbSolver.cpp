#include "src/Dramo/IK/LimbSolver.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {

using Collision::Length3;
using Collision::LengthSq3;
using Collision::Sub;
using IKMath::Inverse3;
using IKMath::Position;
using IKMath::Rotate;

constexpr float kMinLength = 1e-6f;

struct LimbCommon {
  std::int32_t root;
  std::int32_t mid;
  std::int32_t end;
  bool useTip;  // the end point is the tip offset in the middle joint's frame
  Vector tipOffset;
  Vector target;
  Vector bendAxis;
  float weight;
};

Vector EndPoint(JointProxy& joints, const LimbCommon& in) {
  if (!in.useTip) return Position(IKJoints::World(joints, in.end));
  return ClothMath::TransformPoint(in.tipOffset, IKJoints::World(joints, in.mid));
}

Matrix Blend(const Matrix& from, const Matrix& to, float weight) {
  if (weight == 1.0f) return to;
  Matrix out;
  SlerpRotation(&out, &from, &to, weight);
  return out;
}

LimbResult& Solve(LimbResult* result, const LimbCommon& in, JointProxy* proxy) {
  result->solved = false;
  if (proxy == nullptr) return *result;
  JointProxy& joints = *proxy;
  const std::int32_t rootParent = IKJoints::Parent(joints, in.root);
  const std::int32_t midParent = IKJoints::Parent(joints, in.mid);
  const Matrix wp = IKJoints::World(joints, rootParent);
  const Matrix wr = IKJoints::World(joints, in.root);
  const Matrix wm = IKJoints::World(joints, in.mid);
  const Matrix lr = IKJoints::Local(joints, in.root);
  const Matrix lm = IKJoints::Local(joints, in.mid);
  const Vector e = EndPoint(joints, in);
  const Matrix ip = Inverse3(wp);

  const Vector rootPos = Position(wr);
  const Vector midPos = Position(wm);
  const float upper = Length3(Sub(midPos, rootPos));
  const float lower = Length3(Sub(e, midPos));
  float reach = Length3(Sub(in.target, rootPos));
  if (reach > upper + lower) reach = upper + lower;
  // The cosine law divides by upper x reach, and a zero axis bends nowhere:
  // such a limb keeps its pose rather than receiving NaN.
  if (!(upper > kMinLength) || !(reach > kMinLength) || !(LengthSq3(in.bendAxis) > 0.0f)) return *result;

  const float k =
      std::clamp((upper * upper + reach * reach - lower * lower) / (2.0f * upper * reach), -1.0f, 1.0f);
  const float theta = static_cast<float>(std::acos(static_cast<double>(k)));
  const Matrix b = ClothMath::AxisRotation(in.bendAxis, -theta);

  const Vector u = ClothMath::UnitOrZero(Rotate(Sub(midPos, rootPos), ip));
  const Vector v = ClothMath::UnitOrZero(Rotate(Sub(in.target, rootPos), ip));
  Matrix a;
  RotationBetween(&a, &u, &v);

  Matrix trial = IKMath::Mul3(IKMath::Mul3(b, lr), a);
  ClothMath::SetRow(trial, 3, Position(lr));
  const Matrix trialWorld = IKMath::Mul4(trial, wp);
  Vector predicted;
  if (midParent == in.root) {
    predicted = Position(IKMath::Mul4(lm, trialWorld));
  } else {
    Matrix wrInverse;
    ClothMath::InverseAffine(wrInverse, wr);
    predicted = Position(IKMath::Mul4(IKMath::Mul4(wm, wrInverse), trialWorld));
  }
  const Vector from = ClothMath::UnitOrZero(Rotate(Sub(midPos, rootPos), ip));
  const Vector to = ClothMath::UnitOrZero(Rotate(Sub(predicted, rootPos), ip));
  Matrix c;
  RotationBetween(&c, &from, &to);
  Matrix rootRotation;
  MultiplyRotation(&rootRotation, &c, &lr);
  rootRotation = Blend(lr, rootRotation, in.weight);
  if (!IKJoints::Write(joints, in.root, rootRotation, Position(lr))) return *result;

  const Matrix wq = IKJoints::World(joints, midParent);
  const Matrix wm2 = IKJoints::World(joints, in.mid);
  const Vector e2 = EndPoint(joints, in);
  const Matrix lm2 = IKJoints::Local(joints, in.mid);
  const Matrix iq = Inverse3(wq);
  const Vector mid2 = Position(wm2);
  const Vector lowerFrom = ClothMath::UnitOrZero(Rotate(Sub(e2, mid2), iq));
  const Vector lowerTo = ClothMath::UnitOrZero(Rotate(Sub(in.target, mid2), iq));
  Matrix c2;
  RotationBetween(&c2, &lowerFrom, &lowerTo);
  Matrix midRotation;
  MultiplyRotation(&midRotation, &c2, &lm2);
  midRotation = Blend(lm2, midRotation, in.weight);
  IKJoints::Write(joints, in.mid, midRotation, Position(lm2));

  result->root = Position(IKJoints::World(joints, in.root));
  result->middle = Position(IKJoints::World(joints, in.mid));
  result->end = EndPoint(joints, in);
  result->solved = true;
  return *result;
}

}  // namespace

LimbResult& SolveLimb3(LimbResult* result, const LimbInput3* input, JointProxy* joints) {
  const LimbCommon in{input->rootJoint, input->midJoint, input->endJoint, false,
                      {0, 0, 0, 1},     input->target,   input->bendAxis, input->weight};
  return Solve(result, in, joints);
}

LimbResult& SolveLimb2(LimbResult* result, const LimbInput2* input, JointProxy* joints) {
  const LimbCommon in{input->rootJoint, input->midJoint, -1,           true, input->tipOffset,
                      input->target,    input->bendAxis, input->weight};
  return Solve(result, in, joints);
}

void DrawLimbResult(const LimbResult* result) {
  IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || result == nullptr || !result->solved) return;
  const Matrix identity = IKMath::Identity();
  renderer->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
  renderer->DrawLine(identity, result->root, result->middle);
  renderer->DrawLine(identity, result->middle, result->end);
  renderer->SetColour(1.0f, 0.0f, 0.0f, 1.0f);
  Matrix at = identity;
  ClothMath::SetRow(at, 3, result->root);
  renderer->DrawBox(at, Vector{0.01f, 0.01f, 0.01f, 0.0f});
  renderer->SetColour(0.0f, 1.0f, 0.0f, 1.0f);
  ClothMath::SetRow(at, 3, result->middle);
  renderer->DrawSphere(at, 0.02f);
  renderer->SetColour(0.0f, 0.0f, 1.0f, 1.0f);
  ClothMath::SetRow(at, 3, result->end);
  renderer->DrawSphere(at, 0.02f);
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
