#pragma once

// The application's effect resource nodes: the reference through which
// they find each other (its own list, then the world's background effect
// root, the common root and the graph root) and the five node factories,
// each handing the node it makes to that reference.

#include <cstdint>

#include "src/UlkaVfx/Vek/Resource/EffectResourceNodeFactories.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Util/UlkaVfx/Qarno2Receiver.h"

namespace Application::Scene {
class TalmereResourceSceneGraph;
}

namespace Application::Scene::Vfx::Vek::Resource {

class TalmereBaseReferenceResource
    : public YORB::Ulka::Engine::UlkaVfx::Vek::Resource::UlkaResourceReference {
 public:
  explicit TalmereBaseReferenceResource(YORB::Ulka::Engine::Vfx::Vek::ExResource::ExResourceManager& manager,
                                        bool noHold = false)
      : YORB::Ulka::Engine::UlkaVfx::Vek::Resource::UlkaResourceReference(manager, noHold) {}
  // The effect-tool link's resources, made over this reference's manager,
  // go first when the link is attached to this reference.
  ~TalmereBaseReferenceResource() override;
  // Null leaves the graph as it was.
  void SetGraph(TalmereResourceSceneGraph* graph) {
    if (graph != nullptr) graph_ = graph;
  }
  YORB::Ulka::Engine::UlkaVfx::Vek::Resource::ResourceNode* FindResource(
      std::uint32_t tag, const YORB::Ulka::Engine::Vfx::Vek::ExResource::ResourceId& id) override;

 private:
  TalmereResourceSceneGraph* graph_ = nullptr;
};

template <class Base, class Node>
class TalmereEffectNodeFactory final : public Base {
 public:
  explicit TalmereEffectNodeFactory(TalmereBaseReferenceResource* reference) : Base(reference) {}

 protected:
  // A node made for the effect-tool link goes to the link's reference (the
  // creation options carry it), every other one to the world's. The
  // receiver is made on the first node and checked on every one.
  void OnNodeCreatedWith(
      Node* node, YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceAllocationContext* context) override {
    if (YORB::Ulka::Util::UlkaVfx::Communication::Qarno2Receiver::IsProcessingMessages() &&
        context != nullptr && context->effectReference != nullptr) {
      context->effectReference->AddResource(node, context->effectReference->GetResourceCount());
      return;
    }
    if (auto* reference = this->GetReference()) reference->AddResource(node, reference->GetResourceCount());
  }
};

using TalmereLeafinsResourceNodeFactory =
    TalmereEffectNodeFactory<YORB::Ulka::Engine::UlkaVfx::Vek::Factory::LeafinsResourceNodeFactory,
                             YORB::Ulka::Engine::UlkaVfx::Vek::Resource::LeafinsResourceSgnode>;
using TalmereLeafResourceNodeFactory =
    TalmereEffectNodeFactory<YORB::Ulka::Engine::UlkaVfx::Vek::Factory::LeafResourceNodeFactory,
                             YORB::Ulka::Engine::UlkaVfx::Vek::Resource::LeafResourceSgnode>;
using TalmereEffectResourceNodeFactory =
    TalmereEffectNodeFactory<YORB::Ulka::Engine::UlkaVfx::Vek::Factory::EffectResourceNodeFactory,
                             YORB::Ulka::Engine::UlkaVfx::Vek::Resource::EffectResourceSgnode>;
using TalmereModelResourceNodeFactory =
    TalmereEffectNodeFactory<YORB::Ulka::Engine::UlkaVfx::Vek::Factory::ModelResourceNodeFactory,
                             YORB::Ulka::Engine::UlkaVfx::Vek::Resource::ModelResourceSgnode>;
using TalmereTextureResourceNodeFactory =
    TalmereEffectNodeFactory<YORB::Ulka::Engine::UlkaVfx::Vek::Factory::TextureResourceNodeFactory,
                             YORB::Ulka::Engine::UlkaVfx::Vek::Resource::TextureResourceSgnode>;

inline constexpr int kEffectNodeFactoryCount = 5;

// Registers the five effect factories ('vtex', 'vmdl', 'veff', 'leaf',
// 'vins') over `reference` in the process-wide registry (replacing what
// was registered under those tags); answers how many were registered. The
// world calls it once the effects adapter has made its context.
int RegisterEffectNodeFactories(TalmereBaseReferenceResource* reference);
// Takes out of the process-wide registry the effect factories registered
// over `reference` (those of another reference stay); answers how many.
// Whoever owns the reference calls it before the reference goes.
int UnregisterEffectNodeFactories(const TalmereBaseReferenceResource* reference);

}  // namespace Application::Scene::Vfx::Vek::Resource
