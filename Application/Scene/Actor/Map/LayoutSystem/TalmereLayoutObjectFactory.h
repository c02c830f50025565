#pragma once

// The application's object factory: its core builds the application classes
// of the layout parts, and every engine creator is replaced by the
// application creator of its kind. Layouts are made by the map's layout
// world, never through the factory's generic layout creation.

#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutInstanceObject.h"
#include "src/Lay/Library/LayoutBaseObjectManager.h"
#include "src/Lay/Library/LayoutInstanceSharedFolder.h"
#include "src/Lay/Parvel/LayoutObjectFactory.h"

namespace Application::Scene::Actor::Map::Layout {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

class TalmereLayoutInstanceSharedFolder : public EngineLayout::LayoutInstanceSharedFolder {};
// In the map actor's cut mode, kinds on its disable list are not created.
class TalmereLayoutBaseObjectManager : public EngineLayout::LayoutBaseObjectManager {
 public:
  EngineLayout::ILayoutBaseObject* CreateBaseObject(std::uint32_t type) override;
};

class TalmereLayoutObjectFactoryCore : public EngineLayout::DefaultLayoutObjectFactoryCore {
 public:
  using DefaultLayoutObjectFactoryCore::DefaultLayoutObjectFactoryCore;

  // Each part is deleted through its virtual destructor by the default core.
  EngineLayout::ILayoutInstanceObject* CreateInstanceObject(
      YORB::Ulka::Engine::Lay::Parvel::LayoutRecord baseRecord) override;
  EngineLayout::ILayoutUnitInfo* CreateUnitInfo() override;
  EngineLayout::ILayoutInstanceSharedFolder* CreateSharedFolder() override;
  EngineLayout::ILayoutBaseObjectManager* CreateBaseObjectManager() override;
  // Layouts come only from the map's layout world.
  EngineLayout::ILayoutManager* CreateLayoutManager(EngineLayout::ILayoutWorld*) override { return nullptr; }
};

class TalmereLayoutObjectFactory : public EngineLayout::LayoutObjectFactory {
 public:
  // The engine factory, then this factory's core in place of the default one
  // and the application creator of every kind in place of the engine's.
  TalmereLayoutObjectFactory();

  // Null is ignored; otherwise counted and handed to the core.
  void DestroyLayoutManager(EngineLayout::ILayoutManager* manager) override;
};

}  // namespace Application::Scene::Actor::Map::Layout
