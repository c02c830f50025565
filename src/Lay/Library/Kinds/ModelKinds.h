#pragma once

// The model kinds: BGChip (type 1) and BGParts (type 2) place static
// background models, Character (type 14) an animated one. The base object
// binds the model and its sub-resources (motions and curves) and builds each
// instance's drawable through the display manager; the instance property owns
// the drawable, moves it with the instance, starts the definition's default
// motion and keeps global-time motions in step with the layout world's clock.

#include <cstdint>
#include <vector>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Lay/Library/MotionUtils.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

// Where a model kind's definition keeps its fields; 0 = the kind has none.
struct ModelRecordLayout {
  std::uint32_t subTable, subCount, defaultMotion, modelId, physicsId, attributeId;
  std::uint32_t nearDistance, farDistance, category, flags, boxMinimum, boxMaximum;
};
inline constexpr ModelRecordLayout kBGModelRecord{20, 24, 28, 32, 36, 44, 48, 52, 56, 57, 60, 72};
inline constexpr ModelRecordLayout kCharacterRecord{0x14, 0x18, 0x1C, 0x20, 0, 0, 0, 0, 0, 0, 0, 0};

namespace ModelRecord {
inline constexpr std::uint32_t kEntrySize = 12;
inline constexpr std::uint32_t kEntryId = 0;
inline constexpr std::uint32_t kEntryOffset = 4;
inline constexpr std::uint32_t kEntryKind = 8;
inline constexpr std::uint32_t kEntryFlags = 9;
inline constexpr std::uint8_t kGlobalTime = 0x01;
inline constexpr std::uint8_t kRandomiseOffset = 0x02;
inline constexpr std::uint8_t kBoxValid = 0x01;
inline constexpr std::uint8_t kHideInLowLayout = 0x02;
// The instance record of a BG model.
inline constexpr std::uint32_t kDrawEnvName = 0;
inline constexpr std::uint32_t kDrawGroup = 4;
inline constexpr std::uint32_t kOptionalMode = 5;
inline constexpr std::uint32_t kDrawFlags = 6;
inline constexpr std::uint32_t kExposedByte = 7;
inline constexpr std::uint32_t kExposedWords = 8;  // two 32-bit values, at 8 and 12
inline constexpr std::uint32_t kExposedWordCount = 2;
inline constexpr std::uint32_t kShareName = 16;
inline constexpr std::uint32_t kPartTable = 20;
inline constexpr std::uint32_t kPartCount = 24;
inline constexpr std::uint32_t kMaterialGroups = 28;
// Byte 6 beside the draw flags: the part-placement table is used; the
// drawable's model flag.
inline constexpr std::uint8_t kUsesPartPlacements = 0x20;
inline constexpr std::uint8_t kModelSetupFlag = 0x40;
// A part-placement entry (its fields are the drawable's).
inline constexpr std::uint32_t kPartPlacementSize = 32;
// Motions started by the kinds loop with this blend value.
inline constexpr std::uint32_t kMotionLoopValue = 64;
}  // namespace ModelRecord

// "btm", "bcm", "bca" for kinds 0 to 2; 0 otherwise.
std::uint32_t SubResourceTypeCode(std::uint8_t kind);

class IBGModelBaseObject : public ILayoutBaseObject {
 public:
  virtual const char* GetModelId() const = 0;
  virtual const char* GetPhysicsId() const = 0;
  virtual const char* GetRelevantAttributeId() const = 0;
  virtual void SetModelResource(ResourceNode* node) = 0;
  virtual ResourceNode* GetModelResource() const = 0;
  virtual std::uint8_t GetModelCategory() const = 0;
  virtual bool IsHiddenInLowLayout() const = 0;
  virtual float GetNearDistance() const = 0;
  virtual float GetFarDistance() const = 0;
  virtual bool GetBoundingBox(Math::Vector& minimum, Math::Vector& maximum) const = 0;
  virtual std::uint32_t GetSubResourceCount() const = 0;
  virtual const char* GetSubResourceId(std::uint32_t index) const = 0;
  virtual std::uint8_t GetSubResourceKind(std::uint32_t index) const = 0;
  virtual ResourceNode* GetSubResource(std::uint32_t index) const = 0;
  virtual void SetSubResource(std::uint32_t index, ResourceNode* node) = 0;
  virtual void ReleaseSubResources() = 0;
  virtual bool HasDefaultMotion() const = 0;
  virtual std::int32_t GetDefaultMotionIndex() const = 0;
  virtual bool IsGlobalTimeMotion(std::uint32_t index) const = 0;
  virtual std::int32_t GetGlobalTimeOffset(std::uint32_t index) const = 0;
  virtual bool IsGlobalTimeOffsetRandomised(std::uint32_t index) const = 0;
  static std::uint32_t ResourceIndexToSubIndex(std::uint32_t index) { return index - 1; }
  static std::uint32_t SubIndexToResourceIndex(std::uint32_t index) { return index + 1; }
};
class IBGPartsModelBaseObject : public IBGModelBaseObject {};
class IBGChipModelBaseObject : public IBGModelBaseObject {};
class ICharacterBaseObject : public IBGModelBaseObject {};

