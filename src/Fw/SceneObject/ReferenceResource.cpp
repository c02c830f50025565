#include "src/Fw/SceneObject/ReferenceResource.h"

#include <algorithm>
#include <stdexcept>

#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

ReferenceResource::ReferenceResource(IResourceSceneGraph* graph) : graph_(graph) {}

ReferenceResource::~ReferenceResource() {
  for (IReferenceResourceListener* listener : listeners_) listener->OnReferenceResourceReleased(this);
  Clear();
}

ResourceNode* ReferenceResource::GetAt(std::int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return nodes_[static_cast<std::size_t>(index)];
}

ResourceNode* ReferenceResource::Find(std::uint32_t type, const ResourceUid& id) {
  if (graph_ != nullptr) {
    if (ResourceNode* found = graph_->FindResource(id, type); found != nullptr) return found;
  }
  for (ResourceNode* node : nodes_) {
    if (node == nullptr) continue;
    if (ResourceNode* found = node->FindDescendant(id, type, false); found != nullptr) return found;
  }
  return nullptr;
}

void ReferenceResource::Insert(ResourceNode* node, std::int32_t position) {
  const auto at = std::clamp<std::int32_t>(position, 0, GetCount());
  if (node != nullptr) node->AddRef();
  nodes_.insert(nodes_.begin() + at, node);
}

void ReferenceResource::Remove(ResourceNode* node) {
  if (node == nullptr) return;
  const auto held = std::count(nodes_.begin(), nodes_.end(), node);
  nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), node), nodes_.end());
  for (std::ptrdiff_t i = 0; i < held; ++i) node->Release();
}

void ReferenceResource::Clear() {
  std::vector<ResourceNode*> nodes;
  nodes.swap(nodes_);
  for (ResourceNode* node : nodes) {
    if (node != nullptr) node->Release();
  }
}

std::int32_t ReferenceResource::QueryGraphCount(std::uintptr_t argument) {
  const std::int32_t answer = graph_ != nullptr ? graph_->QueryGraphCount(argument) : 0;
  return answer > 0 ? answer : 0;
}

std::int32_t ReferenceResource::QueryGraph(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c,
                                           std::uintptr_t d) {
  const std::int32_t answer = graph_ != nullptr ? graph_->QueryGraph(a, b, c, d) : 0;
  return answer > 0 ? answer : 0;
}

void ReferenceResource::ReserveListeners(std::size_t n) {
  if (n > kMaximumListeners) throw std::length_error("ReferenceResource::ReserveListeners");
  listeners_.reserve(n);
}

bool ReferenceResource::AddListener(IReferenceResourceListener* listener) {
  if (listener == nullptr || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
    return false;
  listeners_.push_back(listener);
  return true;
}

bool ReferenceResource::RemoveListener(IReferenceResourceListener* listener) {
  auto found = std::find(listeners_.begin(), listeners_.end(), listener);
  if (found == listeners_.end()) return false;
  listeners_.erase(found);
  return true;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
