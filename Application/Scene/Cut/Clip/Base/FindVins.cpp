#include "Application/Scene/Cut/Clip/Base/FindVins.h"

#include <algorithm>

namespace Application::Scene::Cut::Register {

FindVins::FindVins(IFindVinsOwner* owner, ResourceNode* effect, IVisualInstanceSource* instances)
    : owner_(owner) {
  ResourceNode* first =
      instances != nullptr && effect != nullptr ? instances->GetVisualInstance(effect) : nullptr;
  if (first == nullptr) first = effect;
  if (first != nullptr) nodes_.push_back(first);
}

ResourceNode* FindVins::GetAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) return nullptr;
  return nodes_[static_cast<std::size_t>(index)];
}

ResourceNode* FindVins::Find(std::uint32_t type, const ResourceUid& id) {
  constexpr bool kSkipSelf = true;
  for (ResourceNode* node : nodes_) {
    if (node == nullptr) continue;
    if (ResourceNode* hit = node->FindDescendant(id, type, kSkipSelf)) return hit;
  }
  ResourceNode* root = owner_ != nullptr ? owner_->GetResourceRoot() : nullptr;
  return root != nullptr ? root->FindDescendant(id, type, kSkipSelf) : nullptr;
}

void FindVins::Insert(ResourceNode* node, std::int32_t) {
  nodes_.push_back(node);
}

void FindVins::Remove(ResourceNode* node) {
  auto it = std::find(nodes_.begin(), nodes_.end(), node);
  if (it != nodes_.end()) nodes_.erase(it);
}

}  // namespace Application::Scene::Cut::Register
