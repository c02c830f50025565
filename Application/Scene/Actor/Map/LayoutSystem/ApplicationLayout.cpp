#include "Application/Scene/Actor/Map/LayoutSystem/ApplicationLayout.h"

#include <chrono>

#include "Application/Scene/Actor/Map/LayoutSystem/MapMemoryGraph.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutObjectFactory.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutSystem.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"
#include "Application/Scene/Actor/Map/ResourceModuleFileSource.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "platform/Kernel/Debug.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace API = YORB::Ulka::Engine::Lay::Parvel::API;
namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {

// The loader's flush level that deletes released node managers and those
// whose node nobody else holds.
constexpr int kReleaseUnheldNodes = 1;

class SteadyTicks : public Resource::ITickSource {
 public:
  std::uint32_t NowMilliseconds() const override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The block budget compares differences: the wrap of 32 bits is harmless.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
};

class DebugOutputLog : public Resource::IMapLoadLog {
 public:
  void Report(const std::string& message) override {
    const std::string line = "Map: " + message + "\n";
    Platform::OutputDebugStringA(line.c_str());
  }
};

}  // namespace

bool InstallApplicationLayout(YORB::Ulka::Engine::Fw::SceneObject::IWorld* engineWorld,
                              std::intptr_t startValue, MapLayoutSources sources) {
  auto* system = new (YORB::Ulka::Engine::Lay::Parvel::LayoutSystem::kCategory) TalmereLayoutSystem();
  if (system == nullptr) return false;
  API::SetLayoutSystem(system);
  auto* factory = new (EngineLayout::LayoutObjectFactory::kCategory) TalmereLayoutObjectFactory();
  if (factory == nullptr) return false;
  API::SetLayoutObjectFactory(factory);
  auto* world = new (EngineLayout::LayoutWorld::kCategory) TalmereEngineLayoutWorld(std::move(sources));
  if (world == nullptr) return false;
  API::SetLayoutWorld(world);
  system->Initialize(engineWorld, startValue);
  return world->GetMapWorld().IsInitialized();
}

MapLayoutSources ProgramLayoutSources(Component::Resource::ResourceModuleInterface& resources) {
  MapLayoutSources sources;
  sources.files = std::make_unique<Resource::ResourceModuleFileSource>(resources);
  sources.graph = std::make_unique<LayoutSystem::MapMemoryGraph>();
  sources.ticks = std::make_unique<SteadyTicks>();
  sources.log = std::make_unique<DebugOutputLog>();
  return sources;
}

void InstallSceneLayout(YORB::Ulka::Engine::Fw::SceneObject::IWorld* engineWorld, std::intptr_t startValue,
                        void* resourceModule) {
  auto* resources = static_cast<Component::Resource::ResourceModuleInterface*>(resourceModule);
  if (resources == nullptr) return;
  if (!InstallApplicationLayout(engineWorld, startValue, ProgramLayoutSources(*resources)))
    Platform::OutputDebugStringA("SceneThread: the application's layout system could not be installed\n");
}

void ReleaseMapPackages() {
  Layout::TalmereLayoutWorld* world = GetApplicationMapWorld();
  if (world == nullptr) return;
  world->DestroyAllLayouts();
  Resource::ResourceLoader* loader = world->GetResourceLoader();
  if (loader == nullptr) return;
  loader->Flush(kReleaseUnheldNodes);
  if (auto* graph = dynamic_cast<LayoutSystem::MapMemoryGraph*>(&loader->Graph())) graph->PurgeAll();
}

void RunMapQueuePasses(void*) {
  if (MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor()) {
    map->RunFirstQueuePass();
    map->RunSecondQueuePass();
  }
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
