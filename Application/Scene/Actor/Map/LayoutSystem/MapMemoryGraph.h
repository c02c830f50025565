#pragma once

// The map's resource nodes kept in memory per background root: a node holds
// its type and name and is counted; the graph drops a node once nothing holds
// it. Stands where the scene graph's background roots are not reachable.
//
// Given a resource scene graph, a block package ("brt") is built into the
// engine's resource nodes there (its model, materials and textures, made by
// the graph's factories) and the map node holds the package's tree until it
// goes; PackageResource finds a resource of the tree by type and name. A
// sound bank ("fcss", which sound emitters name) is built the same way into
// the engine's sound-bank node, which is the resource itself, and physics
// data ("bhp", which attribute objects name) into the engine's physics node.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/MapPorts.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class ResourceSceneGraph;
}

namespace Application::Scene::Actor::Map::LayoutSystem {

class MapMemoryGraph : public Resource::IMapResourceGraph {
 public:
  static constexpr std::size_t kNameLength = 15;

  using EngineNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

  MapMemoryGraph() = default;
  // Packages are built in `packages` (not owned; it must outlive every node
  // this graph holds: PurgeAll lets them go first).
  explicit MapMemoryGraph(YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph* packages)
      : packages_(packages) {}
  ~MapMemoryGraph() override = default;
  MapMemoryGraph(const MapMemoryGraph&) = delete;
  MapMemoryGraph& operator=(const MapMemoryGraph&) = delete;

  Resource::IMapResourceNode* FindChild(Resource::MapRoot root, const char* name,
                                        std::uint32_t typeCode) override;
  Resource::IMapResourceNode* BuildFromMemory(Resource::MapRoot root, const char* name,
                                              std::uint32_t typeCode, const std::uint8_t* data,
                                              std::uint32_t size) override;
  void ReleaseNode(Resource::IMapResourceNode* node) override;
  // Drops the root's nodes nobody holds; the graph takes no reference of its
  // own, so a node a holder still counts stays until that holder releases it.
  void PurgeRoot(Resource::MapRoot root) override;
  // Every root purged: the packages' engine nodes go, also those of nodes
  // still held.
  void PurgeAll();

  // The resource of a package node (a node this graph built from a "brt"
  // package, an "fcss" bank or "bhp" physics data) with the type code and the name's first 16
  // characters; null when the node holds no package or the package no such
  // resource.
  static EngineNode* PackageResource(Resource::IMapResourceNode* node, std::uint32_t typeCode,
                                     const char* name);
  std::size_t CountNodes(Resource::MapRoot root) const {
    return roots_[static_cast<std::size_t>(root)].size();
  }

 private:
  class Node : public Resource::IMapResourceNode {
   public:
    Node(std::string name, std::uint32_t type) : name_(std::move(name)), type_(type) {}
    void AddRef() override { ++refs_; }
    void Release() override {
      if (refs_ > 0) --refs_;
    }
    std::uint32_t GetRefCount() const override { return refs_; }
    std::uint32_t GetTypeCode() const override { return type_; }
    void SetName(const char* name) override {
      if (name != nullptr) name_ = name;
    }
    const std::string& Name() const { return name_; }
    EngineNode* GetPackage() const { return package_.Get(); }
    void SetPackage(EngineNode* package) { package_ = package; }

   private:
    std::string name_;
    std::uint32_t type_;
    std::uint32_t refs_ = 1;
    YORB::Ulka::Engine::Dw::SceneGraph::Held<EngineNode> package_;
  };
  using Nodes = std::vector<std::unique_ptr<Node>>;

  void DropUnheld(Nodes& nodes);

  YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph* packages_ = nullptr;
  std::array<Nodes, static_cast<std::size_t>(Resource::MapRoot::kCount)> roots_;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
