#pragma once

// The physics view of a built model node: the node's joint skeleton as the
// physics skeleton (current matrices relative to the model, the node's own
// world matrix as the skeleton's world transform) and the node's local box
// as the model's bounds. The chains move joints only, so the view shows no
// meshes to deform.
//
// The view keeps the node's address alone and asks the node for its
// skeleton on every call, so it never outlives what it reads: a node that
// has no skeleton shows none.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {
class Skeleton;
}

namespace Application::Scene::Actor {

class ModelNodePhysicsModel final
    : public YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsModel,
      public YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsSkeleton {
 public:
  using JointTransform = YORB::Ulka::Engine::Fw::SceneObject::Controllers::JointTransform;
  using BoundingBox = YORB::Ulka::Engine::Fw::SceneObject::Controllers::BoundingBox;
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  using Vector = YORB::Ulka::Engine::Math::Vector;

  explicit ModelNodePhysicsModel(YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node) : node_(node) {
    world_.SetIdentity();
    identity_.SetIdentity();
  }

  // IPhysicsModel
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsSkeleton* GetSkeleton() override;
  std::int32_t GetMeshCount() const override { return 0; }
  const char* GetMeshName(std::int32_t) const override { return nullptr; }
  void SetMeshDeformable(bool, std::int32_t) override {}
  std::int32_t GetStreamCount(std::int32_t) const override { return 0; }
  bool LockStream(std::int32_t, std::int32_t, bool,
                  YORB::Ulka::Engine::Fw::SceneObject::Controllers::VertexStreamView&) override {
    return false;
  }
  void UnlockStream(std::int32_t, std::int32_t) override {}
  bool GetBounds(BoundingBox& out) const override;
  // The box the physics moved the model to; the node keeps its own mesh box.
  void SetBounds(const BoundingBox& box) override;

  // IPhysicsSkeleton (joint indices outside the skeleton read as the rest
  // transform and write nothing).
  std::int32_t GetJointCount() const override;
  const char* GetJointName(std::int32_t index) const override;
  std::int32_t FindJoint(const char* name) const override;
  std::int32_t GetParentIndex(std::int32_t index) const override;
  void GetLocalTransform(JointTransform& out, std::int32_t index) const override;
  void SetLocalTransform(std::int32_t index, const JointTransform& transform,
                         const Vector& position) override;
  void UpdateJoint(std::int32_t index) override;
  const Matrix& GetCurrentMatrix(std::int32_t index) const override;
  const Matrix& GetWorldTransform() const override;

 private:
  YORB::Ulka::Engine::Dw::SceneGraph::Skeleton* Joints() const;
  bool Has(std::int32_t index) const;

  YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node_;
  BoundingBox bounds_;
  bool boundsSet_ = false;
  mutable Matrix world_;
  Matrix identity_;
};

// The world physics' source of model views: one view per model node, made
// when a model's physics controller first asks for it and kept while the
// source lives (a node built later at the same address reuses it, which is
// sound because the view reads through the node).
class ModelNodePhysicsSource final : public YORB::Ulka::Engine::Dramo::Controller::IPhysicsModelSource {
 public:
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsModel* GetPhysicsModel(
      const void* modelNode) override;
  std::size_t GetViewCount() const { return views_.size(); }

 private:
  std::unordered_map<const void*, std::unique_ptr<ModelNodePhysicsModel>> views_;
};

}  // namespace Application::Scene::Actor
