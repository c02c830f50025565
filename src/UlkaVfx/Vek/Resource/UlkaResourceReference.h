#pragma once

#include <cstdint>
#include <vector>

#include "src/Vfx/Vek/ExResource/ExBaseResource.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}
namespace YORB::Ulka::Engine::Common::ISceneObject {
class IEffect;
}
namespace YORB::Ulka::Engine::Memory::Alternative {
class ISpace;
}
namespace YORB::Ulka::Engine::Fw::SceneObject {
class IResourceSceneGraph;
}
namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IEffectResolver;
}
namespace YORB::Ulka::Engine::Vfx::Vek {
class Effect;
namespace Data {
class BaseLeaf;
}
}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

class BaseResourceSgnode;
class IEffectObjectMaker;
class RootResourceSgnode;
using Dw::SceneGraph::Resource::ResourceNode;

// Turns a core effect into its engine face (the effect wrappers install
// one); without it a node answers null and the effect is killed.
using EffectWrapper = Common::ISceneObject::IEffect* (*)(Vfx::Vek::Effect* effect,
                                                         Vfx::IVfxObject::IEffectResolver* resolver);
// Makes the engine's group effect over the members' leaves of a leaf-instance
// group (`UlkaGroupEffect::Create`); without it a group makes no effect.
using GroupEffectWrapper = Common::ISceneObject::IEffect* (*)(const Vfx::Vek::Data::BaseLeaf* const* leaves,
                                                              std::size_t count,
                                                              Vfx::IVfxObject::IEffectResolver* resolver);

// A set of held effect resource nodes plus a search through them, through
// chained references and through a scene-graph root: how every effect
// resource finds the resources its data names. The external resource
// manager it carries builds what its nodes make.
class UlkaResourceReference : public Vfx::Vek::ExResource::IResourceProvider {
 public:
  // `noHold`: AddResource and RemoveResource do nothing (a reference that
  // only searches).
  explicit UlkaResourceReference(Vfx::Vek::ExResource::ExResourceManager& manager, bool noHold = false);
  virtual ~UlkaResourceReference();
  UlkaResourceReference(const UlkaResourceReference&) = delete;
  UlkaResourceReference& operator=(const UlkaResourceReference&) = delete;

  Vfx::Vek::ExResource::ExResourceManager& GetManager() const { return manager_; }
  void SetEffectWrapper(EffectWrapper wrapper) { wrapper_ = wrapper; }
  EffectWrapper GetEffectWrapper() const { return wrapper_; }
  void SetGroupEffectWrapper(GroupEffectWrapper wrapper) { groupWrapper_ = wrapper; }
  GroupEffectWrapper GetGroupEffectWrapper() const { return groupWrapper_; }
  // What the model and texture nodes make their drawing objects with (not
  // owned; null: none, the nodes then have placeholders or nothing).
  void SetObjectMaker(IEffectObjectMaker* maker) { objectMaker_ = maker; }
  IEffectObjectMaker* GetObjectMaker() const { return objectMaker_; }
  // Where nodes made from now on keep their copies of their images (not
  // owned; it must outlive those nodes): a relocatable space whose moves
  // (its compaction) the nodes follow. Null: the effects allocator, whose
  // copies move only when a node is asked to move its own.
  void SetImageSpace(Memory::Alternative::ISpace* space) { imageSpace_ = space; }
  Memory::Alternative::ISpace* GetImageSpace() const { return imageSpace_; }

  std::int32_t GetResourceCount() const { return static_cast<std::int32_t>(heldNodes_.size()); }
  ResourceNode* GetResource(std::int32_t index) const;
  // Takes a reference on the node at the position (clamped to the end).
  void AddResource(ResourceNode* node, std::int32_t position);
  void RemoveResource(ResourceNode* node);
  void ClearResources();
  bool AddChainedReference(UlkaResourceReference* reference);
  bool RemoveChainedReference(UlkaResourceReference* reference);
  // A chained reference is going: it is no longer searched (nothing while
  // this reference is going itself).
  void OnReferenceResourceDestroyed(UlkaResourceReference* reference);
  // The scene graph's root searched last (not held).
  void BindSceneGraphRoot(ResourceNode* root) { root_ = root; }
  // The world's resource scene graph: its own look-up by (id, tag) is asked
  // after the held nodes, then its root is searched (null unbinds both).
  void BindSceneGraph(Fw::SceneObject::IResourceSceneGraph* graph);
  // Makes a new root node for the effect resource nodes, holds it (letting
  // the one held before go) and adds it as a child of the bound scene-graph
  // root, which takes its own reference. Null, with nothing changed, when
  // the node cannot be allocated.
  RootResourceSgnode* AttachRoot();
  RootResourceSgnode* GetRootNode() const { return rootNode_; }

  // Chained references first, then the held nodes (each with its
  // descendants), then the bound scene graph's look-up, then the
  // scene-graph root; null when nothing matches.
  virtual ResourceNode* FindResource(std::uint32_t tag, const Vfx::Vek::ExResource::ResourceId& id);
  // The found node's external resource.
  Vfx::Vek::ExResource::ExBaseResource* Find(std::uint32_t tag,
                                             const Vfx::Vek::ExResource::ResourceId& id) override;

  // Nodes that resolve through this reference; told when it goes.
  void AddListener(BaseResourceSgnode* node);
  void RemoveListener(BaseResourceSgnode* node);

 protected:
  // The chained references' answer (null when none has the resource): a
  // reference with a search of its own asks them first too.
  ResourceNode* FindInChained(std::uint32_t tag, const Vfx::Vek::ExResource::ResourceId& id);

 private:
  void ReleaseRoot();

  Vfx::Vek::ExResource::ExResourceManager& manager_;
  bool noHold_;
  bool destroying_ = false;
  EffectWrapper wrapper_ = nullptr;
  GroupEffectWrapper groupWrapper_ = nullptr;
  IEffectObjectMaker* objectMaker_ = nullptr;
  Memory::Alternative::ISpace* imageSpace_ = nullptr;
  ResourceNode* root_ = nullptr;
  Fw::SceneObject::IResourceSceneGraph* sceneGraph_ = nullptr;
  RootResourceSgnode* rootNode_ = nullptr;  // one reference held
  std::vector<ResourceNode*> heldNodes_;
  std::vector<UlkaResourceReference*> chainedReferences_;
  std::vector<UlkaResourceReference*> chainedBy_;
  std::vector<BaseResourceSgnode*> listeners_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
