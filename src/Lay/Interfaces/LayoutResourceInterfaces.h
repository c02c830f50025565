#pragma once

// What binds the resources of layout objects and what draws them: the
// resource context, the bind information the application hands a layout, the
// drawable of a model instance and the transform kinds of the override tables.

#include <cstdint>

#include "src/Lay/Interfaces/LayoutRecords.h"
#include "src/Lay/Interfaces/TDynamicArray.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

using ResourceNode = Dw::SceneGraph::Resource::ResourceNode;

class ILayoutBaseObject;
class ILayoutManager;
class ILayoutObjectFactory;
class ILayoutWorld;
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

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
