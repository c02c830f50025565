#pragma once

// The map's resource nodes kept in memory per background root: a node holds
// its type and name and is counted; the graph drops a node once nothing holds
// it. Stands where the scene graph's background roots are not reachable.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/MapPorts.h"

namespace Application::Scene::Actor::Map::Resource {

class MapMemoryGraph : public IMapResourceGraph {
 public:
  static constexpr std::size_t kNameLength = 15;

  MapMemoryGraph() = default;
  ~MapMemoryGraph() override = default;
  MapMemoryGraph(const MapMemoryGraph&) = delete;
  MapMemoryGraph& operator=(const MapMemoryGraph&) = delete;

  IMapResourceNode* FindChild(MapRoot root, const char* name, std::uint32_t typeCode) override;
  IMapResourceNode* BuildFromMemory(MapRoot root, const char* name, std::uint32_t typeCode,
                                    const std::uint8_t* data, std::uint32_t size) override;
  void ReleaseNode(IMapResourceNode* node) override;
  void PurgeRoot(MapRoot root) override;

  std::size_t CountNodes(MapRoot root) const { return roots_[static_cast<std::size_t>(root)].size(); }

 private:
  class Node : public IMapResourceNode {
   public:
    Node(std::string name, std::uint32_t type) : name_(std::move(name)), type_(type) {}
    void AddRef() override { ++refs_; }
    void Release() override {
      if (refs_ > 0) --refs_;
    }
    std::uint32_t GetRefCount() const override { return refs_; }
    std::uint32_t GetTypeCode() const override { return type_; }
    const std::string& Name() const { return name_; }

   private:
    std::string name_;
    std::uint32_t type_;
    std::uint32_t refs_ = 1;
  };
  using Nodes = std::vector<std::unique_ptr<Node>>;

  void DropUnheld(Nodes& nodes);

  std::array<Nodes, static_cast<std::size_t>(MapRoot::kCount)> roots_;
};

}  // namespace Application::Scene::Actor::Map::Resource
