#include "Application/Scene/Actor/TalmereReferenceResource.h"

#include "src/Dw/SceneGraph/ResourceNode.h"

namespace Application::Scene {

TalmereReferenceResource::TalmereReferenceResource(IResourceSceneGraph* graph)
    : ReferenceResource(graph), graph_(graph) {}

TalmereReferenceResource::~TalmereReferenceResource() = default;

TalmereReferenceResource::ResourceNode* TalmereReferenceResource::Find(std::uint32_t type,
                                                                       const ResourceUid& id) {
  if (ResourceNode* held = FindHeldResource(id, type)) return held;
  return FindSceneResource(id, type);
}

TalmereReferenceResource::ResourceNode* TalmereReferenceResource::FindHeldResource(const ResourceUid& id,
                                                                                   std::uint32_t type) const {
  for (std::int32_t i = 0; i < GetCount(); ++i) {
    ResourceNode* node = GetAt(i);
    if (node == nullptr) continue;
    if (ResourceNode* found = node->FindDescendant(id, type, false)) return found;
  }
  return nullptr;
}

TalmereReferenceResource::ResourceNode* TalmereReferenceResource::FindSceneResource(
    const ResourceUid& id, std::uint32_t type) const {
  ResourceNode* root = graph_ != nullptr ? graph_->GetRoot() : nullptr;
  return root != nullptr ? root->FindDescendant(id, type, true) : nullptr;
}

TalmereReferenceResource::ResourceNode* TalmereReferenceResource::FindHeldResourceByType(
    std::uint32_t type) const {
  for (std::int32_t i = 0; i < GetCount(); ++i) {
    ResourceNode* node = GetAt(i);
    if (node == nullptr) continue;
    if (ResourceNode* found = node->FindByType(type, false)) return found;
  }
  return nullptr;
}

TalmereReferenceResource::ResourceNode* TalmereReferenceResource::FindSceneResourceByType(
    std::uint32_t type) const {
  ResourceNode* root = graph_ != nullptr ? graph_->GetRoot() : nullptr;
  return root != nullptr ? root->FindByType(type, true) : nullptr;
}

TalmereReferenceResource::NodeList TalmereReferenceResource::CollectResourcesByType(
    std::uint32_t type) const {
  NodeList out;
  for (std::int32_t i = 0; i < GetCount(); ++i) {
    if (ResourceNode* node = GetAt(i)) node->CollectByType(out, type, false);
  }
  return out;
}

}  // namespace Application::Scene
