#pragma once

// What the layout library needs of the layout core (the layout manager, the
// object factory, the world, the resource context and bind information): the
// smallest declarations the library's classes call. The layout core
// implements them; tests use recording doubles.

#include <cstdint>

#include "src/Lay/Library/LayoutRecords.h"
#include "src/Lay/Library/TDynamicArray.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

using ResourceNode = Dw::SceneGraph::Resource::ResourceNode;

class ILayoutBaseObject;
class ILayoutBaseObjectCreator;
class ILayoutBlock;
class ILayoutEnvironmentInfoController;
class ILayoutInstanceObject;
class ILayoutInstanceObjectProperty;
class ILayoutInstanceSharedFolder;
class ILayoutSetupListener;
class ILayoutUnitInfo;

// Transform-override kinds of the layout manager's tables.
enum TransformKind : std::int32_t { kTranslation = 0, kRotation = 1, kScale = 2 };

// Turns (type code, 16-character name) into a resource node.
class ILayoutResourceContext {
 public:
  virtual ~ILayoutResourceContext() = default;
  virtual ResourceNode* ResolveResource(std::uint32_t typeCode, const char* name16) = 0;
};

// What binds a base object's resources: requests collected per block, then
// the nodes handed to the object.
class ILayoutResourceBindInfo {
 public:
  virtual ~ILayoutResourceBindInfo() = default;
  virtual bool IsReady() const = 0;
  virtual bool IsReloadRequested() const = 0;
  virtual ResourceNode* GetResourceNode(std::uint32_t index) = 0;
  virtual void RequestResource(const char* id, std::uint32_t typeCode, ResourceNode* layoutNode) = 0;
  virtual void ResetRequests() = 0;
};

// The drawable of a model instance as the library uses it.
class ILayoutDrawable {
 public:
  virtual ~ILayoutDrawable() = default;
  virtual bool GetBoundingBox(Math::Vector& minimum, Math::Vector& maximum) const = 0;
  virtual void SetWorldMatrix(const Math::Matrix& world) = 0;
  virtual bool Request(std::uint32_t value) = 0;
};

class ILayoutManager {
 public:
  virtual ~ILayoutManager() = default;
  virtual std::uint32_t GetLayoutId() const = 0;
  // The checked view of the layout's relocated image.
  virtual const ImageView& GetImageView() const = 0;
  // Override tables: a new slot of the kind (-1 for an unknown kind or no memory).
  virtual std::int16_t AllocateTransformOverride(std::int32_t kind) = 0;
  // The slot's three floats; null for a negative or unknown index.
  virtual const float* GetTransformOverride(std::int32_t kind, std::int16_t index) const = 0;
  virtual void SetTransformOverride(std::int32_t kind, std::int16_t index, const Math::Vector& value) = 0;
  virtual void NotifyVisibilityChanged() = 0;
  virtual void NotifyInstanceObjectReleased(ILayoutInstanceObject* object) = 0;
  virtual ILayoutEnvironmentInfoController* GetEnvironmentInfoController() = 0;
  virtual ILayoutBaseObject* FindBaseObject(Record record) = 0;
  virtual ILayoutBaseObject* CreateBaseObjectFromRecord(Record record, ILayoutSetupListener* listener) = 0;
  virtual void BindBaseObjectResources(ILayoutBaseObject* object, ILayoutResourceBindInfo* binder,
                                       bool flag) = 0;
  virtual ResourceNode* GetResourceNode() = 0;
  virtual ILayoutResourceContext* GetResourceContext() = 0;
};

// The object factory: the library's objects are made and destroyed only here.
class ILayoutObjectFactory {
 public:
  virtual ~ILayoutObjectFactory() = default;
  virtual ILayoutBlock* CreateBlock() = 0;
  virtual void DestroyBlock(ILayoutBlock* block) = 0;
  virtual ILayoutInstanceObject* CreateInstanceObject() = 0;
  virtual void DestroyInstanceObject(ILayoutInstanceObject* object) = 0;
  virtual ILayoutUnitInfo* CreateUnitInfo() = 0;
  virtual void DestroyUnitInfo(ILayoutUnitInfo* unitInfo) = 0;
  virtual ILayoutInstanceSharedFolder* CreateSharedFolder() = 0;
  virtual void DestroySharedFolder(ILayoutInstanceSharedFolder* folder) = 0;
  virtual ILayoutBaseObject* CreateBaseObject(std::uint32_t type) = 0;
  virtual void DestroyBaseObject(ILayoutBaseObject* object) = 0;
  virtual ILayoutInstanceObjectProperty* CreateInstanceObjectProperty(std::uint32_t type) = 0;
  virtual void DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) = 0;
  // Files a creator under its type; false for a type already filed.
  virtual bool RegisterCreator(ILayoutBaseObjectCreator* creator) = 0;
  // The kind type of a class code; 0 when no creator knows it.
  virtual std::uint32_t GetTypeByClassCode(std::uint32_t code) const = 0;
};

class ILayoutWorld {
 public:
  virtual ~ILayoutWorld() = default;
  virtual ILayoutManager* FindLayout(std::uint32_t id) = 0;
  virtual void DestroyAllLayouts() = 0;
  // Engine ticks (300000 a second); 0 without a time source.
  virtual std::uint64_t GetGlobalTime() const = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
