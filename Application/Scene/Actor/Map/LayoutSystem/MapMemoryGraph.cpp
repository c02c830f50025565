#include "Application/Scene/Actor/Map/LayoutSystem/MapMemoryGraph.h"

#include <algorithm>

namespace Application::Scene::Actor::Map::Resource {

namespace {
std::string NodeName(const char* name) {
  return name != nullptr ? std::string(name).substr(0, MapMemoryGraph::kNameLength) : std::string();
}
}  // namespace

IMapResourceNode* MapMemoryGraph::FindChild(MapRoot root, const char* name, std::uint32_t typeCode) {
  const std::string wanted = NodeName(name);
  for (const auto& node : roots_[static_cast<std::size_t>(root)]) {
    if (node->GetRefCount() > 0 && node->GetTypeCode() == typeCode && node->Name() == wanted)
      return node.get();
  }
  return nullptr;
}

IMapResourceNode* MapMemoryGraph::BuildFromMemory(MapRoot root, const char* name, std::uint32_t typeCode,
                                                  const std::uint8_t* data, std::uint32_t size) {
  if (data == nullptr || size == 0 || root >= MapRoot::kCount) return nullptr;
  Nodes& nodes = roots_[static_cast<std::size_t>(root)];
  nodes.push_back(std::make_unique<Node>(NodeName(name), typeCode));
  return nodes.back().get();
}

void MapMemoryGraph::ReleaseNode(IMapResourceNode* node) {
  if (node == nullptr) return;
  for (Nodes& nodes : roots_) {
    const auto it =
        std::find_if(nodes.begin(), nodes.end(), [&](const auto& held) { return held.get() == node; });
    if (it == nodes.end()) continue;
    node->Release();
    DropUnheld(nodes);
    return;
  }
}

void MapMemoryGraph::PurgeRoot(MapRoot root) {
  if (root >= MapRoot::kCount) return;
  Nodes& nodes = roots_[static_cast<std::size_t>(root)];
  for (const auto& node : nodes) node->Release();
  DropUnheld(nodes);
}

void MapMemoryGraph::DropUnheld(Nodes& nodes) {
  nodes.erase(
      std::remove_if(nodes.begin(), nodes.end(), [](const auto& node) { return node->GetRefCount() == 0; }),
      nodes.end());
}

}  // namespace Application::Scene::Actor::Map::Resource
