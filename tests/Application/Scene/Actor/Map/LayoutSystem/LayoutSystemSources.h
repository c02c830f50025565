#pragma once

// What the application layout's world is installed with in the tests: a file
// source that files nothing (the world only needs one to make its loader)
// and an in-memory resource graph.

#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Map/LayoutSystem/MapMemoryGraph.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereEngineLayoutWorld.h"

namespace Application::Scene::Actor::Map::LayoutSystem::Test {

class NoFiles : public Application::Scene::Actor::Map::Resource::IMapFileSource {
 public:
  Handle Start(std::uint32_t, Application::Scene::Actor::Map::Resource::ResourceNodeManager*) override {
    return 0;
  }
  std::int32_t GetState(Handle) const override { return 0; }
  void Register(Handle) override {}
  const std::uint8_t* GetData(Handle) const override { return nullptr; }
  std::uint32_t GetSize(Handle) const override { return 0; }
  void Release(Handle, bool) override {}
};

inline Application::Scene::Actor::Map::LayoutSystem::MapLayoutSources TestSources() {
  Application::Scene::Actor::Map::LayoutSystem::MapLayoutSources sources;
  sources.files = std::make_unique<NoFiles>();
  sources.graph = std::make_unique<Application::Scene::Actor::Map::LayoutSystem::MapMemoryGraph>();
  return sources;
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem::Test
