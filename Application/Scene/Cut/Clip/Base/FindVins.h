#pragma once

// The resource look-up of a cut that plays inside a visual effect: the cut
// finds its resources among the nodes of that effect first (starting with
// the effect's visual-instance node), then in its owner's resource root. The
// nodes are not owned; the object lives as long as the cut that uses it.

#include <cstdint>
#include <vector>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"

namespace Application::Scene::Cut::Register {

using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
using ResourceUid = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;

// The object that makes a FindVins: its resource root is the fallback.
class IFindVinsOwner {
 public:
  virtual ~IFindVinsOwner() = default;
  // Null when it has none.
  virtual ResourceNode* GetResourceRoot() = 0;
};

// The effects adapter's answer for an effect resource: its visual-instance
// node, null when it has none.
class IVisualInstanceSource {
 public:
  virtual ~IVisualInstanceSource() = default;
  virtual ResourceNode* GetVisualInstance(ResourceNode* effect) = 0;
};

class FindVins : public YORB::Ulka::Engine::Fw::SceneObject::IReferenceResource {
 public:
  // The list starts with the effect's visual-instance node when the source
  // answers one, otherwise with the effect resource itself (nothing for null).
  FindVins(IFindVinsOwner* owner, ResourceNode* effect, IVisualInstanceSource* instances = nullptr);
  ~FindVins() override = default;
  FindVins(const FindVins&) = delete;
  FindVins& operator=(const FindVins&) = delete;

  std::int32_t QueryGraphCount(std::uintptr_t) override { return 0; }
  std::int32_t QueryGraph(std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) override {
    return 0;
  }
  // Always 1, whatever the list holds (the cut asks for its one resource set).
  std::int32_t GetCount() const override { return 1; }
  ResourceNode* GetAt(std::int32_t index) const override;
  // The first descendant (the node itself excluded) of each listed node in
  // order, then of the owner's resource root.
  ResourceNode* Find(std::uint32_t type, const ResourceUid& id) override;
  // Appends (the position is not used: the list keeps the order of adding).
  void Insert(ResourceNode* node, std::int32_t position) override;
  // The first entry equal to the node; the rest keep their order.
  void Remove(ResourceNode* node) override;
  void Clear() override { nodes_.clear(); }
  bool AddListener(YORB::Ulka::Engine::Fw::SceneObject::IReferenceResourceListener*) override { return true; }
  bool RemoveListener(YORB::Ulka::Engine::Fw::SceneObject::IReferenceResourceListener*) override {
    return true;
  }

  std::size_t GetNodeCount() const { return nodes_.size(); }

 private:
  IFindVinsOwner* owner_;
  std::vector<ResourceNode*> nodes_;
};

}  // namespace Application::Scene::Cut::Register