// What the model base objects share, over their record layout.
template <class KindInterface, std::uint32_t kKindType, const ModelRecordLayout& kLayout>
class ModelBaseObject : public Kinds::KindBaseObject<KindInterface, kKindType> {
 public:
  static constexpr bool kCharacter = kLayout.physicsId == 0;

  void BindResources(const LayoutBindContext& context) override;
  bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;
  bool ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) override;
  bool ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) override;
  std::uint32_t GetResourceCount() const override { return 1 + GetSubResourceCount(); }
  const char* GetResourceId(std::uint32_t index) const override {
    return index == 0 ? GetModelId() : GetSubResourceId(index - 1);
  }
  std::uint32_t GetResourceType(std::uint32_t index) const override {
    return index == 0 ? Kinds::ResourceType::kModel : SubResourceTypeCode(GetSubResourceKind(index - 1));
  }
  bool AreResourcesReady() const override;
  ResourceNode* FindResource(const std::uint32_t& typeCode, const char* name16) override;
  void DumpDebugInfo(Common::DebugLines& lines) override;

  const char* GetModelId() const override { return this->TextField(kLayout.modelId); }
  const char* GetPhysicsId() const override { return IdOr(kLayout.physicsId); }
  const char* GetRelevantAttributeId() const override { return IdOr(kLayout.attributeId); }
  void SetModelResource(ResourceNode* node) override { model_ = node; }
  ResourceNode* GetModelResource() const override { return model_.Get(); }
  std::uint8_t GetModelCategory() const override { return ByteOr(kLayout.category); }
  bool IsHiddenInLowLayout() const override {
    return (ByteOr(kLayout.flags) & ModelRecord::kHideInLowLayout) != 0;
  }
  float GetNearDistance() const override {
    return kLayout.nearDistance != 0 ? this->template Field<float>(kLayout.nearDistance) : 0.0f;
  }
  float GetFarDistance() const override {
    return kLayout.farDistance != 0 ? this->template Field<float>(kLayout.farDistance) : 0.0f;
  }
  bool GetBoundingBox(Math::Vector& minimum, Math::Vector& maximum) const override;
  // 0 when the entry table does not lie inside the image.
  std::uint32_t GetSubResourceCount() const override;
  const char* GetSubResourceId(std::uint32_t index) const override;
  std::uint8_t GetSubResourceKind(std::uint32_t index) const override {
    return EntryField<std::uint8_t>(index, ModelRecord::kEntryKind);
  }
  ResourceNode* GetSubResource(std::uint32_t index) const override {
    return index < subResources_.size() ? subResources_[index].Get() : nullptr;
  }
  void SetSubResource(std::uint32_t index, ResourceNode* node) override {
    if (index < subResources_.size()) subResources_[index] = node;
  }
  void ReleaseSubResources() override {
    for (auto& slot : subResources_) slot = nullptr;
  }
  // Only an index of an existing entry counts as a default motion.
  bool HasDefaultMotion() const override;
  std::int32_t GetDefaultMotionIndex() const override {
    return this->template Field<std::int32_t>(kLayout.defaultMotion, -1);
  }
  bool IsGlobalTimeMotion(std::uint32_t index) const override {
    return (EntryField<std::uint8_t>(index, ModelRecord::kEntryFlags) & ModelRecord::kGlobalTime) != 0;
  }
  std::int32_t GetGlobalTimeOffset(std::uint32_t index) const override {
    return EntryField<std::int32_t>(index, ModelRecord::kEntryOffset);
  }
  bool IsGlobalTimeOffsetRandomised(std::uint32_t index) const override {
    return (EntryField<std::uint8_t>(index, ModelRecord::kEntryFlags) & ModelRecord::kRandomiseOffset) != 0;
  }

  // Whether the last request used a list from the layout memory space (more than 128 pairs).
  bool LastRequestUsedHeap() const { return lastRequestHeap_; }

 private:
  const char* IdOr(std::uint32_t offset) const {
    const char* text = offset != 0 ? this->TextField(offset) : nullptr;
    return text != nullptr ? text : "";
  }
  std::uint8_t ByteOr(std::uint32_t offset) const {
    return offset != 0 ? this->template Field<std::uint8_t>(offset) : 0;
  }
  Record Entry(std::uint32_t index) const;
  template <class T>
  T EntryField(std::uint32_t index, std::uint32_t field) const {
    T value{};
    return ReadField(this->GetImage(), Entry(index), field, value) ? value : T{};
  }

  Dw::SceneGraph::Held<ResourceNode> model_;
  std::vector<Dw::SceneGraph::Held<ResourceNode>> subResources_;
  bool lastRequestHeap_ = false;
};

