#pragma once

// The common-resource actor's file event: each loaded file becomes a node
// below the resource scene graph's common root and joins the actor's
// references, which keep it as long as the actor lives.

#include "Application/Scene/Resource/UlkaActorResourceEvent.h"

namespace Application::Scene::Actor::System {

class CommonResourceActorResourceEvent : public UlkaActorResourceEvent {
 public:
  explicit CommonResourceActorResourceEvent(ActorResourceOwner* owner) : UlkaActorResourceEvent(owner) {}

  // The common root; the graph's root while the graph has none.
  ResourceNode* GetParentNode(ActorResourceOwner* actor, Resource* resource, ResourceNode* defaultParent,
                              std::int32_t user) override;
  void OnNodeCreated(ActorResourceOwner* actor, ResourceNode* node, std::int32_t user) override;
};

}  // namespace Application::Scene::Actor::System
