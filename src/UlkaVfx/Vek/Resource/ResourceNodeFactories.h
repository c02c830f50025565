#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory {

namespace Res = Dw::SceneGraph::Resource;
using Resource::UlkaResourceReference;

// The factory of one effect node kind: nodes over a copy of the loaded bytes
// that resolve through the factory's reference. The application's
// subclasses hand each new node to a reference (OnNodeCreated).
template <class Node>
class EffectNodeFactory : public Res::ReferencedResourceNodeFactory {
 public:
  explicit EffectNodeFactory(UlkaResourceReference* reference) : reference_(reference) {}

  bool Create(Res::ResourceNode** out, std::uint32_t, const char* name, const void* data, std::uint32_t size,
              Res::ResourceAllocationContext* context) override {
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
  std::uint32_t GetNodeSize() const override { return sizeof(Node); }
  // Nodes always copy: no node is made over the loader's handle in place.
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
