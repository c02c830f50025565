#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Memory/ISpace.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory {

using Resource::UlkaResourceReference;

// The factory of one effect node kind: nodes that resolve through the
// factory's reference, over a copy of the loaded bytes (Create) or over the
// loader's block read in place (CreateFromHandle; the loader keeps the
// block for as long as the node lives). A texture node takes the options'
// second image. The application's subclasses hand each new node to a
// reference (OnNodeCreated).
template <class Node>
class EffectNodeFactory : public Dw::SceneGraph::Resource::ReferencedResourceNodeFactory {
 public:
  explicit EffectNodeFactory(UlkaResourceReference* reference) : reference_(reference) {}

  bool Create(Dw::SceneGraph::Resource::ResourceNode** out, std::uint32_t, const char* name, const void* data,
              std::uint32_t size, Dw::SceneGraph::Resource::ResourceAllocationContext* context) override {
    if (out == nullptr) return false;
    *out = Made(MakeKindNode(context, name, data, size), context);
    return *out != nullptr;
  }
  // Null without a handle or a node.
  Dw::SceneGraph::Resource::ResourceNode* CreateFromHandle(
      std::uint32_t, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t size,
      Dw::SceneGraph::Resource::ResourceAllocationContext* context) override {
    if (handle == nullptr) return nullptr;
    const auto held = static_cast<std::uint32_t>(std::min<std::size_t>(handle->Size(), UINT32_MAX));
    return Made(MakeKindNode(context, name, handle, std::min(size, held)), context);
  }
  std::uint32_t GetNodeSize() const override { return sizeof(Node); }
  // The loader may hand its blocks over (alone or inside a file): the nodes
  // read them in place.
  bool AcceptsHandle() const override { return true; }
  bool AcceptsHandleInFile() const override { return true; }
  UlkaResourceReference* GetReference() const { return reference_; }

 protected:
  virtual void OnNodeCreated(Node*) {}
  // The same with the creation options the node was made with (null: none);
  // by default OnNodeCreated.
  virtual void OnNodeCreatedWith(Node* node, Dw::SceneGraph::Resource::ResourceAllocationContext* context) {
    (void)context;
    OnNodeCreated(node);
  }

 private:
  template <class Bytes>
  Node* MakeKindNode(Dw::SceneGraph::Resource::ResourceAllocationContext* context, const char* name,
                     Bytes bytes, std::uint32_t size) const {
    if constexpr (std::is_same_v<Node, Resource::TextureResourceSgnode>) {
      Memory::Alternative::IHandle* second = context != nullptr ? context->secondaryData : nullptr;
      return MakeNode<Node>(context, Resource::BaseResourceSgnode::kCategory, name, bytes, size, reference_,
                            second);
    } else {
      return MakeNode<Node>(context, Resource::BaseResourceSgnode::kCategory, name, bytes, size, reference_);
    }
  }
  Node* Made(Node* node, Dw::SceneGraph::Resource::ResourceAllocationContext* context) {
    if (node != nullptr) {
      OnNodeCreatedWith(node, context);
      node->RequestProcess();
    }
    return node;
  }

  UlkaResourceReference* reference_;
};

using LeafinsResourceNodeFactory = EffectNodeFactory<Resource::LeafinsResourceSgnode>;
using LeafResourceNodeFactory = EffectNodeFactory<Resource::LeafResourceSgnode>;
using EffectResourceNodeFactory = EffectNodeFactory<Resource::EffectResourceSgnode>;
using ModelResourceNodeFactory = EffectNodeFactory<Resource::ModelResourceSgnode>;
using TextureResourceNodeFactory = EffectNodeFactory<Resource::TextureResourceSgnode>;

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory
