#pragma once

// The effect actor's file event: each loaded effect file becomes a node below
// the resource scene graph's effect UI root, and the actor is told.

#include "Application/Scene/Resource/UlkaActorResourceEvent.h"

namespace Application::Scene::Actor::Effect {

class EffectActor;

class EffectResourceEvent : public UlkaActorResourceEvent {
 public:
  explicit EffectResourceEvent(EffectActor* owner);

  // The effect UI root; the graph's root while the graph has none.
  ResourceNode* GetParentNode(ActorResourceOwner* actor, Resource* resource, ResourceNode* defaultParent,
                              std::int32_t user) override;
  void OnNodeCreated(ActorResourceOwner* actor, ResourceNode* node, std::int32_t user) override;

 private:
  EffectActor* owner_;
};

}  // namespace Application::Scene::Actor::Effect
