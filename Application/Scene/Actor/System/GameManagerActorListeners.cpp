#include "Application/Scene/Actor/System/GameManagerActorListeners.h"

#include "Application/Scene/Resource/ActorResourceOwner.h"

namespace Application::Scene::Actor::System {

void GameManagerActorResourceEvent::OnNodeCreated(ActorResourceOwner* actor, ResourceNode* node,
                                                  std::int32_t user) {
  if (actor == nullptr) return;
  actor->AttachActorResource(node, 0);
  actor->OnActorResourceNode(node, user);
}

}  // namespace Application::Scene::Actor::System
