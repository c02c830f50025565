#pragma once

// One placement of a base object in a layout, and what listens to it.

#include <cstdint>

#include "src/Lay/Interfaces/DebugLines.h"
#include "src/Lay/Interfaces/LayoutResourceInterfaces.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutInstanceObjectListener {
 public:
  virtual ~ILayoutInstanceObjectListener() = default;
  virtual void OnInstanceObjectReleased(ILayoutInstanceObject* object) = 0;
};

// What the layout manager hands to Setup; unit infos set the same through
// the single setters.
struct LayoutInstanceSetupInfo {
  Record record = nullptr;
  ILayoutBaseObject* baseObject = nullptr;
  const Math::Matrix* parentTransform = nullptr;
  ILayoutManager* manager = nullptr;
  ILayoutBlock* block = nullptr;
  ILayoutSetupListener* setupListener = nullptr;
};

class ILayoutInstanceObject {
 public:
  virtual ~ILayoutInstanceObject() = default;
  virtual bool Setup(const LayoutInstanceSetupInfo& info) = 0;
  virtual void Reset() = 0;
  virtual void SetOwner(ILayoutBlock* block, ILayoutManager* manager) = 0;
  virtual void SetLayoutManager(ILayoutManager* manager) = 0;
  virtual const ILayoutManager* GetLayoutManager() const = 0;
  virtual ILayoutManager* GetLayoutManager() = 0;
  virtual void SetBlock(ILayoutBlock* block) = 0;
  virtual const ILayoutBlock* GetBlock() const = 0;
  virtual ILayoutBlock* GetBlock() = 0;
  virtual const char* GetId() const = 0;
  virtual const char* GetName() const = 0;
  virtual Record GetRecord() const = 0;
  virtual std::uint32_t* GetIdCode(std::uint32_t* out) const = 0;
  virtual void SetRecord(Record record) = 0;
  virtual Record GetTypeDataReference() const = 0;
  virtual void SetTypeDataReference(Record reference) = 0;
  virtual Record GetBaseTypeData() const = 0;
  virtual const ILayoutBaseObject* GetBaseObject() const = 0;
  virtual ILayoutBaseObject* GetBaseObject() = 0;
  virtual void SetBaseObject(ILayoutBaseObject* base) = 0;
  virtual bool IsOfType(std::uint32_t type) const = 0;
  virtual Math::Vector& GetLocalTranslation(Math::Vector& out) const = 0;
  virtual void SetLocalTranslation(const Math::Vector& value) = 0;
  virtual Math::Vector& GetDefaultTranslation(Math::Vector& out) const = 0;
  virtual Math::Vector& GetLocalRotation(Math::Vector& out) const = 0;
  virtual void SetLocalRotation(const Math::Vector& value) = 0;
  virtual Math::Vector& GetDefaultRotation(Math::Vector& out) const = 0;
  virtual Math::Vector& GetLocalScale(Math::Vector& out) const = 0;
  virtual void SetLocalScale(const Math::Vector& value) = 0;
  virtual Math::Vector& GetDefaultScale(Math::Vector& out) const = 0;
  virtual Math::Matrix& GetLocalMatrix(Math::Matrix& out) const = 0;
  virtual Math::Matrix& GetLocalRotationTranslationMatrix(Math::Matrix& out) const = 0;
  virtual void SetTransformChanged(bool changed) = 0;
  virtual bool IsTransformChanged() const = 0;
  virtual bool HasTransformOverride(std::int32_t kind) const = 0;
  virtual std::int16_t GetTransformOverrideIndex(std::int32_t kind) const = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool ApplyToDrawable(std::uint32_t value, std::uint32_t index) = 0;
  virtual bool IsTypeFlag1Set() const = 0;
  virtual bool FollowsEnvironment() const = 0;
  virtual std::uint8_t GetFollowMode() const = 0;
  virtual bool IsFollowMode2() const = 0;
  virtual bool IsFollowMode3() const = 0;
  virtual const ILayoutInstanceObjectProperty* GetInstanceProperty() const = 0;
  virtual ILayoutInstanceObjectProperty* GetInstanceProperty() = 0;
  virtual bool InitializeTypeSpecific() = 0;
  virtual void FinalizeTypeSpecific() = 0;
  virtual bool GetInitTypeSpecOnResBound() const = 0;
  virtual void SetInitTypeSpecOnResBound(bool flag) = 0;
  virtual bool GetSpareFlag() const = 0;
  virtual void SetSpareFlag(bool flag) = 0;
  virtual void CreateUnitInfo() = 0;
  virtual void DestroyUnitInfo() = 0;
  virtual ILayoutUnitInfo* GetUnitInfo() = 0;
  virtual void SetUnitRoot(ILayoutUnitInfo* root) = 0;
  virtual const ILayoutUnitInfo* GetUnitRoot() const = 0;
  virtual ILayoutUnitInfo* GetUnitRoot() = 0;
  virtual Record GetUnitMemberRecord() const = 0;
  virtual void SetUnitMemberRecord(Record record) = 0;
  virtual void ApplyParentTransform(const Math::Matrix& parent) = 0;
  virtual void AddListener(ILayoutInstanceObjectListener* listener) = 0;
  virtual void RemoveListener(ILayoutInstanceObjectListener* listener) = 0;
  virtual void ClearListeners() = 0;
  virtual std::uint32_t GetListenerCount() const = 0;
  virtual const ILayoutInstanceObjectListener* GetListener(std::uint32_t index) const = 0;
  virtual ILayoutInstanceObjectListener* GetListener(std::uint32_t index) = 0;
  virtual bool NeedsUpdate() const = 0;
  virtual void Update(std::uint64_t time) = 0;
  virtual void ApplyVisibility(bool enable) = 0;
  virtual void AddRef() = 0;
  virtual std::int32_t Release() = 0;
  virtual std::int32_t GetRefCount() const = 0;
  virtual void DumpDebugInfo(Common::DebugLines& lines) = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
