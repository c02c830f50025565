#include "Application/Scene/Actor/System/CommonResourceActorResourceEvent.h"

#include "Application/Scene/Resource/ActorResourceOwner.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"

namespace Application::Scene::Actor::System {

CommonResourceActorResourceEvent::ResourceNode* CommonResourceActorResourceEvent::GetParentNode(
    ActorResourceOwner* /*actor*/, Resource* /*resource*/, ResourceNode* defaultParent,
    std::int32_t /*user*/) {
  TalmereResourceSceneGraph* graph = GetGraph();
  ResourceNode* common = graph != nullptr ? graph->GetCommonRoot() : nullptr;
  return common != nullptr ? common : defaultParent;
}

void CommonResourceActorResourceEvent::OnNodeCreated(ActorResourceOwner* actor, ResourceNode* node,
                                                     std::int32_t /*user*/) {
  if (actor != nullptr && node != nullptr) actor->AddResourceReference(node, false);
}

}  // namespace Application::Scene::Actor::System
