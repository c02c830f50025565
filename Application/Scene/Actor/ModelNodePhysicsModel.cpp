#include "Application/Scene/Actor/ModelNodePhysicsModel.h"

#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/Skeleton.h"

namespace Application::Scene::Actor {

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace FC = YORB::Ulka::Engine::Fw::SceneObject::Controllers;

SG::Skeleton* ModelNodePhysicsModel::Joints() const {
  return node_ != nullptr ? node_->GetJointSkeleton() : nullptr;
}

bool ModelNodePhysicsModel::Has(std::int32_t index) const {
  const SG::Skeleton* skeleton = Joints();
  return skeleton != nullptr && index >= 0 && index < skeleton->GetJointCount();
}

FC::IPhysicsSkeleton* ModelNodePhysicsModel::GetSkeleton() {
  return Joints() != nullptr ? this : nullptr;
}

bool ModelNodePhysicsModel::GetBounds(BoundingBox& out) const {
  if (boundsSet_) {
    out = bounds_;
    return true;
  }
  Vector min, max;
  if (node_ == nullptr || !node_->GetLocalBounds(min, max)) return false;
  out.min = Vector{min.x, min.y, min.z, 1.0f};
  out.max = Vector{max.x, max.y, max.z, 1.0f};
  return true;
}

void ModelNodePhysicsModel::SetBounds(const BoundingBox& box) {
  bounds_ = box;
  boundsSet_ = true;
}

std::int32_t ModelNodePhysicsModel::GetJointCount() const {
  const SG::Skeleton* skeleton = Joints();
  return skeleton != nullptr ? skeleton->GetJointCount() : 0;
}

const char* ModelNodePhysicsModel::GetJointName(std::int32_t index) const {
  if (!Has(index)) return nullptr;
  const SG::Detail::Joint* joint = Joints()->GetJoint(index);
  return joint != nullptr ? joint->GetName() : nullptr;
}

std::int32_t ModelNodePhysicsModel::FindJoint(const char* name) const {
  const SG::Skeleton* skeleton = Joints();
  return skeleton != nullptr ? skeleton->FindJoint(name) : -1;
}

std::int32_t ModelNodePhysicsModel::GetParentIndex(std::int32_t index) const {
  return Has(index) ? Joints()->GetTransformBlock(index)->parent : -1;
}

void ModelNodePhysicsModel::GetLocalTransform(JointTransform& out, std::int32_t index) const {
  if (!Has(index)) {
    out = JointTransform{};
    return;
  }
  const SG::JointTransformBlock& b = *Joints()->GetTransformBlock(index);
  out.translation = Vector{b.translation.x, b.translation.y, b.translation.z, 1.0f};
  // A joint still posed by angles reads as its rest rotation: the chains
  // only ever pose joints by quaternion.
  const bool quaternion = (b.flags & SG::JointTransformBlock::kFlagQuaternion) != 0;
  out.rotation = quaternion ? b.rotation : b.initialRotation;
  out.scale = Vector{b.scale.x, b.scale.y, b.scale.z, 0.0f};
}

void ModelNodePhysicsModel::SetLocalTransform(std::int32_t index, const JointTransform& transform,
                                              const Vector& position) {
  if (!Has(index)) return;
  SG::JointTransformBlock& b = *Joints()->GetTransformBlock(index);
  b.translation = Vector{position.x, position.y, position.z, 1.0f};
  b.rotation = transform.rotation;
  b.scale = Vector{transform.scale.x, transform.scale.y, transform.scale.z, 0.0f};
  b.flags |= SG::JointTransformBlock::kFlagQuaternion;
  b.useStoredMatrix = 0;
}

void ModelNodePhysicsModel::UpdateJoint(std::int32_t index) {
  if (Has(index)) Joints()->UpdateJoint(index);
}

const ModelNodePhysicsModel::Matrix& ModelNodePhysicsModel::GetCurrentMatrix(std::int32_t index) const {
  if (!Has(index)) return identity_;
  return Joints()->GetMatrixBlock(index)->world;
}

const ModelNodePhysicsModel::Matrix& ModelNodePhysicsModel::GetWorldTransform() const {
  if (node_ == nullptr || !node_->GetInstanceMatrix(world_)) return identity_;
  return world_;
}

FC::IPhysicsModel* ModelNodePhysicsSource::GetPhysicsModel(const void* modelNode) {
  if (modelNode == nullptr) return nullptr;
  auto found = views_.find(modelNode);
  if (found != views_.end()) return found->second.get();
  // The model object hands its node over as the framework's model node.
  auto* node = static_cast<YORB::Ulka::Engine::Fw::SceneObject::IModelNode*>(const_cast<void*>(modelNode));
  auto view = std::make_unique<ModelNodePhysicsModel>(node);
  FC::IPhysicsModel* result = view.get();
  views_.emplace(modelNode, std::move(view));
  return result;
}

}  // namespace Application::Scene::Actor
