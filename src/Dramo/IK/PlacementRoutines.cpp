#include "src/Dramo/IK/PlacementRoutines.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Collision/RayPrimitives.h"
#include "src/Dramo/Collision/VectorOps.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {

using ClothMath::UnitOrZero;
using Collision::Add;
using Collision::Cross;
using Collision::Dot3;
using Collision::Length3;
using Collision::Scale;
using Collision::Sub;

struct Placement {
  bool axisRay;
  std::int32_t joint;
  std::int32_t child;  // -1: keep the end point's distance
  float minAngle, maxAngle, weight;
  Vector endPoint, rayOrigin, rayBack, hingeAxis, upHint, restEuler;
};

PlacementResult& Place(PlacementResult* result, const Placement& in, JointProxy* proxy) {
  result->solved = false;
  if (proxy == nullptr) return *result;
  JointProxy& joints = *proxy;
  const Matrix wp = IKJoints::World(joints, IKJoints::Parent(joints, in.joint));
  const Matrix wj = IKJoints::World(joints, in.joint);
  const Matrix lj = IKJoints::Local(joints, in.joint);
  const Matrix ip = IKMath::Inverse3(wp);
  const Vector jointPos = IKMath::Position(wj);
  const Vector bone = Sub(jointPos, IKMath::Position(wp));
  const Vector far = in.child >= 0 ? IKMath::Position(IKJoints::World(joints, in.child)) : in.endPoint;
  const float radius = Length3(Sub(far, jointPos));

  Vector dir;
  if (!in.axisRay) {
    dir = UnitOrZero(Sub(in.rayOrigin, in.rayBack));
  } else {
    const Vector h = IKMath::Rotate(in.hingeAxis, wj);
    const Vector a = UnitOrZero(Cross(h, {0, 1, 0, 0}));
    const Vector b = UnitOrZero(Cross(h, in.upHint));
    dir = UnitOrZero({a.x, b.y, a.z, 0.0f});
  }
  const Collision::Ray ray{{in.rayOrigin.x, in.rayOrigin.y, in.rayOrigin.z, 1.0f}, dir};
  const float s = Collision::RaySphere(ray, {jointPos, radius});
  if (s < 0.0f) return *result;
  const Vector p = Add(ray.origin, Scale(dir, s));
  if (in.child < 0) result->secondPoint = {p.x, p.y, p.z, 1.0f};

  const Vector a = UnitOrZero(Sub(p, jointPos));
  const Vector f = UnitOrZero(bone);
  const Vector g = Cross(f, a);
  float theta = std::atan2(Length3(g), Dot3(a, f));
  if (Dot3(UnitOrZero(IKMath::Rotate(g, ip)), in.hingeAxis) < 0.0f) theta = -theta;
  theta = std::max(in.minAngle, std::min(theta, in.maxAngle));

  const Matrix h = ClothMath::AxisRotation(in.hingeAxis, theta);
  const Matrix e = IKMath::EulerRotation(in.restEuler);
  Matrix n = IKMath::Mul3(e, h);
  if (in.weight != 1.0f) SlerpRotation(&n, &lj, &n, in.weight);
  if (!IKJoints::Write(joints, in.joint, n, IKMath::Position(lj))) return *result;

  result->jointPosition = IKMath::Position(IKJoints::World(joints, in.joint));
  if (in.child >= 0) result->secondPoint = IKMath::Position(IKJoints::World(joints, in.child));
  for (int r = 0; r < 3; ++r) result->axes[r] = ClothMath::RowOf(n, r);
  result->lastRow = {0, 0, 0, 1};
  result->solved = true;
  return *result;
}

}  // namespace

PlacementResult& PlaceJointToPoint(PlacementResult* result, const PlaceToPointInput* input,
                                   JointProxy* joints) {
  const Placement in{input->axisRay,   input->joint,     -1,
                     input->minAngle,  input->maxAngle,  input->weight,
                     input->endPoint,  input->rayOrigin, input->rayBack,
                     input->hingeAxis, input->upHint,    input->restEuler};
  return Place(result, in, joints);
}

PlacementResult& PlaceJointToChild(PlacementResult* result, const PlaceToChildInput* input,
                                   JointProxy* joints) {
  const Placement in{input->axisRay,  input->joint,     input->childJoint, input->minAngle,
                     input->maxAngle, input->weight,    {0, 0, 0, 1},      input->rayOrigin,
                     input->rayBack,  input->hingeAxis, input->upHint,     input->restEuler};
  return Place(result, in, joints);
}

void DrawPlacementResult(const PlacementResult* result) {
  IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr || result == nullptr) return;
  const Matrix identity = IKMath::Identity();
  renderer->DrawLine(identity, result->jointPosition, result->secondPoint);
  Matrix at = identity;
  ClothMath::SetRow(at, 3, result->jointPosition);
  renderer->SetColour(1.0f, 0.0f, 0.0f, 1.0f);
  renderer->DrawBox(at, Vector{0.01f, 0.01f, 0.01f, 0.0f});
  ClothMath::SetRow(at, 3, result->secondPoint);
  renderer->DrawSphere(at, 0.02f);
  if (!result->solved) return;
  const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int r = 0; r < 3; ++r) {
    renderer->SetColour(colours[r][0], colours[r][1], colours[r][2], 1.0f);
    renderer->DrawLine(identity, result->jointPosition, Add(result->jointPosition, result->axes[r]));
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
