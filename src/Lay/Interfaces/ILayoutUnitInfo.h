#pragma once

// One unit of an expanded unit tree: its transform, its members' instance
// objects and its child units.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutBaseObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutUnitInfoListener {
 public:
  virtual ~ILayoutUnitInfoListener() = default;
  virtual void OnUnitInfoDestroyed(ILayoutUnitInfo* unitInfo) = 0;
};

class ILayoutUnitInfo {
 public:
  virtual ~ILayoutUnitInfo() = default;
  virtual bool Setup(Record unitTreeData, ILayoutInstanceObject* owner, ILayoutManager* manager,
                     ILayoutSetupListener* setupListener) = 0;
  virtual bool Build(Record unit, ILayoutInstanceObject* owner, ILayoutManager* manager,
                     ILayoutSetupListener* setupListener, const Math::Matrix& parent) = 0;
  virtual std::int32_t GetUnitId() const = 0;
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
  virtual Math::Matrix& GetParentTransform(Math::Matrix& out) const = 0;
  virtual void SetParentTransform(const Math::Matrix& matrix) = 0;
  virtual void SetTransformChanged(bool changed) = 0;
  virtual bool IsTransformChanged() const = 0;
  virtual bool HasTransformOverride(std::int32_t kind) const = 0;
  virtual std::int16_t GetTransformOverrideIndex(std::int32_t kind) const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void AddChildUnitInfo(ILayoutUnitInfo* child) = 0;
  virtual void DestroyChildUnitInfo(ILayoutUnitInfo* child) = 0;
  virtual void DestroyAllChildUnitInfos() = 0;
  virtual std::uint32_t GetChildUnitInfoCount() const = 0;
  virtual const ILayoutUnitInfo* GetChildUnitInfo(std::uint32_t index) const = 0;
  virtual ILayoutUnitInfo* GetChildUnitInfo(std::uint32_t index) = 0;
  virtual void AddInstanceObject(ILayoutInstanceObject* object) = 0;
  virtual void RemoveInstanceObject(ILayoutInstanceObject* object) = 0;
  virtual void ReleaseAllInstanceObjects() = 0;
  virtual std::uint32_t GetInstanceObjectCount() const = 0;
  virtual const ILayoutInstanceObject* GetInstanceObject(std::uint32_t index) const = 0;
  virtual ILayoutInstanceObject* GetInstanceObject(std::uint32_t index) = 0;
  virtual void CreateMemberTable() = 0;
  virtual void DestroyMemberTable() = 0;
  virtual const ILayoutInstanceObject* FindMember(std::uint32_t id) const = 0;
  virtual ILayoutInstanceObject* FindMember(std::uint32_t id) = 0;
  virtual std::uint32_t GetMemberIdOf(const ILayoutInstanceObject* object) const = 0;
  virtual void RegisterMember(std::uint32_t id, ILayoutInstanceObject* object) = 0;
  virtual void UnregisterMember(std::uint32_t id) = 0;
  virtual const ILayoutUnitInfo* FindUnitInfoByUnitId(std::int32_t id) const = 0;
  virtual ILayoutUnitInfo* FindUnitInfoByUnitId(std::int32_t id) = 0;
  virtual const ILayoutInstanceObject* GetOwner() const = 0;
  virtual ILayoutInstanceObject* GetOwner() = 0;
  virtual const ILayoutManager* GetLayoutManager() const = 0;
  virtual ILayoutManager* GetLayoutManager() = 0;
  virtual const ILayoutBlock* GetBlock() const = 0;
  virtual ILayoutBlock* GetBlock() = 0;
  virtual ILayoutInstanceObject* FindInstanceObjectByName(const char* name, bool recursive) = 0;
  virtual ILayoutInstanceObject* FindMember(std::uint32_t id, std::uint32_t ignored) = 0;
  virtual void CollectBaseObjects(Common::TDynamicPointerArray<ILayoutBaseObject>& out, bool includeAll) = 0;
  virtual void AddListener(ILayoutUnitInfoListener* listener) = 0;
  virtual void RemoveListener(ILayoutUnitInfoListener* listener) = 0;
  virtual void ClearListeners() = 0;
  virtual std::uint32_t GetListenerCount() const = 0;
  virtual const ILayoutUnitInfoListener* GetListener(std::uint32_t index) const = 0;
  virtual ILayoutUnitInfoListener* GetListener(std::uint32_t index) = 0;
  virtual void NotifyDestroyed() = 0;
  virtual bool NeedsUpdate() const = 0;
  virtual void Update(std::uint64_t time) = 0;
  virtual void ApplyVisibility(bool parentVisible) = 0;
  virtual void ApplyParentTransform(const Math::Matrix& parent) = 0;
  virtual void SetOwner(ILayoutManager* manager, ILayoutBlock* block) = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