class BGPartsModelBaseObject : public ModelBaseObject<IBGPartsModelBaseObject, 2, kBGModelRecord> {};
class BGChipModelBaseObject : public ModelBaseObject<IBGChipModelBaseObject, 1, kBGModelRecord> {};
class CharacterBaseObject : public ModelBaseObject<ICharacterBaseObject, 14, kCharacterRecord> {};

class IModelInstanceObjectProperty {
 public:
  virtual ~IModelInstanceObjectProperty() = default;
  virtual bool CreateDrawable(ResourceNode* model, ILayoutInstanceObject* instance,
                              const Math::Matrix& parent) = 0;
  virtual void DestroyDrawable() = 0;
  virtual Kinds::IKindModelDrawable* GetDrawable() const = 0;
  virtual void UpdateDrawableMatrix(const Math::Matrix& parent) = 0;
  virtual std::uint32_t GetGlobalTimeMotionCount() const = 0;
  virtual void StartGlobalTimeMotion(std::uint32_t index) = 0;
  virtual void StopGlobalTimeMotion(std::uint32_t index) = 0;
};

// Each model kind's property answers its own interface (all the same
// operations).
class IBGPartsInstanceObjectProperty : public IModelInstanceObjectProperty {};
class IBGChipInstanceObjectProperty : public IModelInstanceObjectProperty {};
class ICharacterInstanceObjectProperty : public IModelInstanceObjectProperty {};

template <std::uint32_t kKindType>
struct ModelPropertyInterface {
  using type = IModelInstanceObjectProperty;
};
template <>
struct ModelPropertyInterface<2> {
  using type = IBGPartsInstanceObjectProperty;
};
template <>
struct ModelPropertyInterface<1> {
  using type = IBGChipInstanceObjectProperty;
};
template <>
struct ModelPropertyInterface<14> {
  using type = ICharacterInstanceObjectProperty;
};

namespace BGModelInstanceObjectPropertyUtils {
struct GlobalTimeMotionInfo {
  std::uint32_t subIndex = 0;
  std::int32_t offset = 0;
  Display::MotionUtils::PlayMotionInfo_ play;
};
}  // namespace BGModelInstanceObjectPropertyUtils

