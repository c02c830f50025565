#include "src/Dw/Device/ManagedResource.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace D3d9 {

ManagedResource::~ManagedResource() {
  UnregisterSelf();
}

void ManagedResource::RegisterSelf() {
  if (list_) return;
  if (ManagedResourceRegistry* registry = ManagedResourceRegistry::GetCurrent()) registry->Register(this);
}

void ManagedResource::UnregisterSelf() {
  if (list_) list_->Unregister(this);
}

}  // namespace D3d9

namespace {

ManagedResourceRegistry*& Current() {
  static ManagedResourceRegistry* current = nullptr;
  return current;
}

}  // namespace

ManagedResourceRegistry* ManagedResourceRegistry::GetCurrent() {
  return Current();
}
void ManagedResourceRegistry::SetCurrent(ManagedResourceRegistry* registry) {
  Current() = registry;
}

ManagedResourceRegistry::~ManagedResourceRegistry() {
  // Objects that outlive the registry just stop being listed.
  while (head_) Unregister(head_->resource);
  if (Current() == this) Current() = nullptr;
}

void ManagedResourceRegistry::Register(D3d9::ManagedResource* resource) {
  if (!resource || resource->list_) return;
  auto* node = static_cast<Node*>(DwAllocate(sizeof(Node), kCategoryAllocator));
  if (!node) return;
  *node = Node{tail_, nullptr, resource};
  (tail_ ? tail_->next : head_) = node;
  tail_ = node;
  resource->list_ = this;
  resource->node_ = node;
  ++count_;
}

void ManagedResourceRegistry::Unregister(D3d9::ManagedResource* resource) {
  if (!resource || resource->list_ != this) return;
  auto* node = static_cast<Node*>(resource->node_);
  (node->prev ? node->prev->next : head_) = node->next;
  (node->next ? node->next->prev : tail_) = node->prev;
  DwFree(node);
  resource->list_ = nullptr;
  resource->node_ = nullptr;
  --count_;
}

void ManagedResourceRegistry::InvalidateAll() {
  // The neighbour is read after the call: invalidating a texture removes its
  // level surfaces, which were registered before it.
  for (Node* node = tail_; node;) {
    node->resource->Invalidate();
    node = node->prev;
  }
}

void ManagedResourceRegistry::RestoreAll() {
  // Objects that a restore registers anew (level surfaces) come at the end
  // and are visited too; restoring them does nothing.
  for (Node* node = head_; node;) {
    node->resource->Restore();
    node = node->next;
  }
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
