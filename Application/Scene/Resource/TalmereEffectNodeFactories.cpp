#include "Application/Scene/Resource/TalmereEffectNodeFactories.h"

#include <cstring>

#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "src/Dw/SceneGraph/ResourceManager.h"

namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;
using Receiver = YORB::Ulka::Util::UlkaVfx::Communication::Qarno2Receiver;

namespace Application::Scene::Vfx::Vek::Resource {

namespace {
constexpr const char* kFactoryCategory = "Tal.World";
}

TalmereBaseReferenceResource::~TalmereBaseReferenceResource() {
  if (!Receiver::IsGlobalInstanceCreated()) return;
  Receiver* receiver = Receiver::GetGlobalInstance();
  if (receiver->IsAttachedTo(this)) receiver->DetachResources();
}

UR::ResourceNode* TalmereBaseReferenceResource::FindResource(
    std::uint32_t tag, const YORB::Ulka::Engine::Vfx::Vek::ExResource::ResourceId& id) {
  // A chained reference (the effect-tool link's) overrides the world's own.
  if (UR::ResourceNode* node = FindInChained(tag, id)) return node;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid uid;
  std::memcpy(uid.bytes, id.words, sizeof(uid.bytes));
  for (std::int32_t i = 0; i < GetResourceCount(); ++i) {
    UR::ResourceNode* node = GetResource(i);
    if (node->GetType() == tag && std::memcmp(node->GetResourceId().bytes, uid.bytes, sizeof(uid.bytes)) == 0)
      return node;
  }
  if (graph_ == nullptr) return nullptr;
  for (UR::ResourceNode* start :
       {static_cast<UR::ResourceNode*>(graph_->GetNamedRoot(TalmereResourceSceneGraph::Root::kBgEffect)),
        static_cast<UR::ResourceNode*>(graph_->GetCommonRoot()), graph_->GetRoot()})
    if (start != nullptr)
      if (UR::ResourceNode* found = start->FindDescendant(uid, tag, true)) return found;
  return nullptr;
}

int RegisterEffectNodeFactories(TalmereBaseReferenceResource* reference) {
  namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  struct Entry {
    std::uint32_t tag;
    R::IResourceNodeFactory* factory;
  } entries[] = {
      {ResourceType::kEffectTexture, new (kFactoryCategory) TalmereTextureResourceNodeFactory(reference)},
      {ResourceType::kEffectModel, new (kFactoryCategory) TalmereModelResourceNodeFactory(reference)},
      {ResourceType::kEffect, new (kFactoryCategory) TalmereEffectResourceNodeFactory(reference)},
      {ResourceType::kEffectLeaf, new (kFactoryCategory) TalmereLeafResourceNodeFactory(reference)},
      {ResourceType::kEffectLeafInstance,
       new (kFactoryCategory) TalmereLeafinsResourceNodeFactory(reference)},
  };
  int registered = 0;
  for (const Entry& e : entries) {
    if (e.factory == nullptr) continue;
    R::ResourceFactory::RegisterNodeFactory(e.tag, e.factory);
    ++registered;
  }
  // The effect-tool link's resources are searched by the world's first.
  if (reference != nullptr)
    if (auto* receiver = Receiver::GetGlobalInstance()) receiver->AttachResources(*reference);
  return registered;
}

namespace {
template <class Factory>
bool Holds(YORB::Ulka::Engine::Dw::SceneGraph::Resource::IResourceNodeFactory* factory,
           const TalmereBaseReferenceResource* reference) {
  const auto* typed = dynamic_cast<Factory*>(factory);
  return typed != nullptr && typed->GetReference() == reference;
}
}  // namespace

int UnregisterEffectNodeFactories(const TalmereBaseReferenceResource* reference) {
  namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  if (reference == nullptr) return 0;
  if (Receiver::IsGlobalInstanceCreated()) {
    Receiver* receiver = Receiver::GetGlobalInstance();
    if (receiver->IsAttachedTo(reference)) receiver->DetachResources();
  }
  R::ResourceManager* registry = R::ResourceManager::GetInstance();
  if (registry == nullptr) return 0;
  struct Entry {
    std::uint32_t tag;
    bool (*holds)(R::IResourceNodeFactory*, const TalmereBaseReferenceResource*);
  } entries[] = {
      {ResourceType::kEffectTexture, &Holds<TalmereTextureResourceNodeFactory>},
      {ResourceType::kEffectModel, &Holds<TalmereModelResourceNodeFactory>},
      {ResourceType::kEffect, &Holds<TalmereEffectResourceNodeFactory>},
      {ResourceType::kEffectLeaf, &Holds<TalmereLeafResourceNodeFactory>},
      {ResourceType::kEffectLeafInstance, &Holds<TalmereLeafinsResourceNodeFactory>},
  };
  int removed = 0;
  for (const Entry& e : entries) {
    if (!e.holds(registry->GetFactory(e.tag), reference)) continue;
    R::ResourceFactory::RegisterNodeFactory(e.tag, nullptr);
    ++removed;
  }
  return removed;
}

}  // namespace Application::Scene::Vfx::Vek::Resource
