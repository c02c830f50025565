#pragma once

// The effect kind (type 15): the base object binds an effect instance
// resource ('vins') and a leaf resource ('leaf'); each instance's property
// starts a primary effect through the effect manager, can start further
// effects of the same resources on request and deletes released ones at the
// next global-time update.

#include <cstdint>
#include <vector>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/KindServices.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace EffectRecord {
inline constexpr std::uint32_t kInstanceId = 0x18;
inline constexpr std::uint32_t kLeafId = 0x1C;
inline constexpr std::uint32_t kExtraPointer = 0x20;
inline constexpr std::uint32_t kByte24 = 0x24;
inline constexpr std::uint32_t kByte25 = 0x25;
// Per instance.
inline constexpr std::uint32_t kStartWord = 0x04;
inline constexpr std::int32_t kPrimaryEffect = -1;
}  // namespace EffectRecord

class IVfxBaseObject : public ILayoutBaseObject {
 public:
  virtual std::uint8_t GetByte25() const = 0;
  virtual std::uint8_t GetByte24() const = 0;
  virtual const char* GetInstanceResourceId() const = 0;
  virtual const char* GetLeafResourceId() const = 0;
};

class VfxBaseObject : public Kinds::KindBaseObject<IVfxBaseObject, 15> {
 public:
  void BindResources(const LayoutBindContext& context) override;
  bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;
  bool ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) override;
  bool ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) override;
  std::uint32_t GetResourceCount() const override { return 2; }
  const char* GetResourceId(std::uint32_t index) const override {
    return index == 0 ? GetInstanceResourceId() : index == 1 ? GetLeafResourceId() : nullptr;
  }
  std::uint32_t GetResourceType(std::uint32_t index) const override {
    return index == 0 ? Kinds::ResourceType::kEffectInstance : Kinds::ResourceType::kEffectLeaf;
  }
  bool AreResourcesReady() const override { return instance_.Get() != nullptr && leaf_.Get() != nullptr; }
  ResourceNode* FindResource(const std::uint32_t& typeCode, const char* name16) override;
  void DumpDebugInfo(Common::DebugLines& lines) override;

  std::uint8_t GetByte25() const override { return Field<std::uint8_t>(EffectRecord::kByte25); }
  std::uint8_t GetByte24() const override { return Field<std::uint8_t>(EffectRecord::kByte24); }
  const char* GetInstanceResourceId() const override { return TextField(EffectRecord::kInstanceId); }
  const char* GetLeafResourceId() const override { return TextField(EffectRecord::kLeafId); }
  ResourceNode* GetInstanceResource() const { return instance_.Get(); }
  void SetInstanceResource(ResourceNode* node) { instance_ = node; }
  ResourceNode* GetLeafResource() const { return leaf_.Get(); }
  void SetLeafResource(ResourceNode* node) { leaf_ = node; }

 private:
  Dw::SceneGraph::Held<ResourceNode> instance_;
  Dw::SceneGraph::Held<ResourceNode> leaf_;
};

class IVfxInstanceObjectProperty {
 public:
  virtual ~IVfxInstanceObjectProperty() = default;
  virtual std::uint32_t GetStartWord() const = 0;
  virtual bool CreateEffect(ResourceNode* instance, ResourceNode* leaf, const Math::Matrix& parent) = 0;
  virtual void ReleaseEffects() = 0;
  virtual Kinds::IKindEffectManipulator* GetEffect() const = 0;
  virtual void SetEffectTransform(const Math::Matrix& matrix) = 0;
  virtual Kinds::IKindEffectManipulator* StartAdditionalEffect(std::int32_t value) = 0;
  virtual void ReleaseAdditionalEffect(Kinds::IKindEffectManipulator* effect) = 0;
};

class VfxInstanceObjectProperty : public Kinds::KindInstanceProperty<IVfxInstanceObjectProperty, 15> {
 public:
  ~VfxInstanceObjectProperty() override;

  bool HasTypeObject() const override { return primary_ != nullptr; }
  void UpdateGlobalTime(std::uint64_t) override { FlushDeferredReleases(); }
  bool IsVisible() const override { return primary_ != nullptr && primary_->IsVisible(); }
  void SetVisible(bool visible) override {
    if (primary_ != nullptr) primary_->SetVisible(visible);
  }
  void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject* instance) override;
  void OnInstanceTransformChanged(ILayoutInstanceObject* instance) override;
  void OnBaseObjectNotify1(ILayoutBaseObject*&) override { BaseInstanceBound(); }
  void OnBaseObjectUpdated(ILayoutBaseObject*&) override { BaseInstanceBound(); }
  void OnBaseObjectNotify3(ILayoutBaseObject*&) override { Release(); }
  void Release() override;
  bool BuildIfNeeded() override;
  void DumpDebugInfo(Common::DebugLines& lines) override;

  std::uint32_t GetStartWord() const override;
  bool CreateEffect(ResourceNode* instance, ResourceNode* leaf, const Math::Matrix& parent) override;
  void ReleaseEffects() override;
  Kinds::IKindEffectManipulator* GetEffect() const override { return primary_; }
  void SetEffectTransform(const Math::Matrix& matrix) override {
    if (primary_ != nullptr) primary_->SetTransform(matrix);
  }
  // The new effect (also kept in the additional list when its start failed), or null.
  Kinds::IKindEffectManipulator* StartAdditionalEffect(std::int32_t value) override;
  void ReleaseAdditionalEffect(Kinds::IKindEffectManipulator* effect) override;
  const std::vector<Kinds::IKindEffectManipulator*>& GetAdditionalEffects() const { return additional_; }
  std::uint32_t GetDeferredReleaseCount() const { return static_cast<std::uint32_t>(deferred_.size()); }
  void FlushDeferredReleases();

 private:
  bool StartEffect(ResourceNode* instance, ResourceNode* leaf, Kinds::IKindEffectManipulator** out,
                   const Math::Matrix& valueA, std::int32_t valueB);

  Kinds::IKindEffectManipulator* primary_ = nullptr;
  std::vector<Kinds::IKindEffectManipulator*> additional_;
  std::vector<Kinds::IKindEffectManipulator*> deferred_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
