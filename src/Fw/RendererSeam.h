#pragma once

// What the scene objects need of the renderer's model nodes, instance creator
// and draw manager. The renderer implements these faces; until it does, the
// tests stand in for them.

#include <cstddef>
#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {

class Actor;
using ResourceNode = Dw::SceneGraph::Resource::ResourceNode;

// A built model instance node: reference counted, drawn by the draw manager.
class IModelNode {
 public:
  virtual ~IModelNode() = default;
  virtual void AddRef() = 0;
  virtual void Release() = 0;

  virtual void SetWorldMatrix(const Math::Matrix& matrix) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  // True for a node without meshes: such a node is never made visible.
  virtual bool IsEmpty() const = 0;
  virtual void SetEmpty() = 0;

  virtual std::int32_t GetJointCount() const = 0;
  // Joint index, locator indices with bit 24; -1 when nothing matches.
  virtual std::int32_t FindJoint(const char* name, bool withDefaultLocator) const = 0;
  virtual void GetJointWorldMatrix(Math::Matrix& out, std::int32_t joint) const = 0;
  virtual void GetJointBindMatrix(Math::Matrix& out, std::int32_t joint) const = 0;
  virtual void GetJointMatrix(Math::Matrix& out, std::int32_t joint) const = 0;
  virtual void SetJointMatrix(std::int32_t joint, const Math::Matrix& matrix, bool relative) = 0;

  // Pointer-sized words: the draw environment is an object address.
  virtual void SetDrawEnvWord(std::uintptr_t value) = 0;
  virtual std::uintptr_t GetDrawEnvWord() const = 0;
  virtual void SetDrawMask(std::uint32_t mask) = 0;
  virtual void SetOwnerActor(Actor* actor) = 0;
  virtual void SetParentNode(IModelNode* parent) = 0;
};

// Finds resources the model refers to (the renderer calls it while building).
class IReferenceSolver {
 public:
  virtual ~IReferenceSolver() = default;
  virtual ResourceNode* Solve(const std::uint8_t* id, std::uint32_t type, const std::uint8_t* parentId,
                              std::uint32_t parentType) = 0;
};

// The renderer's instance creator: sizes, the build into a given block, and
// the finish step that always follows a build attempt.
class IModelInstanceCreator {
 public:
  virtual ~IModelInstanceCreator() = default;
  virtual std::size_t GetPartSize(ResourceNode* const* nodes, std::int32_t count) = 0;
  virtual std::size_t GetWorkingSize(ResourceNode* const* nodes, std::int32_t count) = 0;
  // The node's parts come from this block while it is set (null: none).
  virtual void SetNodeBlock(void* block, std::size_t size) = 0;
  // A node with count 0, or null when the resources hold no model.
  virtual IModelNode* Build(ResourceNode* const* nodes, std::int32_t count, bool composite, const char* name,
                            IReferenceSolver* solver) = 0;
  virtual void Finish(ResourceNode* const* nodes, std::int32_t count, IReferenceSolver* solver) = 0;
};

// The world's draw manager as model objects, the camera task and the draw
// layer manager use it.
class IDrawManager {
 public:
  virtual ~IDrawManager() = default;
  virtual void RegisterNode(IModelNode* node) = 0;
  virtual void UnregisterNode(IModelNode* node) = 0;
  // The draw environment's address, handed to each model object.
  virtual std::uintptr_t GetDrawEnvironment() = 0;
  virtual void SetView(const Math::Matrix& view) = 0;
  // Layers and rules.
  virtual void ClearLayers() = 0;
  virtual void AddRule(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) = 0;
  virtual void AddLayer(const char* name, std::uint8_t id) = 0;
  virtual std::int32_t GetLayerCount() const = 0;
  struct LayerSwitches {
    bool a = false, b = false, c = false, d = false, e = false;
    void* layerObject = nullptr;
  };
  virtual void SetLayerSwitches(std::int32_t index, const LayerSwitches& switches) = 0;
  virtual void SetLayerActive(std::int32_t index, bool active) = 0;
  virtual std::int32_t FindLayer(const char* name) const = 0;
  // Items in the active layers.
  virtual std::int32_t CountActiveItems() const = 0;
};

// Where the fixed-function transforms go (slot 0 world, 1 view, 2 projection).
class ITransformSink {
 public:
  virtual ~ITransformSink() = default;
  virtual void SetTransform(std::int32_t slot, const Math::Matrix& matrix) = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
