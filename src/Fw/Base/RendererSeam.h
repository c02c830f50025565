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

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawableObject;
class LightSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Dw::SceneGraph {
class Skeleton;
namespace ElementId {
class IElementIdContainer;
}
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph

namespace YORB::Ulka::Engine::Fw::SceneObject {

class Actor;
class IMotionSkeleton;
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

  // The operations below have answers for a node that lacks the feature (no
  // meshes, no fade, no bounds), so a renderer adds them one by one.

  // Keep flag: the builder keeps the node beyond the model that built it, so
  // the model object must not destroy it.
  virtual bool IsKept() const { return false; }
  // A node whose storage is the model object's fixed block is destroyed where
  // it stands: it gives back everything it holds and stays an inert object
  // whose references no longer free anything (the block goes as a whole).
  // False: the node does not live in the block and goes by its count.
  virtual bool DestructInPlace() { return false; }

  // Local box, the union of the meshes' boxes; false when the node has none.
  virtual bool GetLocalBounds(Math::Vector& /*min*/, Math::Vector& /*max*/) const { return false; }
  virtual void RecomputeLocalBounds() {}
  virtual void SetWorldBoundsCentre(const Math::Vector& /*centre*/) {}
  // Instance array: where the node's copies are drawn, each slot a matrix in
  // the object's space; no slots without an array.
  virtual std::int32_t GetInstanceSlotCount() const { return 0; }
  virtual bool GetInstanceSlotMatrix(std::int32_t /*slot*/, Math::Matrix& /*out*/) const { return false; }

  // Meshes and their parts (indices 0 to 31 are addressable by masks).
  virtual std::int32_t GetMeshCount() const { return 0; }
  virtual std::int32_t GetPartCount(std::int32_t /*mesh*/) const { return 0; }
  virtual bool IsPartShown(std::int32_t /*mesh*/, std::int32_t /*part*/) const { return false; }
  virtual void SetPartShown(std::int32_t /*mesh*/, std::int32_t /*part*/, bool /*shown*/) {}
  virtual bool HasPartMeshMaskFlag(std::int32_t /*mesh*/, std::int32_t /*part*/) const { return false; }
  virtual void SetPartMeshMaskFlag(std::int32_t /*mesh*/, std::int32_t /*part*/, bool /*on*/) {}

  // Flag word (bit 0x200: the node is switched off), mode word (bits 18-19:
  // fade mode) and switch byte.
  virtual std::uint32_t GetFlagWord() const { return 0; }
  virtual void SetFlagWord(std::uint32_t /*flags*/) {}
  virtual std::uint32_t GetModeWord() const { return 0; }
  virtual std::uint8_t GetSwitchByte() const { return 0; }
  virtual void SetSwitchByte(std::uint8_t /*value*/) {}

  // Fade: elapsed and total time, and the restart word a fade started over a
  // running one leaves.
  virtual float GetFadeElapsed() const { return 0.0f; }
  virtual float GetFadeDuration() const { return 0.0f; }
  virtual void StartFade(float /*duration*/, std::uint32_t /*mode*/) {}
  // The state (fade mode) the next fade starts from.
  virtual void SetFadeSource(std::uint32_t /*mode*/) {}
  virtual std::uint32_t GetFadeRestart() const { return 0; }

  // Draw parameters the model object stores and forwards. The light set and
  // the draw parameter are kept pointer-sized like the draw environment.
  virtual void SetDrawParameterWord(std::uintptr_t /*value*/) {}
  virtual void SetLightSetWord(std::uintptr_t /*value*/) {}
  virtual void SetLightEnv(void* /*lightEnv*/) {}
  virtual void SetParameterA(const Math::Vector& /*v*/) {}
  virtual void SetParameterB(const Math::Vector& /*v*/) {}
  virtual void SetParameterC(const Math::Vector& /*v*/) {}
  virtual void SetScalarParameter(float /*value*/) {}
  virtual float GetScalarParameter() const { return 1.0f; }
  virtual void SetVectorParameter(const Math::Vector& /*v*/) {}
  virtual Math::Vector GetVectorParameter() const { return Math::Vector{1.0f, 1.0f, 1.0f, 1.0f}; }
  virtual void SetPartColor(const Math::Vector& /*color*/, std::uint32_t /*partMask*/) {}
  virtual void SetPartScalar(float /*value*/, std::uint32_t /*partMask*/) {}
  // One of the meshes' three colour factors (0 red, 1 green, 2 blue), for
  // the meshes whose group bit is in the mask.
  virtual void SetColorFactor(std::int32_t /*index*/, std::uint32_t /*meshMask*/, float /*value*/) {}

  // Skeleton pose: recompute the skinning matrices from the joints, and
  // whether the meshes are skinned at all this frame.
  virtual void UpdateSkeletonMatrices() {}
  virtual void SetSkinning(bool /*on*/) {}
  // The node's embedded sub-object (null for a node without one) and the
  // renderer's re-application of every material parameter record.
  virtual void* GetSubobject() { return nullptr; }
  virtual void ReapplyMaterialParameters() {}
  // The skeleton a motion controller drives; null for a node without one.
  virtual IMotionSkeleton* GetMotionSkeleton() { return nullptr; }
  // The renderer's drawable behind the node (its mesh attributes, shape
  // weights, instances and materials); null for a node that is not one.
  virtual Dw::Renderer::DrawableObject* GetDrawable() { return nullptr; }

  // The instance's joint data for model classes that apply their own joint
  // rules: its skeleton (null without one), its named attach points (null
  // without a table) and its own world matrix (false: the node keeps none).
  virtual Dw::SceneGraph::Skeleton* GetJointSkeleton() const { return nullptr; }
  virtual const Dw::SceneGraph::ElementId::IElementIdContainer* GetAttachPoints() const { return nullptr; }
  virtual bool GetInstanceMatrix(Math::Matrix& /*out*/) const { return false; }
  // The model's state values the instance draws with.
  virtual void SetStateWord(std::int32_t /*value*/) {}
  virtual void SetPreviousStateWord(std::int32_t /*value*/) {}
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
  // The renderer's immediate-destruction flag: while it is raised, what a
  // node gives back is destroyed at once instead of with the frame that may
  // still draw it. Answers the previous state; a renderer without deferred
  // destruction keeps nothing and answers false.
  virtual bool SetImmediateDestruction(bool /*on*/) { return false; }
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
  // The light set of the draw environment (null detaches it; not owned).
  virtual void SetLightSet(Dw::Renderer::LightSet* /*set*/) {}
  // Every drawable of every layer updates its skeleton's joints.
  virtual void UpdateSkinning() {}
};

// Where the fixed-function transforms go (slot 0 world, 1 view, 2 projection).
class ITransformSink {
 public:
  virtual ~ITransformSink() = default;
  virtual void SetTransform(std::int32_t slot, const Math::Matrix& matrix) = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
