#pragma once

// The application actor's resource reference: the actor and its clips look
// resource nodes up here by id and type code. Unlike the engine's, what the
// actor holds itself is searched before the scene's resource graph, so an
// actor's own copy of a resource wins over one the scene has loaded for
// others.

#include <cstdint>
#include <vector>

#include "src/Fw/SceneObject/ReferenceResource.h"

namespace Application::Scene {

class TalmereReferenceResource : public YORB::Ulka::Engine::Fw::SceneObject::ReferenceResource {
 public:
  using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
  using ResourceUid = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;
  using IResourceSceneGraph = YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph;
  using NodeList = std::vector<ResourceNode*>;

  explicit TalmereReferenceResource(IResourceSceneGraph* graph);
  ~TalmereReferenceResource() override;

  // The held nodes' subtrees (each node itself included) in list order, then
  // the scene graph's tree below its root; null when neither has a match.
  ResourceNode* Find(std::uint32_t type, const ResourceUid& id) override;
  ResourceNode* FindResource(const ResourceUid& id, std::uint32_t type) { return Find(type, id); }
  ResourceNode* FindHeldResource(const ResourceUid& id, std::uint32_t type) const;
  ResourceNode* FindSceneResource(const ResourceUid& id, std::uint32_t type) const;
  ResourceNode* FindHeldResourceByType(std::uint32_t type) const;
  ResourceNode* FindSceneResourceByType(std::uint32_t type) const;
  // Every node of the type code in every held node's subtree, held nodes in
  // list order.
  NodeList CollectResourcesByType(std::uint32_t type) const;

 private:
  IResourceSceneGraph* graph_;
};

}  // namespace Application::Scene
