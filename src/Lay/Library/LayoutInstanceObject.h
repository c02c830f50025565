#pragma once

// One placement of a base object: its record in the layout image (or the
// unit-member record it was made for), a reference on its base object, the
// kind's instance property, transform overrides, visibility and, for a unit
// tree, the unit info that expands it. Reference counted; the last Release
// destroys it through the object factory.

#include <array>
#include <cstdint>
#include <vector>

#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Library/LayoutTransform.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class LightInstanceObjectProperty;

// Instance-object record fields.
namespace InstanceRecord {
inline constexpr std::uint32_t kIdCode = 0;
inline constexpr std::uint32_t kIdText = 8;
inline constexpr std::uint32_t kFlags = 12;
inline constexpr std::uint32_t kTypeDataReference = 16;
inline constexpr std::uint32_t kTranslation = 32;
inline constexpr std::uint32_t kRotation = 44;
inline constexpr std::uint32_t kScale = 48;
inline constexpr std::uint32_t kMemberEntries = 52;
inline constexpr std::uint32_t kMemberEntryCount = 56;
inline constexpr std::uint32_t kSize = 60;
inline constexpr std::uint8_t kAnonymous = 0x20;
}  // namespace InstanceRecord

// Type-data reference and member override entry (12 bytes).
namespace TypeDataReference {
inline constexpr std::uint32_t kBaseTypeData = 0;
inline constexpr std::uint32_t kFlags = 4;
inline constexpr std::uint32_t kFollowMode = 5;
inline constexpr std::uint32_t kMemberId = 8;
inline constexpr std::uint32_t kSize = 12;
inline constexpr std::uint8_t kVisible = 0x01;
inline constexpr std::uint8_t kTypeFlag1 = 0x02;
inline constexpr std::uint8_t kInitTypeSpecOnResBound = 0x04;
inline constexpr std::uint8_t kFollowsEnvironment = 0x08;
}  // namespace TypeDataReference

// Unit-member record (48 bytes).
namespace UnitMemberRecord {
inline constexpr std::uint32_t kTranslation = 0;
inline constexpr std::uint32_t kRotation = 12;
inline constexpr std::uint32_t kScale = 16;
inline constexpr std::uint32_t kIdText = 20;
inline constexpr std::uint32_t kDefinition = 24;
inline constexpr std::uint32_t kMemberId = 28;
inline constexpr std::uint32_t kSize = 48;
}  // namespace UnitMemberRecord

// Base-object kinds the instance objects treat specially.
namespace BaseObjectType {
inline constexpr std::uint32_t kBGChip = 1;
inline constexpr std::uint32_t kBGParts = 2;
inline constexpr std::uint32_t kCharacter = 14;
inline constexpr std::uint32_t kVfx = 15;
inline constexpr std::uint32_t kUnitTree = 18;
}  // namespace BaseObjectType

// Makes a unit info the one under set-up (`GetUnitInfoUnderSetup`) for the
// scope's life, the previous one restored after (scene thread).
class UnitInfoUnderSetupScope {
 public:
  explicit UnitInfoUnderSetupScope(ILayoutUnitInfo* unitInfo);
  ~UnitInfoUnderSetupScope();
  UnitInfoUnderSetupScope(const UnitInfoUnderSetupScope&) = delete;
  UnitInfoUnderSetupScope& operator=(const UnitInfoUnderSetupScope&) = delete;

 private:
  ILayoutUnitInfo* previous_;
};