// The property of a model kind: the drawable it owns and its global-time motions.
template <std::uint32_t kKindType, bool kCharacter>
class ModelInstanceObjectProperty
    : public Kinds::KindInstanceProperty<typename ModelPropertyInterface<kKindType>::type, kKindType> {
 public:
  ~ModelInstanceObjectProperty() override {
    this->BaseInstanceReleased();
    DestroyDrawable();
  }

  bool HasTypeObject() const override { return drawable_ != nullptr; }
  bool NeedsGlobalTimeUpdate() const override;
  void UpdateGlobalTime(std::uint64_t time) override;
  // The character kind keeps its drawable shown: its hiding is the
  // character's own (the BG kinds forward it to their drawable).
  void HideCounted() override {
    if constexpr (!kCharacter) {
      if (drawable_ != nullptr) drawable_->HideCounted();
    }
  }
  bool IsVisible() const override { return drawable_ != nullptr && drawable_->IsVisible(); }
  void SetVisible(bool visible) override {
    if (drawable_ != nullptr) drawable_->SetVisible(visible);
  }
  const ILayoutDrawable* GetTypeObject(std::uint32_t) const override { return drawable_; }
  ILayoutDrawable* GetTypeObject(std::uint32_t) override { return drawable_; }
  std::uint32_t GetTypeObjectCount() const override { return 1; }
  void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject*) override {
    this->SetParentTransform(parent);
    if (drawable_ != nullptr) UpdateDrawableMatrix(parent);
  }
  void OnInstanceTransformChanged(ILayoutInstanceObject* instance) override {
    UpdateDrawableMatrix(this->Parent());
    if (instance != nullptr) instance->SetTransformChanged(false);
  }
  void OnBaseObjectNotify1(ILayoutBaseObject*&) override { this->BaseInstanceBound(); }
  void OnBaseObjectUpdated(ILayoutBaseObject*&) override { this->BaseInstanceBound(); }
  void OnBaseObjectNotify3(ILayoutBaseObject*&) override { Release(); }
  void Release() override {
    this->BaseInstanceReleased();
    DestroyDrawable();
  }
  bool BuildIfNeeded() override {
    if (drawable_ != nullptr) return false;
    this->BaseBuild(this->Parent());
    return true;
  }
  void DumpDebugInfo(Common::DebugLines& lines) override {
    Common::AppendLine(lines, "Drawable: %s", Common::PointerText(drawable_).c_str());
    lines.emplace_back("Parent Transform:");
    Kinds::AppendMatrixColumns(lines, this->Parent());
  }

  bool CreateDrawable(ResourceNode* model, ILayoutInstanceObject* instance,
                      const Math::Matrix& parent) override;
  void DestroyDrawable() override;
  Kinds::IKindModelDrawable* GetDrawable() const override { return drawable_; }
  void UpdateDrawableMatrix(const Math::Matrix& parent) override {
    if (drawable_ != nullptr) drawable_->SetWorldMatrix(Kinds::InstanceWorld(this->GetOwner(), &parent));
  }
  std::uint32_t GetGlobalTimeMotionCount() const override {
    return static_cast<std::uint32_t>(motions_.size());
  }
  void StartGlobalTimeMotion(std::uint32_t index) override;
  void StopGlobalTimeMotion(std::uint32_t index) override;

  // BG instance record: draw-environment name, draw flags 1 to 5, group,
  // optional mode, share name and material group names 1 to 4.
  const char* GetDrawEnvironmentName() const { return InstanceText(ModelRecord::kDrawEnvName); }
  bool GetDrawFlag(std::uint32_t flag) const;
  std::uint8_t GetDrawGroup() const { return InstanceByte(ModelRecord::kDrawGroup); }
  std::uint8_t GetOptionalMode() const { return InstanceByte(ModelRecord::kOptionalMode); }
  const char* GetShareName() const { return InstanceText(ModelRecord::kShareName); }
  const char* GetMaterialGroupName(std::uint32_t group) const {
    return group >= 1 && group <= 4 ? InstanceText(ModelRecord::kMaterialGroups + 4 * (group - 1)) : nullptr;
  }
  // Values the record carries for the drawing side, uninterpreted here:
  // byte 7, the 32-bit words at 8 and 12 (index 0 and 1; 0 past them).
  std::uint8_t GetExposedByte() const { return InstanceByte(ModelRecord::kExposedByte); }
  std::uint32_t GetExposedWord(std::uint32_t index) const;
  bool UsesPartPlacements() const {
    return (InstanceByte(ModelRecord::kDrawFlags) & ModelRecord::kUsesPartPlacements) != 0;
  }
  bool GetModelSetupFlag() const {
    return (InstanceByte(ModelRecord::kDrawFlags) & ModelRecord::kModelSetupFlag) != 0;
  }
  // The part-placement table (32-byte entries) and its entry count, read
  // through the image's checked view: a table that leaves the image counts
  // as none (count 0, null).
  std::uint32_t GetPartPlacementCount() const;
  Record GetPartPlacementTable() const;

 private:
  const IBGModelBaseObject* Definition() const {
    return dynamic_cast<const IBGModelBaseObject*>(this->Base());
  }
  std::uint8_t InstanceByte(std::uint32_t field) const;
  const char* InstanceText(std::uint32_t field) const;
  void CreateGlobalTimeMotions();
  void FreeGlobalTimeMotions();

  Kinds::IKindModelDrawable* drawable_ = nullptr;
  std::vector<BGModelInstanceObjectPropertyUtils::GlobalTimeMotionInfo> motions_;
};

class BGPartsInstanceObjectProperty : public ModelInstanceObjectProperty<2, false> {};
class BGChipInstanceObjectProperty : public ModelInstanceObjectProperty<1, false> {};
class CharacterInstanceObjectProperty : public ModelInstanceObjectProperty<14, true> {};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
