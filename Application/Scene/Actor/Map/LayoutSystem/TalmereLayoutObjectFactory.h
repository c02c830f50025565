#pragma once

// The application's object factory: its core builds the application classes
// of the layout parts, and every engine creator is replaced by the
// application creator of its kind. Layouts are made by the map's layout
// world, which asks the factory for the layout of each kind (the factory's
// application CreateLayoutManager), never through the generic layout
// creation of the engine's world.

#include "Application/Scene/Actor/Map/LayoutManagerFactory.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutInstanceObject.h"
#include "src/Lay/Library/LayoutBaseObjectManager.h"
#include "src/Lay/Library/LayoutInstanceSharedFolder.h"
#include "src/Lay/Parvel/LayoutObjectFactory.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

class TalmereLayoutInstanceSharedFolder
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutInstanceSharedFolder {};
// In the map actor's cut mode, kinds on its disable list are not created.
class TalmereLayoutBaseObjectManager
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutBaseObjectManager {
 public:
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* CreateBaseObject(std::uint32_t type) override;
};

class TalmereLayoutObjectFactoryCore
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::DefaultLayoutObjectFactoryCore {
 public:
  using DefaultLayoutObjectFactoryCore::DefaultLayoutObjectFactoryCore;

  // Each part is deleted through its virtual destructor by the default core.
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* CreateInstanceObject(
      YORB::Ulka::Engine::Lay::Parvel::LayoutRecord baseRecord) override;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutUnitInfo* CreateUnitInfo() override;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceSharedFolder* CreateSharedFolder() override;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObjectManager* CreateBaseObjectManager() override;
  // Layouts come only from the map's layout world.
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* CreateLayoutManager(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorld*) override {
    return nullptr;
  }
  // The map layout of a kind: the weather (0) and sky (1) layouts of the
  // world's weather binding (the weather module, which builds on this one,
  // gives their classes through the world's maker), a plain
  // TalmereLayoutManager for every other kind and for weather kinds without
  // a binding. Null when it cannot be made.
  Layout::TalmereLayoutManager* CreateLayoutManager(Layout::TalmereLayoutWorld& world, std::int32_t kind,
                                                    const Layout::LayoutServices& services,
                                                    std::int32_t layoutId);
  void DestroyLayoutManager(Layout::TalmereLayoutManager* layout);
  using DefaultLayoutObjectFactoryCore::DestroyLayoutManager;
};

class TalmereLayoutObjectFactory : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutObjectFactory,
                                   public Layout::ILayoutManagerFactory {
 public:
  // The engine factory, then this factory's core in place of the default one
  // and the application creator of every kind in place of the engine's.
  TalmereLayoutObjectFactory();

  // Null is ignored; otherwise counted and handed to the core.
  void DestroyLayoutManager(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* manager) override;

  // ILayoutManagerFactory: the core's layout of the kind, counted in the
  // factory's layout statistics ("LayoutMgr") as the engine's layouts are.
  Layout::TalmereLayoutManager* CreateLayoutManager(Layout::TalmereLayoutWorld& world, std::int32_t kind,
                                                    const Layout::LayoutServices& services,
                                                    std::int32_t layoutId) override;
  void DestroyLayoutManager(Layout::TalmereLayoutManager* layout) override;
  using LayoutObjectFactory::CreateLayoutManager;
};

// The installed object factory when it is the application's (null
// otherwise): what the map's layout world asks for its layouts.
Layout::ILayoutManagerFactory* FindLayoutManagerFactory();

}  // namespace Application::Scene::Actor::Map::LayoutSystem
