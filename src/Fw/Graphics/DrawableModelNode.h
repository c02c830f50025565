#pragma once

// The model node the framework's model objects hold: the renderer's
// DrawableObject (what the instance creator builds and the world's draw
// manager draws) with the scene objects' face on it. Because the one object
// is both, the world's draw manager files it into its draw layers as it is.

#include <cstdint>

#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/Graphics/DrawableMotionSkeleton.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {
struct JointMatrixBlock;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {

class DrawableModelNode final : public Dw::Renderer::DrawableObject, public IModelNode {
 public:
  // Joint indices with this bit address a locator table, which these
  // skeletons do not have.
  static constexpr std::int32_t kLocatorBit = 0x1000000;
  // Cull-flag class bit every draw query of the draw manager asks for: a
  // hidden node clears it, so no pass finds it.
  static constexpr std::uint32_t kDrawnClass = 0x01;

  DrawableModelNode() = default;
  ~DrawableModelNode() override = default;

  // The instance creator's maker for this class.
  static Dw::Renderer::DrawableObject* Make();

  // IModelNode.
  void AddRef() override;
  void Release() override;
  void SetWorldMatrix(const Math::Matrix& matrix) override;
  void SetVisible(bool visible) override;
  bool IsVisible() const override;
  bool IsEmpty() const override;
  void SetEmpty() override;
  std::int32_t GetJointCount() const override;
  std::int32_t FindJoint(const char* name, bool withDefaultLocator) const override;
  void GetJointWorldMatrix(Math::Matrix& out, std::int32_t joint) const override;
  void GetJointBindMatrix(Math::Matrix& out, std::int32_t joint) const override;
  void GetJointMatrix(Math::Matrix& out, std::int32_t joint) const override;
  void SetJointMatrix(std::int32_t joint, const Math::Matrix& matrix, bool relative) override;
  void SetDrawEnvWord(std::uintptr_t value) override;
  std::uintptr_t GetDrawEnvWord() const override;
  void SetDrawMask(std::uint32_t mask) override;
  void SetOwnerActor(Actor* actor) override;
  void SetParentNode(IModelNode* parent) override;
  bool GetLocalBounds(Math::Vector& minimum, Math::Vector& maximum) const override;
  void RecomputeLocalBounds() override;
  void SetWorldBoundsCentre(const Math::Vector& centre) override;
  void SetLightSetWord(std::uintptr_t value) override;
  void SetSwitchByte(std::uint8_t value) override;
  std::uint8_t GetSwitchByte() const override;
  void UpdateSkeletonMatrices() override;
  void SetSkinning(bool on) override;
  void SetColorFactor(std::int32_t index, std::uint32_t meshMask, float value) override {
    DrawableObject::SetColorFactor(index, meshMask, value);
  }
  Dw::SceneGraph::Skeleton* GetJointSkeleton() const override { return GetSkeleton(); }
  Dw::Renderer::DrawableObject* GetDrawable() override { return this; }
  // The joints of the node's skeleton for a motion controller; null without a skeleton.
  IMotionSkeleton* GetMotionSkeleton() override {
    return GetSkeleton() != nullptr ? &motionSkeleton_ : nullptr;
  }
  bool GetInstanceMatrix(Math::Matrix& out) const override {
    out = GetMatrix();
    return true;
  }

 private:
  // The joint's matrix block, or null for a locator or an index out of range.
  Dw::SceneGraph::JointMatrixBlock* Joint(std::int32_t joint) const;

  bool visible_ = true;
  bool empty_ = false;
  DrawableMotionSkeleton motionSkeleton_{*this};
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
