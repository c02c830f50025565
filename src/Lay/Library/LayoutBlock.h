#pragma once

// A bucket of instance objects sharing one block coordinate. The block holds
// one reference on each of its objects; listeners hear of every object that
// leaves. Block ids count from 1 for every block ever made in the process,
// across all layouts, and never repeat.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutBlock.h"
#include "src/Lay/Library/PropertyMap.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class LayoutBlock : public LayoutMemoryObject, public ILayoutBlock {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.Block";
  static constexpr std::uint32_t kPropertyKeyLimit = 64;

  LayoutBlock();
  ~LayoutBlock() override;
  LayoutBlock(const LayoutBlock&) = delete;
  LayoutBlock& operator=(const LayoutBlock&) = delete;

  void PropagateOwner(ILayoutManager* manager) override;
  const LayoutBlockCoordinate* GetCoordinate() const override { return &coordinate_; }
  void SetCoordinate(const LayoutBlockCoordinate& coordinate) override { coordinate_ = coordinate; }
  std::uint32_t GetBlockId() const override { return id_; }
  bool AddInstanceObject(ILayoutInstanceObject* object) override;
  std::uint32_t CountInstanceObjectsOfType(std::uint32_t type) const override;
  std::uint32_t GetInstanceObjectCount() const override { return objects_.GetCount(); }
  bool RemoveInstanceObject(ILayoutInstanceObject* object) override;
  void RemoveAllInstanceObjects() override;
  const ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch* search) const override;
  ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch* search) override;
  ILayoutInstanceObject* FindInstanceObject(std::uint32_t type, const char* name,
                                            std::uint32_t code) override;
  ILayoutInstanceObject* FindInstanceObject(const char* name, std::uint32_t code) override;
  ILayoutInstanceObject* FindInstanceObjectByTypeAndName(std::uint32_t type, const char* name) override;
  ILayoutInstanceObject* FindInstanceObjectByName(const char* name) override;
  void CollectInstanceObjectsOfType(std::uint32_t type,
                                    Common::TDynamicPointerArray<ILayoutInstanceObject>& out) override;
  std::uint32_t CollectInstanceObjects(Common::TDynamicPointerArray<ILayoutInstanceObject>& out) override;
  void CollectBaseObjects(Common::TDynamicPointerArray<ILayoutBaseObject>& out, bool includeAll) override;
  const ILayoutInstanceObject* FindInstanceObjectByRecord(Record record) const override;
  ILayoutInstanceObject* FindInstanceObjectByRecord(Record record) override;
  void AddListener(ILayoutBlockListener* listener) override { listeners_.Append(listener); }
  void RemoveListener(ILayoutBlockListener* listener) override { listeners_.RemoveFirst(listener); }
  void ClearListeners() override { listeners_.Clear(); }
  std::uint32_t GetListenerCount() const override { return listeners_.GetCount(); }
  ILayoutBlockListener* GetListener(std::uint32_t index) const override { return listeners_.GetAt(index); }
  const ILayoutManager* GetLayoutManager() const override { return manager_; }
  ILayoutManager* GetLayoutManager() override { return manager_; }
  void SetLayoutManager(ILayoutManager* manager) override { manager_ = manager; }
  std::uint32_t ExpandBoundingBox(LayoutBoundingBox& box) override;
  bool IsValidPropertyKey(std::uint32_t key) const override { return key < kPropertyKeyLimit; }
  void SetProperty(std::uint32_t key, std::uint32_t value) override { properties_.Set(key, value); }
  void RemoveProperty(std::uint32_t key) override { properties_.Remove(key); }
  void ClearProperties() override { properties_.Clear(); }
  const std::uint32_t* FindProperty(std::uint32_t key) const override { return properties_.Find(key); }
  std::uint32_t* FindProperty(std::uint32_t key) override { return properties_.Find(key); }
  void CollectInstanceObjectsNeedingUpdate(Common::TDynamicPointerArray<ILayoutInstanceObject>& out) override;
  void Update(std::uint64_t time, const bool* force) override;
  void ApplyPendingVisibility() override;
  void RequestVisibilityRefresh() override { flags_ |= kRefreshPending; }
  void SetUserPointer(void* pointer) override { user_ = pointer; }
  void* GetUserPointer() const override { return user_; }
  void BindResources(ILayoutResourceBindInfo* binder) override;
  void ReservedHook(std::uint32_t) override {}
  void DumpDebugInfo(Common::DebugLines& lines) override;

  bool IsClearing() const { return (flags_ & kClearing) != 0; }
  bool IsVisibilityRefreshPending() const { return (flags_ & kRefreshPending) != 0; }

 private:
  static constexpr std::uint8_t kClearing = 0x01;
  static constexpr std::uint8_t kRefreshPending = 0x02;

  LayoutBlockCoordinate coordinate_;
  std::uint32_t id_;
  ILayoutManager* manager_ = nullptr;
  Common::TDynamicPointerArray<ILayoutInstanceObject> objects_;
  Common::TDynamicPointerArray<ILayoutBlockListener> listeners_;
  Common::PropertyMap properties_;
  void* user_ = nullptr;
  std::uint8_t flags_ = kRefreshPending;
};

// The base objects of `objects` (and of their unit trees when descend is
// set) appended to out without duplicates; objects whose base object has no
// resources are skipped unless includeAll is set.
void CollectBaseObjectsOf(const Common::TDynamicPointerArray<ILayoutInstanceObject>& objects,
                          Common::TDynamicPointerArray<ILayoutBaseObject>& out, bool includeAll,
                          bool descend);
// The first object whose id code and id equal the name's (null name: none).
ILayoutInstanceObject* FindByNameKey(const Common::TDynamicPointerArray<ILayoutInstanceObject>& objects,
                                     const char* name, std::uint32_t code);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
