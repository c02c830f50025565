#include "src/Dramo/Cloth/JointAccess.h"

#include <cmath>

#include "src/Dramo/Cloth/ClothMath.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics::Joints {

using Fw::SceneObject::Controllers::JointTransform;

Vector QuaternionOf(const Matrix& m) {
  const auto& a = m.m;
  float x, y, z, w;
  const float trace = a[0][0] + a[1][1] + a[2][2];
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    w = 0.25f * s;
    x = (a[1][2] - a[2][1]) / s;
    y = (a[2][0] - a[0][2]) / s;
    z = (a[0][1] - a[1][0]) / s;
  } else if (a[0][0] > a[1][1] && a[0][0] > a[2][2]) {
    const float s = std::sqrt(1.0f + a[0][0] - a[1][1] - a[2][2]) * 2.0f;
    w = (a[1][2] - a[2][1]) / s;
    x = 0.25f * s;
    y = (a[0][1] + a[1][0]) / s;
    z = (a[2][0] + a[0][2]) / s;
  } else if (a[1][1] > a[2][2]) {
    const float s = std::sqrt(1.0f + a[1][1] - a[0][0] - a[2][2]) * 2.0f;
    w = (a[2][0] - a[0][2]) / s;
    x = (a[0][1] + a[1][0]) / s;
    y = 0.25f * s;
    z = (a[1][2] + a[2][1]) / s;
  } else {
    const float s = std::sqrt(1.0f + a[2][2] - a[0][0] - a[1][1]) * 2.0f;
    w = (a[0][1] - a[1][0]) / s;
    x = (a[2][0] + a[0][2]) / s;
    y = (a[1][2] + a[2][1]) / s;
    z = 0.25f * s;
  }
  return {x, y, z, w};
}

Matrix RotationOf(const Vector& q) {
  Matrix m;
  m.SetRotationQuaternion(q);
  return m;
}

Matrix GetLocalMatrix(const JointProxy& skeleton, std::int32_t joint) {
  JointTransform t;
  skeleton.GetLocalTransform(t, joint);
  Matrix m = RotationOf(t.rotation);
  const float scale[3] = {t.scale.x, t.scale.y, t.scale.z};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m[r][c] *= scale[r];
  ClothMath::SetRow(m, 3, {t.translation.x, t.translation.y, t.translation.z, 1.0f});
  return m;
}

Matrix GetWorldMatrix(JointProxy& skeleton, std::int32_t joint) {
  Matrix m;
  skeleton.GetWorldMatrix(m, joint);
  return m;
}

void SetLocalMatrix(JointProxy& skeleton, std::int32_t joint, const Matrix& rotation, const Vector& t) {
  if (joint < 0) return;
  JointTransform current;
  skeleton.GetLocalTransform(current, joint);
  // The rotation rows may carry the joint's scale: take it out before the
  // quaternion, keep the joint's own scale.
  Matrix unit = rotation;
  for (int r = 0; r < 3; ++r) {
    const Vector row = Collision::Normalize3(ClothMath::RowOf(rotation, r));
    ClothMath::SetRow(unit, r, row);
  }
  JointTransform next = current;
  next.rotation = QuaternionOf(unit);
  next.translation = {t.x, t.y, t.z, 1.0f};
  skeleton.SetLocalTransform(joint, next, next.translation);
}

std::int32_t GetParentJoint(const JointProxy& skeleton, std::int32_t joint) {
  return joint < 0 ? -1 : skeleton.GetParent(joint);
}

void UpdateSubtree(JointProxy& skeleton, std::int32_t joint) {
  if (joint >= 0) skeleton.UpdateJointTree(joint);
}

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics::Joints
