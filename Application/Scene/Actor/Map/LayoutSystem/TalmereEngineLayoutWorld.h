#pragma once

// The layout world as the engine's layout system holds it: the engine world's
// listeners, configuration and time, and the map's own layout world, which
// creates and owns the map layouts and the map resource loader. Initialize
// makes the loader over the map's file source and resource graph; the
// engine's per-frame update does nothing (the map actor steps its layouts and
// tells the map world's listeners itself). Finalize only clears the
// configuration: the map's layouts and loader stay until the world goes, as
// the map actor that holds them leaves with the scene world after the layout
// system's finalisation.

#include <memory>

#include "Application/Scene/Actor/Map/LayoutSystem/LayoutWorldNameTable.h"
#include "Application/Scene/Actor/Map/LayoutSystem/MapMaterialWorld.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "src/Lay/Parvel/LayoutWorld.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

// What the map's world loads through; the engine-facing world owns it.
struct MapLayoutSources {
  std::unique_ptr<Resource::IMapFileSource> files;
  std::unique_ptr<Resource::IMapResourceGraph> graph;
  std::unique_ptr<Resource::ITickSource> ticks;
  std::unique_ptr<Resource::IMapLoadLog> log;
  // Each map layout's content (unset: LibraryLayoutContent).
  std::function<std::unique_ptr<Layout::IMapLayoutContent>(std::uint32_t fileKey)> makeContent;
};

class TalmereEngineLayoutWorld : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutWorld,
                                 public Application::Scene::Cut::Clip::ILayoutNameTable {
 public:
  explicit TalmereEngineLayoutWorld(MapLayoutSources sources);
  // The map world's layouts and loader go first, then the engine world.
  ~TalmereEngineLayoutWorld() override;

  // The engine's configuration, then the map world's loader; false without a
  // file source or graph.
  bool Initialize(const YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutWorldConfig* config) override;
  void Update(YORB::Ulka::Engine::Common::FrameTicks) override {}
  void PostUpdate() override {}
  // Layouts are created only through the map world.
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* CreateLayoutManager() override { return nullptr; }

  Layout::TalmereLayoutWorld& GetMapWorld() { return *map_; }
  // The map world's material side, which every library content's material
  // manager belongs to.
  MapMaterialWorld& GetMaterialWorld() { return *materials_; }
  // The world's name table: the material clips' base names.
  const char* Intern(const char* text) override { return names_.Intern(text); }

 private:
  MapLayoutSources sources_;
  std::unique_ptr<Layout::TalmereLayoutWorld> map_;
  std::unique_ptr<MapMaterialWorld> materials_;
  LayoutWorldNameTable names_;
};

// The map world of the installed engine-facing world; null when the global
// layout world is not the application's.
Layout::TalmereLayoutWorld* GetApplicationMapWorld();

}  // namespace Application::Scene::Actor::Map::LayoutSystem
