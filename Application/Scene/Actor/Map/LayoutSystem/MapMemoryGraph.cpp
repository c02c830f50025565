#include "Application/Scene/Actor/Map/LayoutSystem/MapMemoryGraph.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Application/Scene/Actor/Map/MapFormats.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace {
using PhysicsNode = YORB::Ulka::Engine::Fw::SceneObject::Controllers::PhysicsResourceNode;

std::string NodeName(const char* name) {
  return name != nullptr ? std::string(name).substr(0, MapMemoryGraph::kNameLength) : std::string();
}
}  // namespace

Resource::IMapResourceNode* MapMemoryGraph::FindChild(Resource::MapRoot root, const char* name,
                                                      std::uint32_t typeCode) {
  const std::string wanted = NodeName(name);
  for (const auto& node : roots_[static_cast<std::size_t>(root)]) {
    if (node->GetRefCount() > 0 && node->GetTypeCode() == typeCode && node->Name() == wanted)
      return node.get();
  }
  return nullptr;
}

Resource::IMapResourceNode* MapMemoryGraph::BuildFromMemory(Resource::MapRoot root, const char* name,
                                                            std::uint32_t typeCode, const std::uint8_t* data,
                                                            std::uint32_t size) {
  if (data == nullptr || size == 0 || root >= Resource::MapRoot::kCount) return nullptr;
  auto node = std::make_unique<Node>(NodeName(name), typeCode);
  if ((typeCode == Resource::kTypeReferenceTable || typeCode == Resource::kTypeSoundBank) &&
      packages_ != nullptr) {
    // The package's tree, built by the graph's factories (models bound,
    // textures created), or the bank's node (registered with the sound
    // system); a package the graph refuses makes no node.
    const std::string text = NodeName(name);
    EngineNode* tree = packages_->CreateResourceNodeCopy(
        YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid::FromText(text.c_str()), text.c_str(), data,
        size, nullptr, nullptr);
    if (tree == nullptr) return nullptr;
    node->SetPackage(tree);
  } else if (typeCode == Resource::kTypePhysics) {
    // Physics data (what an attribute object places) is a file of its own:
    // the engine's physics node keeps a copy of its bytes.
    const std::string text = NodeName(name);
    node->SetPackage(new (PhysicsNode::kCategory)
                         PhysicsNode(text.c_str(), typeCode, data, static_cast<std::uint32_t>(size)));
  }
  Nodes& nodes = roots_[static_cast<std::size_t>(root)];
  nodes.push_back(std::move(node));
  return nodes.back().get();
}

void MapMemoryGraph::PurgeAll() {
  for (std::size_t root = 0; root < roots_.size(); ++root) PurgeRoot(static_cast<Resource::MapRoot>(root));
  // Nodes still counted by a holder keep their map node (their holders
  // release it) but not the package: the graph it was built in goes.
  for (Nodes& nodes : roots_)
    for (const auto& node : nodes) node->SetPackage(nullptr);
}

MapMemoryGraph::EngineNode* MapMemoryGraph::PackageResource(Resource::IMapResourceNode* node,
                                                            std::uint32_t typeCode, const char* name) {
  const auto* held = dynamic_cast<const Node*>(node);
  EngineNode* package = held != nullptr ? held->GetPackage() : nullptr;
  if (package == nullptr || name == nullptr) return nullptr;
  char wanted[17] = {};
  std::strncpy(wanted, name, 16);
  // A background model is its package: the reference table whose tree holds
  // the model with its materials and textures.
  const char* packageName = package->GetName();
  const bool wholePackage = typeCode == Resource::kTypeReferenceTable || package->GetType() == typeCode;
  if (wholePackage && packageName != nullptr && std::strncmp(packageName, wanted, 16) == 0) return package;
  for (auto* child = package->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    auto* resource = dynamic_cast<EngineNode*>(child);
    if (resource == nullptr || resource->GetType() != typeCode) continue;
    const char* own = resource->GetName();
    if (own != nullptr && std::strncmp(own, wanted, 16) == 0) return resource;
  }
  return nullptr;
}

void MapMemoryGraph::ReleaseNode(Resource::IMapResourceNode* node) {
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

void MapMemoryGraph::PurgeRoot(Resource::MapRoot root) {
  if (root >= Resource::MapRoot::kCount) return;
  // The root counts no reference of its own: a node's count is its holders'
  // alone (the one it is built with is its builder's). Releasing each node
  // here took a holder's reference and freed nodes still in use; the purge
  // drops the nodes nobody holds, and a node still counted goes with its
  // last holder's release.
  DropUnheld(roots_[static_cast<std::size_t>(root)]);
}

void MapMemoryGraph::DropUnheld(Nodes& nodes) {
  nodes.erase(
      std::remove_if(nodes.begin(), nodes.end(), [](const auto& node) { return node->GetRefCount() == 0; }),
      nodes.end());
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
