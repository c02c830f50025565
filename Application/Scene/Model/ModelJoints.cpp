#include "Application/Scene/Model/ModelJoints.h"

#include "src/Dw/SceneGraph/IElementIdContainer.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Model {

namespace Math = YORB::Ulka::Engine::Math;

std::int32_t ModelJoints::Find(const char* name, bool withDefault) const {
  if (skeleton_ == nullptr || name == nullptr) return kNotFound;
  if (points_ == nullptr) {
    const int joint = skeleton_->FindJoint(name);
    return joint >= 0 ? joint : kNotFound;
  }
  // A name that is both a point and a joint answers the point.
  if (const std::uint32_t point = points_->Find(name); point != AttachPoints::kNotFound)
    return static_cast<std::int32_t>(point) | kAttachPointBit;
  if (const int joint = skeleton_->FindJoint(name); joint >= 0) return joint;
  if (withDefault) {
    if (const std::uint32_t point = points_->Find(kDefaultAttachPoint); point != AttachPoints::kNotFound)
      return static_cast<std::int32_t>(point) | kAttachPointBit;
  }
  return kNotFound;
}

std::int32_t ModelJoints::GetJointCount() const {
  return skeleton_ != nullptr ? skeleton_->GetJointCount() : 0;
}

bool ModelJoints::JointInRange(std::int32_t joint) const {
  return skeleton_ != nullptr && !IsAttachPoint(joint) && joint >= 0 && joint < skeleton_->GetJointCount();
}

bool ModelJoints::PointInRange(std::int32_t joint, std::uint32_t& point) const {
  if (points_ == nullptr || !IsAttachPoint(joint) || joint < 0) return false;
  point = static_cast<std::uint32_t>(joint & ~kAttachPointBit);
  return point < points_->Count();
}

void ModelJoints::SkeletonWorld(Matrix& out) const {
  if (skeleton_ != nullptr)
    out = skeleton_->GetBaseMatrix();
  else
    out.SetIdentity();
}

void ModelJoints::PointLocal(Matrix& out, std::uint32_t point) const {
  Math::Vector rotation, position;
  points_->GetRotation(rotation, point);
  points_->GetPosition(position, point);
  Matrix local;
  local.SetRotation(Math::Vector{rotation.x, rotation.y, rotation.z, 0.0f});
  local.m[3][0] = position.x;
  local.m[3][1] = position.y;
  local.m[3][2] = position.z;
  local.m[3][3] = 1.0f;
  // The point's joint by name; a point whose joint the skeleton lacks hangs
  // on the skeleton's origin.
  const int parent = skeleton_ != nullptr ? skeleton_->FindJoint(points_->GetJointName(point)) : -1;
  if (parent < 0) {
    out = local;
    return;
  }
  skeleton_->GetMatrixBlock(parent)->world.Multiply(out, local);
}

void ModelJoints::GetLocal(Matrix& out, std::int32_t joint) const {
  std::uint32_t point = 0;
  if (PointInRange(joint, point)) {
    PointLocal(out, point);
  } else if (IsAttachPoint(joint)) {
    out = world_;
  } else if (JointInRange(joint)) {
    out = skeleton_->GetMatrixBlock(joint)->world;
  } else {
    out.SetIdentity();
  }
}

void ModelJoints::GetWorld(Matrix& out, std::int32_t joint) const {
  std::uint32_t point = 0;
  const bool inRange = PointInRange(joint, point) || JointInRange(joint);
  if (!inRange) {
    out = world_;
    return;
  }
  Matrix local;
  GetLocal(local, joint);
  Matrix skeletonWorld;
  SkeletonWorld(skeletonWorld);
  skeletonWorld.Multiply(out, local);
}

void ModelJoints::GetRelative(Matrix& out, std::int32_t joint) const {
  std::uint32_t point = 0;
  const bool inRange = PointInRange(joint, point) || JointInRange(joint);
  if (!inRange && !IsAttachPoint(joint)) {
    out = world_;
    return;
  }
  Matrix inverse;
  world_.InverseAffine(inverse);
  Matrix world;
  GetWorld(world, joint);
  inverse.Multiply(out, world);
}

void ModelJoints::SetWorld(std::int32_t joint, const Matrix& world) {
  if (!JointInRange(joint)) return;
  Matrix skeletonWorld, inverse;
  SkeletonWorld(skeletonWorld);
  skeletonWorld.InverseAffine(inverse);
  YORB::Ulka::Engine::Dw::SceneGraph::JointMatrixBlock* block = skeleton_->GetMatrixBlock(joint);
  inverse.Multiply(block->world, world);
  Matrix skinning;
  block->world.Multiply(skinning, skeleton_->GetTransformBlock(joint)->inverseBind);
  skinning.Transpose(block->skinning);
}

void ModelJoints::SetRelative(std::int32_t joint, const Matrix& relative) {
  Matrix world;
  world_.Multiply(world, relative);
  SetWorld(joint, world);
}

}  // namespace Application::Scene::Model
