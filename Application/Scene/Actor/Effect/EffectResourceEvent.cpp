#include "Application/Scene/Actor/Effect/EffectResourceEvent.h"

#include "Application/Scene/Actor/Effect/EffectActor.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"

namespace Application::Scene::Actor::Effect {

EffectResourceEvent::EffectResourceEvent(EffectActor* owner) : UlkaActorResourceEvent(owner), owner_(owner) {}

EffectResourceEvent::ResourceNode* EffectResourceEvent::GetParentNode(ActorResourceOwner* /*actor*/,
                                                                      Resource* /*resource*/,
                                                                      ResourceNode* defaultParent,
                                                                      std::int32_t /*user*/) {
  TalmereResourceSceneGraph* graph = GetGraph();
  ResourceNode* root =
      graph != nullptr ? graph->GetNamedRoot(TalmereResourceSceneGraph::Root::kVfxUi) : nullptr;
  return root != nullptr ? root : defaultParent;
}

void EffectResourceEvent::OnNodeCreated(ActorResourceOwner* /*actor*/, ResourceNode* node,
                                        std::int32_t /*user*/) {
  if (owner_ != nullptr && node != nullptr) owner_->OnFileLoaded(node);
}

}  // namespace Application::Scene::Actor::Effect
