#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"
#include "src/Fw/SceneObject/UlkaJointObjectProxy.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace YORB::Ulka::Engine::Dramo::Testing {

// The way a model's skeleton reaches the cloth: a skeleton file written by
// the scene graph tools, read and built by the engine's skeleton, seen as the
// framework's physics skeleton and through the framework's joint proxy.
// Current matrices are relative to the model; the model's world matrix is
// the skeleton's world transform (what a negative joint index reads).
class SceneGraphRig : public Fw::SceneObject::Controllers::IPhysicsSkeleton {
 public:
  using JointTransform = Fw::SceneObject::Controllers::JointTransform;
  using Proxy =
      Fw::SceneObject::Controllers::UlkaJointObjectProxy<Fw::SceneObject::Controllers::IPhysicsSkeleton>;

  struct Bone {
    std::string name;
    std::int32_t parent;
    float x, y, z;  // translation from the parent
  };

  SceneGraphRig(const SceneGraphRig&) = delete;
  SceneGraphRig& operator=(const SceneGraphRig&) = delete;
  SceneGraphRig(const std::vector<Bone>& bones, const Math::Matrix& modelWorld) : model_(modelWorld) {
    SceneGraphFiles::SkeletonFileWriter writer;
    for (const Bone& b : bones) {
      SceneGraphFiles::SkeletonRecord r;
      r.name = b.name;
      r.parent = b.parent;
      if (b.parent >= 0) r.parentName = bones[static_cast<std::size_t>(b.parent)].name;
      r.translation[0] = b.x;
      r.translation[1] = b.y;
      r.translation[2] = b.z;
      writer.Add(r);
    }
    file_ = writer.Build();
    read_ = Dw::ResourceLoader::ReadSkeletonData(file_.data(), file_.size(), &container_);
    Dw::ResourceLoader::IHierarchyData* sources[] = {&container_};
    built_ = read_ && skeleton_.Build(1, sources);
    if (built_) skeleton_.UpdateAll();
    proxy_ = std::make_unique<Proxy>(this);
  }

  bool IsBuilt() const { return built_; }
  Proxy& GetProxy() { return *proxy_; }
  Dw::SceneGraph::Skeleton& GetSkeleton() { return skeleton_; }

  std::int32_t GetJointCount() const override { return built_ ? skeleton_.GetJointCount() : 0; }
  const char* GetJointName(std::int32_t i) const override { return skeleton_.GetJoint(i)->GetName(); }
  std::int32_t FindJoint(const char* name) const override { return skeleton_.FindJoint(name); }
  std::int32_t GetParentIndex(std::int32_t i) const override {
    return skeleton_.GetTransformBlock(i)->parent;
  }
  void GetLocalTransform(JointTransform& out, std::int32_t i) const override {
    const Dw::SceneGraph::JointTransformBlock& b = *skeleton_.GetTransformBlock(i);
    out.translation = Math::Vector{b.translation.x, b.translation.y, b.translation.z, 1.0f};
    out.rotation = b.rotation;
    out.scale = Math::Vector{b.scale.x, b.scale.y, b.scale.z, 0.0f};
  }
  void SetLocalTransform(std::int32_t i, const JointTransform& t, const Math::Vector&) override {
    Dw::SceneGraph::JointTransformBlock& b = *skeleton_.GetTransformBlock(i);
    b.translation = Math::Vector{t.translation.x, t.translation.y, t.translation.z, 1.0f};
    b.rotation = t.rotation;
    b.scale = Math::Vector{t.scale.x, t.scale.y, t.scale.z, 0.0f};
    b.flags |= Dw::SceneGraph::JointTransformBlock::kFlagQuaternion;
    b.useStoredMatrix = 0;
  }
  void UpdateJoint(std::int32_t i) override { skeleton_.UpdateJoint(i); }
  const Math::Matrix& GetCurrentMatrix(std::int32_t i) const override {
    return skeleton_.GetMatrixBlock(i)->world;
  }
  const Math::Matrix& GetWorldTransform() const override { return model_; }

 private:
  SceneGraphFiles::Bytes file_;
  Dw::ResourceLoader::HierarchyDataContainer container_;
  Dw::SceneGraph::Skeleton skeleton_;
  Math::Matrix model_;
  bool read_ = false;
  bool built_ = false;
  std::unique_ptr<Proxy> proxy_;
};

}  // namespace YORB::Ulka::Engine::Dramo::Testing
