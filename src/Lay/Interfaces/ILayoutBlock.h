#pragma once

// A bucket of instance objects of a layout that share one block coordinate,
// and the grid of blocks its layout keeps.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutBaseObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

struct LayoutBlockCoordinate {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t z = 0;
  std::int16_t extra = 0;
  bool operator==(const LayoutBlockCoordinate&) const = default;
};

struct LayoutBoundingBox {
  Math::Vector minimum;
  Math::Vector maximum;
};

class ILayoutBlockListener {
 public:
  virtual ~ILayoutBlockListener() = default;
  virtual void OnInstanceObjectRemoved(ILayoutBlock* block, ILayoutInstanceObject* object) = 0;
};

class IInstanceObjectSearch {
 public:
  virtual ~IInstanceObjectSearch() = default;
  virtual bool Match(const ILayoutInstanceObject* object) const = 0;
};

class ILayoutBlock {
 public:
  virtual ~ILayoutBlock() = default;
  virtual void PropagateOwner(ILayoutManager* manager) = 0;
  virtual const LayoutBlockCoordinate* GetCoordinate() const = 0;
  virtual void SetCoordinate(const LayoutBlockCoordinate& coordinate) = 0;
  virtual std::uint32_t GetBlockId() const = 0;
  virtual bool AddInstanceObject(ILayoutInstanceObject* object) = 0;
  virtual std::uint32_t CountInstanceObjectsOfType(std::uint32_t type) const = 0;
  virtual std::uint32_t GetInstanceObjectCount() const = 0;
  virtual bool RemoveInstanceObject(ILayoutInstanceObject* object) = 0;
  virtual void RemoveAllInstanceObjects() = 0;
  virtual const ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch* search) const = 0;
  virtual ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch* search) = 0;
  virtual ILayoutInstanceObject* FindInstanceObject(std::uint32_t type, const char* name,
                                                    std::uint32_t code) = 0;
  virtual ILayoutInstanceObject* FindInstanceObject(const char* name, std::uint32_t code) = 0;
  virtual ILayoutInstanceObject* FindInstanceObjectByTypeAndName(std::uint32_t type, const char* name) = 0;
  virtual ILayoutInstanceObject* FindInstanceObjectByName(const char* name) = 0;
  virtual void CollectInstanceObjectsOfType(std::uint32_t type,
                                            Common::TDynamicPointerArray<ILayoutInstanceObject>& out) = 0;
  virtual std::uint32_t CollectInstanceObjects(Common::TDynamicPointerArray<ILayoutInstanceObject>& out) = 0;
  virtual void CollectBaseObjects(Common::TDynamicPointerArray<ILayoutBaseObject>& out, bool includeAll) = 0;
  virtual const ILayoutInstanceObject* FindInstanceObjectByRecord(Record record) const = 0;
  virtual ILayoutInstanceObject* FindInstanceObjectByRecord(Record record) = 0;
  virtual void AddListener(ILayoutBlockListener* listener) = 0;
  virtual void RemoveListener(ILayoutBlockListener* listener) = 0;
  virtual void ClearListeners() = 0;
  virtual std::uint32_t GetListenerCount() const = 0;
  // Null outside the listeners.
  virtual ILayoutBlockListener* GetListener(std::uint32_t index) const = 0;
  virtual const ILayoutManager* GetLayoutManager() const = 0;
  virtual ILayoutManager* GetLayoutManager() = 0;
  virtual void SetLayoutManager(ILayoutManager* manager) = 0;
  virtual std::uint32_t ExpandBoundingBox(LayoutBoundingBox& box) = 0;
  virtual bool IsValidPropertyKey(std::uint32_t key) const = 0;
  virtual void SetProperty(std::uint32_t key, std::uint32_t value) = 0;
  virtual void RemoveProperty(std::uint32_t key) = 0;
  virtual void ClearProperties() = 0;
  virtual const std::uint32_t* FindProperty(std::uint32_t key) const = 0;
  virtual std::uint32_t* FindProperty(std::uint32_t key) = 0;
  virtual void CollectInstanceObjectsNeedingUpdate(
      Common::TDynamicPointerArray<ILayoutInstanceObject>& out) = 0;
  virtual void Update(std::uint64_t time, const bool* force) = 0;
  virtual void ApplyPendingVisibility() = 0;
  virtual void RequestVisibilityRefresh() = 0;
  virtual void SetUserPointer(void* pointer) = 0;
  virtual void* GetUserPointer() const = 0;
  virtual void BindResources(ILayoutResourceBindInfo* binder) = 0;
  virtual void ReservedHook(std::uint32_t value) = 0;
  virtual void DumpDebugInfo(Common::DebugLines& lines) = 0;
};

class ILayoutBlockManager {
 public:
  virtual ~ILayoutBlockManager() = default;
  virtual bool ResizeGrid(std::uint32_t width, std::uint32_t height) = 0;
  virtual bool HasBlockByKey(std::uint32_t key) const = 0;
  virtual bool HasBlock(const LayoutBlockCoordinate& coordinate) const = 0;
  virtual ILayoutBlock* CreateBlockByKey(std::uint32_t key) = 0;
  virtual ILayoutBlock* CreateBlock(const LayoutBlockCoordinate& coordinate) = 0;
  virtual bool DestroyBlock(ILayoutBlock* block) = 0;
  virtual void DestroyAllBlocks() = 0;
  // Null outside the blocks.
  virtual const ILayoutBlock* GetBlock(std::uint32_t index) const = 0;
  virtual ILayoutBlock* GetBlock(std::uint32_t index) = 0;
  virtual const ILayoutBlock* GetBlockByKey(std::uint32_t key) const = 0;
  virtual ILayoutBlock* GetBlockByKey(std::uint32_t key) = 0;
  virtual const ILayoutBlock* GetBlockAt(const LayoutBlockCoordinate& coordinate) const = 0;
  virtual ILayoutBlock* GetBlockAt(const LayoutBlockCoordinate& coordinate) = 0;
  virtual std::uint32_t GetBlockCount() const = 0;
  virtual ILayoutBlock* FindBlockById(std::uint32_t id) = 0;
  virtual std::uint32_t ExpandBoundingBox(LayoutBoundingBox& box) = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