class LayoutInstanceObject : public LayoutMemoryObject,
                             public ILayoutInstanceObject,
                             public ILayoutBaseObjectListener {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.InstObj";

  LayoutInstanceObject();
  ~LayoutInstanceObject() override;
  LayoutInstanceObject(const LayoutInstanceObject&) = delete;
  LayoutInstanceObject& operator=(const LayoutInstanceObject&) = delete;

  // The unit info whose tree is being built by a Setup on this thread; null otherwise.
  static ILayoutUnitInfo* GetUnitInfoUnderSetup();

  // Destroys the current property through the factory, stores the new one and makes this object its owner.
  virtual void SetInstanceProperty(ILayoutInstanceObjectProperty* property);

  bool Setup(const LayoutInstanceSetupInfo& info) override;
  void Reset() override;
  void SetOwner(ILayoutBlock* block, ILayoutManager* manager) override;
  void SetLayoutManager(ILayoutManager* manager) override { manager_ = manager; }
  const ILayoutManager* GetLayoutManager() const override { return manager_; }
  ILayoutManager* GetLayoutManager() override { return manager_; }
  void SetBlock(ILayoutBlock* block) override { block_ = block; }
  const ILayoutBlock* GetBlock() const override { return block_; }
  ILayoutBlock* GetBlock() override { return block_; }
  const char* GetId() const override;
  const char* GetName() const override;
  Record GetRecord() const override { return record_; }
  std::uint32_t* GetIdCode(std::uint32_t* out) const override;
  void SetRecord(Record record) override { record_ = record; }
  Record GetTypeDataReference() const override { return typeData_; }
  void SetTypeDataReference(Record reference) override { typeData_ = reference; }
  Record GetBaseTypeData() const override;
  const ILayoutBaseObject* GetBaseObject() const override { return base_; }
  ILayoutBaseObject* GetBaseObject() override { return base_; }
  void SetBaseObject(ILayoutBaseObject* base) override;
  bool IsOfType(std::uint32_t type) const override;
  Math::Vector& GetLocalTranslation(Math::Vector& out) const override { return GetLocal(kTranslation, out); }
  void SetLocalTranslation(const Math::Vector& value) override { SetLocal(kTranslation, value); }
  Math::Vector& GetDefaultTranslation(Math::Vector& out) const override;
  Math::Vector& GetLocalRotation(Math::Vector& out) const override { return GetLocal(kRotation, out); }
  void SetLocalRotation(const Math::Vector& value) override { SetLocal(kRotation, value); }
  Math::Vector& GetDefaultRotation(Math::Vector& out) const override;
  Math::Vector& GetLocalScale(Math::Vector& out) const override { return GetLocal(kScale, out); }
  void SetLocalScale(const Math::Vector& value) override { SetLocal(kScale, value); }
  Math::Vector& GetDefaultScale(Math::Vector& out) const override;
  Math::Matrix& GetLocalMatrix(Math::Matrix& out) const override;
  Math::Matrix& GetLocalRotationTranslationMatrix(Math::Matrix& out) const override;
  void SetTransformChanged(bool changed) override;
  bool IsTransformChanged() const override { return (flags_ & kTransformChanged) != 0; }
  bool HasTransformOverride(std::int32_t kind) const override { return GetTransformOverrideIndex(kind) >= 0; }
  std::int16_t GetTransformOverrideIndex(std::int32_t kind) const override;
  bool IsVisible() const override { return (flags_ & kVisible) != 0; }
  void SetVisible(bool visible) override;
  bool ApplyToDrawable(std::uint32_t value, std::uint32_t index) override;
  bool IsTypeFlag1Set() const override;
  bool FollowsEnvironment() const override;
  std::uint8_t GetFollowMode() const override;
  bool IsFollowMode2() const override { return GetFollowMode() == 2; }
  bool IsFollowMode3() const override { return GetFollowMode() == 3; }
  const ILayoutInstanceObjectProperty* GetInstanceProperty() const override { return property_; }
  ILayoutInstanceObjectProperty* GetInstanceProperty() override { return property_; }
  bool InitializeTypeSpecific() override { return property_ != nullptr && property_->BuildIfNeeded(); }
  void FinalizeTypeSpecific() override {
    if (property_ != nullptr) property_->Release();
  }
  bool GetInitTypeSpecOnResBound() const override { return (flags_ & kInitOnBound) != 0; }
  void SetInitTypeSpecOnResBound(bool flag) override { SetFlag(kInitOnBound, flag); }
  bool GetSpareFlag() const override { return (flags_ & kSpare) != 0; }
  void SetSpareFlag(bool flag) override { SetFlag(kSpare, flag); }
  void CreateUnitInfo() override;
  void DestroyUnitInfo() override;
  ILayoutUnitInfo* GetUnitInfo() override { return unitInfo_; }
  void SetUnitRoot(ILayoutUnitInfo* root) override { unitRoot_ = root; }
  const ILayoutUnitInfo* GetUnitRoot() const override { return unitRoot_; }
  ILayoutUnitInfo* GetUnitRoot() override { return unitRoot_; }
  Record GetUnitMemberRecord() const override { return memberRecord_; }
  void SetUnitMemberRecord(Record record) override { memberRecord_ = record; }
  void ApplyParentTransform(const Math::Matrix& parent) override;
  void AddListener(ILayoutInstanceObjectListener* listener) override;
  void RemoveListener(ILayoutInstanceObjectListener* listener) override;
  void ClearListeners() override { listeners_.Clear(); }
  std::uint32_t GetListenerCount() const override { return listeners_.GetCount(); }
  const ILayoutInstanceObjectListener* GetListener(std::uint32_t index) const override {
    return listeners_.GetAt(index);
  }
  ILayoutInstanceObjectListener* GetListener(std::uint32_t index) override { return listeners_.GetAt(index); }
  bool NeedsUpdate() const override;
  void Update(std::uint64_t time) override;
  void ApplyVisibility(bool enable) override;
  void AddRef() override { ++refs_; }
  std::int32_t Release() override;
  std::int32_t GetRefCount() const override { return refs_; }
  void DumpDebugInfo(Common::DebugLines& lines) override;

  // What cut clips reach. The base object's kind (-1 without one) and, for
  // a light, its light property (null otherwise).
  std::int32_t GetType() const;
  // Defined with the light kind (Kinds/LightKind.cpp), which knows the class.
  LightInstanceObjectProperty* GetLightProperty() const;
  // The 16-byte key of the resource this instance
  // shows (zero when none) among its base object's resource slots.
  static constexpr std::size_t kKeySize = 16;
  const std::uint8_t* GetResourceKey() const { return resourceKey_.data(); }
  void SetResourceKey(const char* text);
  // A wind object is a wind source: one item per resource slot of its base
  // object, ready when every slot is bound; Clear and AddItem replace the
  // 16-byte items it was fed, each with the object that owns it.
  struct FedItem {
    std::array<std::uint8_t, kKeySize> item{};
    const void* owner = nullptr;
  };
  std::int32_t GetItemCount() const;
  bool IsItemReady(std::int32_t index) const;
  bool IsReady() const;
  void Clear() { fed_.clear(); }
  void AddItem(const std::uint8_t* item, const void* owner);
  // Drops the items `owner` fed, keeping the others'.
  void RemoveItemsOf(const void* owner);
  const std::vector<FedItem>& GetFedItems() const { return fed_; }

  // Base-object listener side.
  void OnBaseObjectNotify1(ILayoutBaseObject*& object) override;
  void OnBaseObjectUpdated(ILayoutBaseObject*& object) override;
  void OnBaseObjectNotify3(ILayoutBaseObject*& object) override;
  bool IsInstanceObject() const override { return true; }
  const ILayoutInstanceObject* GetInstanceObject() const override { return this; }
  ILayoutInstanceObject* GetInstanceObject() override { return this; }

 protected:
  // Set-up's build of a placement that is not a unit tree: the base object
  // learns the instance is bound (and builds it when it builds on binding).
  // A subclass may leave the build to a later step.
  virtual void BindOnSetup(const LayoutInstanceSetupInfo& info, const Math::Matrix& parent);

 private:
  static constexpr std::uint8_t kTransformChanged = 0x01;
  static constexpr std::uint8_t kVisible = 0x02;
  static constexpr std::uint8_t kInitOnBound = 0x04;
  static constexpr std::uint8_t kSpare = 0x08;

  const ImageView& Image() const;
  void SetFlag(std::uint8_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
  Math::Vector& GetLocal(std::int32_t kind, Math::Vector& out) const;
  void SetLocal(std::int32_t kind, const Math::Vector& value);
  bool ReadDefault(std::uint32_t recordField, std::uint32_t memberField, bool pointer,
                   Math::Vector& out) const;
  std::uint8_t ReferenceFlags() const;
  void DestroyProperty();
  void DetachBaseObject();

  Record record_ = nullptr;
  Record typeData_ = nullptr;
  ILayoutBaseObject* base_ = nullptr;
  ILayoutInstanceObjectProperty* property_ = nullptr;
  ILayoutUnitInfo* unitInfo_ = nullptr;
  ILayoutUnitInfo* unitRoot_ = nullptr;
  Record memberRecord_ = nullptr;
  std::int16_t overrides_[3] = {-1, -1, -1};
  std::uint8_t flags_ = kVisible | kInitOnBound;
  Common::TDynamicPointerArray<ILayoutInstanceObjectListener> listeners_;
  std::uint16_t refs_ = 1;
  ILayoutManager* manager_ = nullptr;
  ILayoutBlock* block_ = nullptr;
  std::array<std::uint8_t, kKeySize> resourceKey_{};
  std::vector<FedItem> fed_;
  // The local matrices are asked for on every move of a parent; the values
  // they are made of rarely change between moves. The scene thread alone
  // reads them.
  mutable LocalMatrixMemo localMatrix_;
};

// Depth first: every child unit, then every object of the unit (its own unit
// tree first, then its type-specific part).
void FinalizeUnitTree(ILayoutUnitInfo* unitInfo);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel {
using Layout::LayoutInstanceObject;
}
