#pragma once

#include <cstdint>
#include <vector>

#include "src/Fw/Base/PhysicsInstanceSeam.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

// The joint face the physics library solves against, over a skeleton node:
// per-joint parent and dirty records, lazily built child runs, and world
// matrices recomputed only along the dirty ancestor chain. Joint indices
// come from physics data files: every index is checked against the joint
// count, and parents that do not name an earlier joint count as roots.
template <class Skeleton>
class UlkaJointObjectProxy : public IJointObjectProxy {
 public:
  static constexpr std::int16_t kNone = -1;
  static constexpr std::size_t kMaxChain = 128;

  explicit UlkaJointObjectProxy(Skeleton* skeleton);
  ~UlkaJointObjectProxy() override = default;

  bool IsArenaPlaced() const override { return false; }
  void MarkArenaPlaced() override {}
  std::int32_t FindJoint(const char* name) const override;
  std::int32_t GetJointCount() const override { return static_cast<std::int32_t>(records_.size()); }
  const char* GetJointName(std::int32_t index) const override;
  std::int32_t GetParent(std::int32_t index) const override;
  void GetWorldMatrix(Math::Matrix& out, std::int32_t index) override;
  void GetWorldTransform(JointTransform& out, std::int32_t index) override;
  void GetWorldPosition(Math::Vector& out, std::int32_t index) override;
  void GetLocalTransform(JointTransform& out, std::int32_t index) const override;
  void SetLocalTransform(std::int32_t index, const JointTransform& transform,
                         const Math::Vector& position) override;
  void UpdateJoint(std::int32_t index) override;
  void UpdateJointTree(std::int32_t index) override;
  void FlushDirty() override;
  void GetBounds(BoundingBox&) const override {}
  void SetBounds(const BoundingBox&) override {}

  bool IsDirty(std::int32_t index) const { return Valid(index) && records_[Index(index)].dirty != 0; }

 protected:
  struct JointRecord {
    std::int16_t childStart = kNone;
    std::int16_t parent = kNone;
    std::uint8_t dirty = 0;
  };

  bool Valid(std::int32_t index) const { return index >= 0 && index < GetJointCount(); }
  static std::size_t Index(std::int32_t index) { return static_cast<std::size_t>(index); }
  // The joint's child run in the child table (built on first use).
  const std::int16_t* Children(std::int32_t index);
  void MarkDirtyTree(std::int32_t index);

  Skeleton* skeleton_;
  std::vector<JointRecord> records_;
  std::vector<std::int16_t> childTable_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers

#include "src/Fw/SceneObject/UlkaJointObjectProxy.inl"
