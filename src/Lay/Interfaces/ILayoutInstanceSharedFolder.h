#pragma once

// A named group of instance objects of a layout, independent of blocks.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutBlock.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutInstanceSharedFolderListener {
 public:
  virtual ~ILayoutInstanceSharedFolderListener() = default;
  virtual void OnSharedFolderReleased(ILayoutInstanceSharedFolder* folder) = 0;
};

class ILayoutInstanceSharedFolder {
 public:
  virtual ~ILayoutInstanceSharedFolder() = default;
  virtual void Clear() = 0;
  virtual const char* GetName() const = 0;
  virtual std::uint32_t* GetNameCode(std::uint32_t* out) const = 0;
  virtual void SetName(const char* text) = 0;
  virtual void SetNameCode(std::uint32_t code) = 0;
  virtual Record GetRecord() const = 0;
  virtual std::int32_t GetRecordMemberCount() const = 0;
  virtual bool AddInstanceObject(ILayoutInstanceObject* object) = 0;
  virtual bool RemoveInstanceObject(ILayoutInstanceObject* object) = 0;
  virtual void ReleaseAllInstanceObjects() = 0;
  virtual bool ContainsInstanceObject(const ILayoutInstanceObject* object) const = 0;
  virtual std::uint32_t GetInstanceObjectCount() const = 0;
  virtual const ILayoutInstanceObject* GetInstanceObject(std::uint32_t index) const = 0;
  virtual ILayoutInstanceObject* GetInstanceObject(std::uint32_t index) = 0;
  virtual const ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch* search) const = 0;
  virtual ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch* search) = 0;
  virtual const ILayoutInstanceObject* FindInstanceObjectByName(const char* name) const = 0;
  virtual ILayoutInstanceObject* FindInstanceObjectByName(const char* name) = 0;
  virtual std::uint32_t CollectInstanceObjects(Common::TDynamicPointerArray<ILayoutInstanceObject>& out) = 0;
  virtual void CollectInstanceObjectsNeedingUpdate(
      Common::TDynamicPointerArray<ILayoutInstanceObject>& out) = 0;
  virtual void AddChildFolder(ILayoutInstanceSharedFolder* folder) = 0;
  virtual std::uint32_t IndexOfChildFolder(const ILayoutInstanceSharedFolder* folder) const = 0;
  virtual void ReleaseAllChildFolders() = 0;
  virtual std::uint32_t GetChildFolderCount() const = 0;
  virtual const ILayoutInstanceSharedFolder* GetChildFolder(std::uint32_t index) const = 0;
  virtual ILayoutInstanceSharedFolder* GetChildFolder(std::uint32_t index) = 0;
  virtual void AddListener(ILayoutInstanceSharedFolderListener* listener) = 0;
  virtual void RemoveListener(ILayoutInstanceSharedFolderListener* listener) = 0;
  virtual void ClearListeners() = 0;
  virtual std::uint32_t GetListenerCount() const = 0;
  virtual const ILayoutInstanceSharedFolderListener* GetListener(std::uint32_t index) const = 0;
  virtual ILayoutInstanceSharedFolderListener* GetListener(std::uint32_t index) = 0;
  // The record and the image it lies in.
  virtual void SetRecord(Record record, const ImageView& image) = 0;
  virtual void AddRef() = 0;
  virtual std::int32_t Release() = 0;
  virtual std::int32_t GetRefCount() const = 0;
  virtual void DumpDebugInfo(Common::DebugLines& lines) = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
