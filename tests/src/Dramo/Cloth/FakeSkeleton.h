#pragma once

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/JointAccess.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"

namespace YORB::Ulka::Engine::Dramo::Testing {

using Fw::SceneObject::Controllers::BoundingBox;
using Fw::SceneObject::Controllers::IJointObjectProxy;
using Fw::SceneObject::Controllers::JointTransform;
using Math::Matrix;
using Math::Vector;

// A skeleton of named joints with local transforms; world matrices are
// computed on demand (local x parent world, row vectors); a negative index
// reads the model's world matrix. Writes are counted.
class FakeSkeleton : public IJointObjectProxy {
 public:
  struct Joint {
    std::string name;
    std::int32_t parent;
    JointTransform local;
  };

  std::int32_t Add(const std::string& name, std::int32_t parent, const Vector& translation,
                   const Vector& rotation = {0, 0, 0, 1}) {
    Joint j{name, parent, {}};
    j.local.translation = {translation.x, translation.y, translation.z, 1.0f};
    j.local.rotation = rotation;
    joints.push_back(j);
    return static_cast<std::int32_t>(joints.size()) - 1;
  }

  bool IsArenaPlaced() const override { return false; }
  void MarkArenaPlaced() override {}
  std::int32_t FindJoint(const char* name) const override {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < joints.size(); ++i)
      if (joints[i].name == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::int32_t GetJointCount() const override { return static_cast<std::int32_t>(joints.size()); }
  const char* GetJointName(std::int32_t i) const override {
    return Valid(i) ? joints[i].name.c_str() : nullptr;
  }
  std::int32_t GetParent(std::int32_t i) const override { return Valid(i) ? joints[i].parent : -1; }
  void GetWorldMatrix(Matrix& out, std::int32_t i) override { out = World(i); }
  void GetWorldTransform(JointTransform& out, std::int32_t i) override {
    const Matrix m = World(i);
    out.rotation = ClothDynamics::Joints::QuaternionOf(m);
    out.translation = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  }
  void GetWorldPosition(Vector& out, std::int32_t i) override {
    const Matrix m = World(i);
    out = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  }
  void GetLocalTransform(JointTransform& out, std::int32_t i) const override {
    out = Valid(i) ? joints[i].local : joints[0].local;
  }
  void SetLocalTransform(std::int32_t i, const JointTransform& t, const Vector&) override {
    if (!Valid(i)) return;
    joints[i].local = t;
    ++writes;
  }
  void UpdateJoint(std::int32_t) override {}
  void UpdateJointTree(std::int32_t i) override { updatedTrees.push_back(i); }
  void FlushDirty() override {}
  void GetBounds(BoundingBox&) const override {}
  void SetBounds(const BoundingBox&) override {}

  Matrix World(std::int32_t i) const {
    if (!Valid(i)) return model;
    Matrix local = ClothDynamics::Joints::RotationOf(joints[i].local.rotation);
    ClothMath::SetRow(local, 3, Collision::Point(joints[i].local.translation));
    return ClothMath::Multiply(local, World(joints[i].parent));
  }
  Vector WorldPosition(std::int32_t i) const { return ClothMath::RowOf(World(i), 3); }

  std::vector<Joint> joints;
  Matrix model = ClothMath::Identity();
  int writes = 0;
  std::vector<std::int32_t> updatedTrees;

 private:
  bool Valid(std::int32_t i) const { return i >= 0 && i < GetJointCount(); }
};

}  // namespace YORB::Ulka::Engine::Dramo::Testing
