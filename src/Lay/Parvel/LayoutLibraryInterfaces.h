#pragma once

// Where the layout core meets the layout library's parts: blocks and their
// manager, base objects and their manager, instance objects, shared folders,
// the per-kind creators and the set-up listener. The core calls only what is
// declared here; the library's classes implement it.
//
// Collections cross this seam as std::vector of non-owning pointers.

#include <cstdint>
#include <vector>

#include "src/Lay/Parvel/LayoutTypes.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

using ResourceNode = Dw::SceneGraph::Resource::ResourceNode;

class ILayoutManager;
class ILayoutBlock;
class ILayoutBaseObject;
class ILayoutInstanceObject;
class ILayoutInstanceObjectProperty;
class ILayoutUnitInfo;

// Told of what a layout loads while it is set up (the engine's default does
// nothing). Not owned.
class ILayoutSetupListener {
 public:
  virtual ~ILayoutSetupListener() = default;
  virtual void OnSetupBegin(ILayoutManager* /*manager*/) {}
  virtual void OnSetupEnd(ILayoutManager* /*manager*/) {}
};

// What a base object's resource binding asks (implemented by the application).
class ILayoutResourceBindInfo {
 public:
  virtual ~ILayoutResourceBindInfo() = default;
};

// Matches instance objects for the manager's searches.
class IInstanceObjectSearch {
 public:
  virtual ~IInstanceObjectSearch() = default;
  virtual bool Matches(const ILayoutInstanceObject* instance) const = 0;
};

class ILayoutBlockListener {
 public:
  virtual ~ILayoutBlockListener() = default;
  virtual void OnBlockEvent(std::int32_t a, std::int32_t b) = 0;
};

class ILayoutInstanceObjectProperty {
 public:
  virtual ~ILayoutInstanceObjectProperty() = default;
  virtual std::int32_t GetType() const = 0;
  virtual bool IsReady() const { return true; }
  // The value ApplyToInstanceProperties hands every property.
  virtual void Apply(std::uint32_t /*value*/) {}
};

struct LayoutBaseObjectSetupParams {
  ILayoutManager* manager = nullptr;
  ILayoutSetupListener* listener = nullptr;
};

class ILayoutBaseObject {
 public:
  virtual ~ILayoutBaseObject() = default;
  virtual std::int32_t GetType() const = 0;
  virtual const char* GetName() const = 0;
  virtual std::int32_t GetNameCode(std::int32_t* out) const = 0;
  virtual void SetResourceBin(LayoutRecord record) = 0;
  virtual LayoutRecord GetResourceBin() const = 0;
  virtual bool Setup(const LayoutBaseObjectSetupParams& params) = 0;
  virtual void OnBlockLoaded(ILayoutBlock* block, ILayoutManager* manager) = 0;
  virtual void OnLayoutSetup(ILayoutManager* manager) = 0;
  virtual bool BindResources(ILayoutResourceBindInfo* info, bool flag) = 0;
  // Appends its resource nodes to `out` and forgets them.
  virtual bool UnbindResources(std::vector<ResourceNode*>& out) = 0;
  virtual ResourceNode* FindResource(std::uint32_t typeCode, const char* name) const = 0;
  virtual std::int32_t GetRefCount() const = 0;
  virtual void AddRef() = 0;
  // At zero references the object goes back through the object factory.
  virtual void Release() = 0;
};

