#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Memory/ISpace.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory {

using Resource::UlkaResourceReference;

// The factory of one effect node kind: nodes over a copy of the loaded bytes
// that resolve through the factory's reference. The application's
// subclasses hand each new node to a reference (OnNodeCreated).
template <class Node>
class EffectNodeFactory : public Dw::SceneGraph::Resource::ReferencedResourceNodeFactory {
 public:
  explicit EffectNodeFactory(UlkaResourceReference* reference) : reference_(reference) {}

  bool Create(Dw::SceneGraph::Resource::ResourceNode** out, std::uint32_t, const char* name, const void* data,
              std::uint32_t size, Dw::SceneGraph::Resource::ResourceAllocationContext* context) override {
    if (out == nullptr) return false;
    Node* node =
        MakeNode<Node>(context, Resource::BaseResourceSgnode::kCategory, name, data, size, reference_);
    *out = node;
    if (node != nullptr) {
      OnNodeCreated(node);
      node->RequestProcess();
    }
    return node != nullptr;
  }
  // A node over the bytes of the caller's block (pinned while copied; the
  // caller keeps the block). Null without a handle or a node.
  Dw::SceneGraph::Resource::ResourceNode* CreateFromHandle(
      std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t size,
      Dw::SceneGraph::Resource::ResourceAllocationContext* context) override {
    if (handle == nullptr) return nullptr;
    const void* data = handle->Lock();
    const auto held = static_cast<std::uint32_t>(std::min<std::size_t>(handle->Size(), UINT32_MAX));
    Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    if (data != nullptr && !Create(&node, type, name, data, std::min(size, held), context)) node = nullptr;
    handle->Unlock();
    return node;
  }
  std::uint32_t GetNodeSize() const override { return sizeof(Node); }
  // Nodes always copy, so the loader is not asked to keep its block for them
  // (the capability queries keep their default, false).
  UlkaResourceReference* GetReference() const { return reference_; }

 protected:
  virtual void OnNodeCreated(Node*) {}

 private:
  UlkaResourceReference* reference_;
};

using LeafinsResourceNodeFactory = EffectNodeFactory<Resource::LeafinsResourceSgnode>;
using LeafResourceNodeFactory = EffectNodeFactory<Resource::LeafResourceSgnode>;
using EffectResourceNodeFactory = EffectNodeFactory<Resource::EffectResourceSgnode>;
using ModelResourceNodeFactory = EffectNodeFactory<Resource::ModelResourceSgnode>;
using TextureResourceNodeFactory = EffectNodeFactory<Resource::TextureResourceSgnode>;

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory
