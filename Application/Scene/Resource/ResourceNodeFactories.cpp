#include "Application/Scene/Resource/ResourceNodeFactories.h"

#include "Application/Scene/Resource/ResourceNodeName.h"
#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceManager.h"

namespace Application::Scene {

namespace {

constexpr const char* kFactoryCategory = "Tal.World";

}  // namespace

int RegisterResourceNodeFactories() {
  namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  int registered = 0;
  for (const std::uint32_t tag :
       {ResourceType::kPackedEffect, ResourceType::kPackedLeaf, ResourceType::kPackedLeafInstance}) {
    auto* factory = new (kFactoryCategory) R::PackedResourceNodeFactory();
    if (factory == nullptr) continue;
    R::ResourceFactory::RegisterNodeFactory(tag, factory);
    ++registered;
  }
  return registered;
}

}  // namespace Application::Scene
