#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"

namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

namespace {
template <class T>
bool EraseFirst(std::vector<T>& v, const T& value) {
  const auto it = std::find(v.begin(), v.end(), value);
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}
}  // namespace

UlkaResourceReference::UlkaResourceReference(ExR::ExResourceManager& manager, bool noHold)
    : manager_(manager), noHold_(noHold) {}

UlkaResourceReference::~UlkaResourceReference() {
  destroying_ = true;
  for (BaseResourceSgnode* node : std::vector<BaseResourceSgnode*>(listeners_))
    node->OnReferenceResourceDestroyed(this);
  listeners_.clear();
  ReleaseRoot();
  for (UlkaResourceReference* r : chainedReferences_) EraseFirst(r->chainedBy_, this);
  for (UlkaResourceReference* r : chainedBy_) r->OnReferenceResourceDestroyed(this);
  ClearResources();
}

void UlkaResourceReference::OnReferenceResourceDestroyed(UlkaResourceReference* reference) {
  if (!destroying_) EraseFirst(chainedReferences_, reference);
}

ResourceNode* UlkaResourceReference::GetResource(std::int32_t index) const {
  if (index < 0 || index >= GetResourceCount()) return nullptr;
  return heldNodes_[static_cast<std::size_t>(index)];
}

void UlkaResourceReference::AddResource(ResourceNode* node, std::int32_t position) {
  if (noHold_ || node == nullptr) return;
  node->AddRef();
  const auto at = std::clamp<std::int32_t>(position, 0, GetResourceCount());
  heldNodes_.insert(heldNodes_.begin() + at, node);
}

void UlkaResourceReference::RemoveResource(ResourceNode* node) {
  if (noHold_ || node == nullptr) return;
  const auto count = std::count(heldNodes_.begin(), heldNodes_.end(), node);
  heldNodes_.erase(std::remove(heldNodes_.begin(), heldNodes_.end(), node), heldNodes_.end());
  for (auto i = 0; i < count; ++i) node->Release();
}

void UlkaResourceReference::ClearResources() {
  std::vector<ResourceNode*> held;
  held.swap(heldNodes_);
  // Leaf-instance tables first, then leaf tables, then the rest: referrers
  // go before what they refer to.
  for (const std::uint32_t tag : {ExR::kTagLeafins, ExR::kTagLeaf, 0u})
    for (ResourceNode*& node : held) {
      if (node == nullptr) continue;
      auto* effectNode = dynamic_cast<BaseResourceSgnode*>(node);
      const std::uint32_t kind = effectNode != nullptr ? effectNode->GetKindTag() : 0;
      if (tag != 0 && kind != tag) continue;
      node->Release();
      node = nullptr;
    }
}

bool UlkaResourceReference::AddChainedReference(UlkaResourceReference* reference) {
  if (reference == nullptr || reference == this) return false;
  if (std::find(chainedReferences_.begin(), chainedReferences_.end(), reference) ==
      chainedReferences_.end()) {
    chainedReferences_.push_back(reference);
    reference->chainedBy_.push_back(this);
  }
  return true;
}

bool UlkaResourceReference::RemoveChainedReference(UlkaResourceReference* reference) {
  if (EraseFirst(chainedReferences_, reference)) EraseFirst(reference->chainedBy_, this);
  return true;
}

ResourceNode* UlkaResourceReference::FindInChained(std::uint32_t tag, const ExR::ResourceId& id) {
  for (UlkaResourceReference* r : chainedReferences_)
    if (ResourceNode* node = r->FindResource(tag, id)) return node;
  return nullptr;
}

ResourceNode* UlkaResourceReference::FindResource(std::uint32_t tag, const ExR::ResourceId& id) {
  if (ResourceNode* node = FindInChained(tag, id)) return node;
  Dw::SceneGraph::Resource::ResourceUid uid;
  std::memcpy(uid.bytes, id.words, sizeof(uid.bytes));
  for (ResourceNode* node : heldNodes_)
    if (ResourceNode* found = node->FindDescendant(uid, tag, false)) return found;
  if (sceneGraph_ != nullptr)
    if (ResourceNode* found = sceneGraph_->FindResource(uid, tag)) return found;
  return root_ != nullptr ? root_->FindDescendant(uid, tag, false) : nullptr;
}

ExR::ExBaseResource* UlkaResourceReference::Find(std::uint32_t tag, const ExR::ResourceId& id) {
  auto* node = dynamic_cast<BaseResourceSgnode*>(FindResource(tag, id));
  return node != nullptr ? node->GetExResource() : nullptr;
}

void UlkaResourceReference::BindSceneGraph(Fw::SceneObject::IResourceSceneGraph* graph) {
  sceneGraph_ = graph;
  root_ = graph != nullptr ? graph->GetRoot() : nullptr;
}

RootResourceSgnode* UlkaResourceReference::AttachRoot() {
  auto* node = new (RootResourceSgnode::kCategory) RootResourceSgnode(this);
  if (node == nullptr) return nullptr;
  node->AddRef();
  ReleaseRoot();
  rootNode_ = node;
  if (root_ != nullptr) root_->AddChild(Dw::SceneGraph::Held<Dw::SceneGraph::DagNode>(node));
  return node;
}

void UlkaResourceReference::ReleaseRoot() {
  RootResourceSgnode* previous = rootNode_;
  rootNode_ = nullptr;
  if (previous != nullptr) previous->Release();
}

void UlkaResourceReference::AddListener(BaseResourceSgnode* node) {
  if (std::find(listeners_.begin(), listeners_.end(), node) == listeners_.end()) listeners_.push_back(node);
}

void UlkaResourceReference::RemoveListener(BaseResourceSgnode* node) {
  if (!destroying_) EraseFirst(listeners_, node);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
