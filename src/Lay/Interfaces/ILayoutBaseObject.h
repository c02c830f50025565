#pragma once

// The shared definition of one object of a layout (one per definition
// record), its listeners and the request with which kinds ask the set-up
// listener for the resources their record names.

#include <cstdint>

#include "src/Lay/Interfaces/DebugLines.h"
#include "src/Lay/Interfaces/LayoutResourceInterfaces.h"
#include "src/Lay/Interfaces/TDynamicArray.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutBaseObjectManager;

class ILayoutBaseObjectListener {
 public:
  virtual ~ILayoutBaseObjectListener() = default;
  virtual void OnBaseObjectNotify1(ILayoutBaseObject*& object) = 0;
  virtual void OnBaseObjectUpdated(ILayoutBaseObject*& object) = 0;
  virtual void OnBaseObjectNotify3(ILayoutBaseObject*& object) = 0;
  virtual bool IsInstanceObject() const = 0;
  virtual const ILayoutInstanceObject* GetInstanceObject() const = 0;
  virtual ILayoutInstanceObject* GetInstanceObject() = 0;
};

// What BindResources receives.
struct LayoutBindContext {
  ILayoutManager* manager = nullptr;
  ILayoutSetupListener* setupListener = nullptr;
};

// One requested resource: its type code and the name its first 16 bytes give.
struct LayoutResourcePair {
  std::uint32_t typeCode = 0;
  const char* name = "";
};

struct LayoutReferenceRequest {
  std::uint32_t pairCount = 0;
  const LayoutResourcePair* pairs = nullptr;
  const char* objectId = "";
  std::uint32_t type = 0;
  std::uint32_t layoutId = 0;
  ILayoutResourceContext* resolver = nullptr;
  Common::TDynamicPointerArray<ResourceNode>* results = nullptr;
};

class ILayoutBaseObject {
 public:
  virtual ~ILayoutBaseObject() = default;
  virtual std::uint32_t GetType() const = 0;
  virtual const char* GetObjectId() const = 0;
  virtual std::uint32_t GetIdCode() const = 0;
  virtual const ILayoutBaseObjectManager* GetBaseObjectManager() const = 0;
  virtual ILayoutBaseObjectManager* GetBaseObjectManager() = 0;
  virtual void SetBaseObjectManager(ILayoutBaseObjectManager* manager) = 0;
  // The record and the image view it lies in.
  virtual bool SetResourceBin(Record record, const ImageView& image) = 0;
  virtual Record GetResourceBin() const = 0;
  virtual void BindResources(const LayoutBindContext& context) = 0;
  virtual bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) = 0;
  virtual void AddListener(ILayoutBaseObjectListener* listener) = 0;
  virtual void RemoveListener(ILayoutBaseObjectListener* listener) = 0;
  virtual void ClearListeners() = 0;
  virtual std::uint32_t GetListenerCount() const = 0;
  // Null outside the listeners.
  virtual const ILayoutBaseObjectListener* GetListener(std::uint32_t index) const = 0;
  virtual ILayoutBaseObjectListener* GetListener(std::uint32_t index) = 0;
  virtual void CollectRelatedInstanceObjects(Common::TDynamicPointerArray<ILayoutInstanceObject>& out) = 0;
  virtual void OnInstanceBound(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) = 0;
  virtual void OnInstanceReleased(ILayoutInstanceObject* instance) = 0;
  virtual void SpareInstanceHook1(ILayoutInstanceObject* instance, std::uint32_t value) = 0;
  virtual void SpareInstanceHook2(ILayoutInstanceObject* instance) = 0;
  virtual bool ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) = 0;
  virtual bool ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) = 0;
  virtual std::uint32_t GetResourceCount() const = 0;
  virtual const char* GetResourceId(std::uint32_t index) const = 0;
  virtual std::uint32_t GetResourceType(std::uint32_t index) const = 0;
  virtual bool AreResourcesReady() const = 0;
  virtual ResourceNode* FindResource(const std::uint32_t& typeCode, const char* name16) = 0;
  virtual bool IsValidPropertyKey(std::uint32_t key) const = 0;
  virtual void SetProperty(std::uint32_t key, std::uint32_t value) = 0;
  virtual void RemoveProperty(std::uint32_t key) = 0;
  virtual void ClearProperties() = 0;
  virtual const std::uint32_t* FindProperty(std::uint32_t key) const = 0;
  virtual std::uint32_t* FindProperty(std::uint32_t key) = 0;
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  virtual std::int32_t GetRefCount() const = 0;
  virtual void DumpDebugInfo(Common::DebugLines& lines) = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