// What an instance object is set up from (the image record and the layout).
struct LayoutInstanceObjectSetupParams {
  LayoutRecord record = nullptr;
  ILayoutBaseObject* baseObject = nullptr;
  Math::Vector translation{0, 0, 0, 1};
  Math::Vector rotation{0, 0, 0, 1};
  Math::Vector scale{1, 1, 1, 1};
  const Math::Matrix* layoutMatrixAddress = nullptr;
  ILayoutManager* manager = nullptr;
  ILayoutBlock* block = nullptr;
  ILayoutSetupListener* listener = nullptr;
  Math::Matrix layoutMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

class ILayoutInstanceObject {
 public:
  virtual ~ILayoutInstanceObject() = default;
  virtual bool Setup(const LayoutInstanceObjectSetupParams& params) = 0;
  virtual void BindToBlock(ILayoutBlock* block, ILayoutManager* manager) = 0;
  virtual ILayoutBlock* GetBlock() const = 0;
  virtual LayoutRecord GetRecord() const = 0;
  virtual ILayoutBaseObject* GetBaseObject() const = 0;
  virtual ILayoutInstanceObjectProperty* GetProperty() const = 0;
  virtual ILayoutUnitInfo* GetUnitInfo() const { return nullptr; }
  virtual const char* GetName() const = 0;
  virtual std::int32_t GetNameCode() const = 0;
  // The base object's kind; -1 without one.
  virtual std::int32_t GetType() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual bool NeedsUpdate() const = 0;
  virtual void Update(const std::int32_t* step) = 0;
  virtual void Refresh(bool force) = 0;
  virtual std::int32_t GetRefCount() const = 0;
  virtual void AddRef() = 0;
  // At zero references: the manager's OnReleaseInstanceObject, then the
  // object goes back through the object factory.
  virtual void Release() = 0;
};

class ILayoutBlock {
 public:
  virtual ~ILayoutBlock() = default;
  virtual void BindInstances(ILayoutManager* manager) = 0;
  virtual LayoutBlockCoordinate GetCoordinate() const = 0;
  virtual void SetCoordinate(const LayoutBlockCoordinate& coordinate) = 0;
  virtual std::uint32_t GetId() const = 0;
  // Takes a reference.
  virtual bool AddInstance(ILayoutInstanceObject* instance) = 0;
  virtual std::int32_t CountInstancesOfKind(std::int32_t kind) const = 0;
  virtual std::int32_t GetInstanceCount() const = 0;
  virtual ILayoutInstanceObject* GetInstance(std::int32_t index) const = 0;
  virtual ILayoutInstanceObject* FindInstance(const IInstanceObjectSearch& search) const = 0;
  virtual ILayoutInstanceObject* FindInstanceByName(const char* name, std::int32_t code) const = 0;
  virtual ILayoutInstanceObject* FindInstanceOfKindByName(std::int32_t kind, const char* name) const = 0;
  virtual void CollectInstancesOfKind(std::int32_t kind, std::vector<ILayoutInstanceObject*>& out) const = 0;
  virtual void CollectInstances(std::vector<ILayoutInstanceObject*>& out) const = 0;
  virtual void CollectBaseObjects(std::vector<ILayoutBaseObject*>& out, bool flag) const = 0;
  virtual void CollectUpdatable(std::vector<ILayoutInstanceObject*>& list) const = 0;
  virtual void AddBlockListener(ILayoutBlockListener* listener) = 0;
  virtual void RemoveBlockListener(ILayoutBlockListener* listener) = 0;
  virtual void SetLayout(ILayoutManager* manager) = 0;
  virtual void Update(const std::int32_t* step, bool* flag) = 0;
  virtual void PostUpdate() = 0;
  virtual void SetRecord(LayoutRecord record) = 0;
  virtual LayoutRecord GetRecord() const = 0;
  virtual void Draw(bool flag) = 0;
};

class ILayoutBlockManager {
 public:
  virtual ~ILayoutBlockManager() = default;
  virtual void SetGridSize(std::uint32_t countX, std::uint32_t countZ) = 0;
  virtual bool HasBlock(const LayoutBlockCoordinate& coordinate) const = 0;
  // Null when a block is there already, outside the grid or without memory.
  virtual ILayoutBlock* CreateBlock(const LayoutBlockCoordinate& coordinate) = 0;
  virtual bool DestroyBlock(ILayoutBlock* block) = 0;
  virtual void DestroyAllBlocks() = 0;
  virtual ILayoutBlock* GetBlock(std::int32_t index) const = 0;
  virtual ILayoutBlock* GetBlockAt(const LayoutBlockCoordinate& coordinate) const = 0;
  virtual std::int32_t GetBlockCount() const = 0;
  virtual ILayoutBlock* FindBlockById(std::uint32_t id) const = 0;
};

class ILayoutBaseObjectManager {
 public:
  virtual ~ILayoutBaseObjectManager() = default;
  // Made through the object factory; joins its kind's list. Holds the
  // creation reference for the caller.
  virtual ILayoutBaseObject* CreateBaseObject(std::int32_t kind) = 0;
  virtual void DestroyAllBaseObjects() = 0;
  virtual std::int32_t GetBaseObjectCount() const = 0;
  virtual void CollectBaseObjects(std::vector<ILayoutBaseObject*>& out) const = 0;
  // Null when no object of that kind was made.
  virtual const std::vector<ILayoutBaseObject*>* GetListOfKind(std::int32_t kind) const = 0;
  // Takes a reference.
  virtual bool Register(LayoutRecord record, ILayoutBaseObject* object) = 0;
  virtual ILayoutBaseObject* FindByRecord(LayoutRecord record) const = 0;
  virtual ILayoutBaseObject* FindByNameCode(std::int32_t code) const = 0;
  virtual ILayoutBaseObject* FindByName(const char* name) const = 0;
  virtual ILayoutBaseObject* FindOfKindByName(std::int32_t kind, const char* name) const = 0;
  virtual void SetOwner(ILayoutManager* manager) = 0;
};

class ILayoutInstanceSharedFolder {
 public:
  virtual ~ILayoutInstanceSharedFolder() = default;
  // Releases its sub-folders, then its instances.
  virtual void Clear() = 0;
  virtual const char* GetName() const = 0;
  virtual std::int32_t GetNameCode(std::int32_t* out) const = 0;
  virtual void SetName(const char* text) = 0;
  virtual void SetNameCode(std::int32_t code) = 0;
  virtual void SetRecord(LayoutRecord record) = 0;
  // Takes a reference.
  virtual bool AddInstance(ILayoutInstanceObject* instance) = 0;
  virtual std::int32_t GetInstanceCount() const = 0;
  virtual ILayoutInstanceObject* GetInstance(std::int32_t index) const = 0;
  virtual ILayoutInstanceObject* FindInstance(const IInstanceObjectSearch& search) const = 0;
  virtual ILayoutInstanceObject* FindInstanceByName(const char* name) const = 0;
  virtual void CollectUpdatable(std::vector<ILayoutInstanceObject*>& list) const = 0;
  virtual std::int32_t GetSubFolderCount() const = 0;
  virtual ILayoutInstanceSharedFolder* GetSubFolder(std::int32_t index) const = 0;
  virtual std::int32_t GetRefCount() const = 0;
  virtual void AddRef() = 0;
  // At zero references the folder goes back through the object factory.
  virtual void Release() = 0;
};

// The factory of one base-object kind.
class ILayoutBaseObjectCreator {
 public:
  virtual ~ILayoutBaseObjectCreator() = default;
  virtual ILayoutBaseObject* CreateBaseObject() = 0;
  virtual void DestroyBaseObject(ILayoutBaseObject* object) = 0;
  // Null for kinds without an instance property.
  virtual ILayoutInstanceObjectProperty* CreateInstanceObjectProperty() = 0;
  virtual void DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) = 0;
  virtual std::uint32_t GetType() const = 0;
  virtual bool IsClassCode(std::int32_t code) const = 0;
  virtual bool IsClassName(const char* path) const = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
