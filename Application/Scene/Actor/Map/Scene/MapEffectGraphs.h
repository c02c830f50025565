#pragma once

// The map's time-of-day effect graphs: the graph manager of the current map
// and the world services it asks for. Effect files come through the map's
// resource loader, their effects from resource nodes the world's resource
// scene graph builds from the loaded bytes, and the game time from the
// map's weather manager. The map actor runs it as its effect-graph frame
// update, right after its weather update, so the weather's time-of-day
// pushes reach the graphs it holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Map/MapActorPorts.h"
#include "Application/Scene/Vfx/IVfxGraphHost.h"
#include "Application/Scene/Vfx/VfxGraphManager.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IResourceSceneGraph;
}
namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Actor::Map::Resource {
class ResourceLoader;
}
namespace Application::Scene::Actor::Map::Environment {
class WeatherManager;
}

namespace Application::Scene::Actor::Map::Scene {

class MapEffectGraphs final : public IMapFrameUpdate, private Vfx::IVfxGraphHost {
 public:
  // An effect made from a loaded effect file; null when none can be made.
  using EffectMaker = std::function<IEffect*(const char* name, const std::uint8_t* data, std::size_t size)>;

  // Every service may be null: no loader, no file is requested; no effect
  // maker and no scene graph, no effect is made; no weather, the day stands
  // at its start. Without `makeEffect` effects come from resource nodes
  // `sceneGraph` builds (an effect node, or the first effect node below
  // the node built); those nodes go with this object.
  MapEffectGraphs(Resource::ResourceLoader* loader,
                  YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph* sceneGraph,
                  const Environment::WeatherManager* weather, EffectMaker makeEffect = {});
  ~MapEffectGraphs() override;
  MapEffectGraphs(const MapEffectGraphs&) = delete;
  MapEffectGraphs& operator=(const MapEffectGraphs&) = delete;

  Vfx::VfxGraphManager& GetManager() { return *manager_; }
  // IMapFrameUpdate: the manager's update (the elapsed ticks are not used:
  // the graphs follow the weather's clock).
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override;

 private:
  class FileRequest;
  using Node = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

  // Vfx::IVfxGraphHost
  Vfx::IGraphFileRequest* RequestFile(std::uint32_t fileId) override;
  void ReleaseFile(Vfx::IGraphFileRequest* request) override;
  IEffect* CreateEffect(const char* name, const Vfx::IGraphFileRequest& file) override;
  void DestroyEffect(IEffect* effect) override;
  double GetGameSeconds() const override;

  IEffect* MakeFromNode(const char* name, const std::uint8_t* data, std::size_t size);

  Resource::ResourceLoader* loader_;
  YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph* sceneGraph_;
  const Environment::WeatherManager* weather_;
  EffectMaker makeEffect_;
  std::vector<std::unique_ptr<FileRequest>> requests_;
  std::vector<Node*> nodes_;
  // Made last and gone first: its graphs release files and effects here.
  std::unique_ptr<Vfx::VfxGraphManager> manager_;
};

}  // namespace Application::Scene::Actor::Map::Scene
