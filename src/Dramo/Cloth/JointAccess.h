#pragma once

#include <cstdint>

#include "src/Dramo/Cloth/ClothBase.h"

// The skeleton operations the cloth and its operators speak of, over the
// framework's joint proxy: local matrices are its local transforms (rotation
// quaternion, translation, scale) as row-vector matrices, and writing one
// keeps the joint's scale.

namespace YORB::Ulka::Engine::Dramo::ClothDynamics::Joints {

// The joint's local matrix relative to its parent: rows 0-2 the scaled
// rotation, row 3 the local translation.
Matrix GetLocalMatrix(const JointProxy& skeleton, std::int32_t joint);
Matrix GetWorldMatrix(JointProxy& skeleton, std::int32_t joint);
// Writes the rotation (rows 0-2 of rotation) and translation t (negative
// joint: nothing).
void SetLocalMatrix(JointProxy& skeleton, std::int32_t joint, const Matrix& rotation, const Vector& t);
std::int32_t GetParentJoint(const JointProxy& skeleton, std::int32_t joint);
void UpdateSubtree(JointProxy& skeleton, std::int32_t joint);

// The unit quaternion (x, y, z, w) of a rotation's 3x3 part by the trace
// method, and back; both follow Matrix::SetRotationQuaternion.
Vector QuaternionOf(const Matrix& rotation);
Matrix RotationOf(const Vector& q);

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics::Joints
