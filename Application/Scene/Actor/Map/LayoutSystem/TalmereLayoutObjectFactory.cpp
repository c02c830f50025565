#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutObjectFactory.h"

#include <new>

#include "Application/Scene/Actor/Map/DisableObjectManager.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBaseObjectCreators.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/RegionInfo.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

EngineLayout::ILayoutInstanceObject* TalmereLayoutObjectFactoryCore::CreateInstanceObject(
    YORB::Ulka::Engine::Lay::Parvel::LayoutRecord) {
  return new (EngineLayout::LayoutInstanceObject::kCategory) TalmereLayoutInstanceObject();
}

EngineLayout::ILayoutUnitInfo* TalmereLayoutObjectFactoryCore::CreateUnitInfo() {
  return new (EngineLayout::LayoutUnitInfo::kCategory) TalmereLayoutUnitInfo();
}

EngineLayout::ILayoutInstanceSharedFolder* TalmereLayoutObjectFactoryCore::CreateSharedFolder() {
  return new (EngineLayout::LayoutInstanceSharedFolder::kCategory) TalmereLayoutInstanceSharedFolder();
}

EngineLayout::ILayoutBaseObjectManager* TalmereLayoutObjectFactoryCore::CreateBaseObjectManager() {
  return new (EngineLayout::LayoutBaseObjectManager::kCategory) TalmereLayoutBaseObjectManager();
}

Layout::TalmereLayoutManager* TalmereLayoutObjectFactoryCore::CreateLayoutManager(
    Layout::TalmereLayoutWorld& world, std::int32_t kind, const Layout::LayoutServices& services,
    std::int32_t layoutId) {
  if (Resource::IsWeatherKind(kind)) {
    if (Layout::TalmereLayoutManager* own = world.MakeOwnKindLayout(services, layoutId, kind)) return own;
  }
  return new (std::nothrow) Layout::TalmereLayoutManager(services, layoutId);
}

void TalmereLayoutObjectFactoryCore::DestroyLayoutManager(Layout::TalmereLayoutManager* layout) {
  delete layout;
}

EngineLayout::ILayoutBaseObject* TalmereLayoutBaseObjectManager::CreateBaseObject(std::uint32_t type) {
  MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor();
  if (map != nullptr && map->GetLoadMode() == Interfaces::MapLoadMode::kCut) {
    const Instance::DisableObjectManager* disabled = map->GetDisableObjects();
    if (disabled != nullptr && !disabled->IsKindAllowed(static_cast<std::int32_t>(type))) return nullptr;
  }
  return LayoutBaseObjectManager::CreateBaseObject(type);
}

TalmereLayoutObjectFactory::TalmereLayoutObjectFactory() {
  // SetCore destroys the engine's default core.
  SetCore(new (EngineLayout::DefaultLayoutObjectFactoryCore::kCategory) TalmereLayoutObjectFactoryCore(this));
  for (const std::int32_t type : kApplicationCreatorOrder) {
    // The registry no longer holds a replaced engine creator: it goes here.
    if (EngineLayout::ILayoutBaseObjectCreator* engine = FindCreatorByKind(type)) {
      UnregisterCreator(type);
      delete engine;
    }
    EngineLayout::ILayoutBaseObjectCreator* creator = CreateApplicationCreator(type);
    if (creator != nullptr && !RegisterCreator(creator)) delete creator;
  }
}

Layout::TalmereLayoutManager* TalmereLayoutObjectFactory::CreateLayoutManager(
    Layout::TalmereLayoutWorld& world, std::int32_t kind, const Layout::LayoutServices& services,
    std::int32_t layoutId) {
  auto* core = dynamic_cast<TalmereLayoutObjectFactoryCore*>(GetCore());
  if (core == nullptr) return nullptr;
  Layout::TalmereLayoutManager* layout = core->CreateLayoutManager(world, kind, services, layoutId);
  if (layout != nullptr) CountCreated(EngineLayout::FactoryPart::kLayoutManager);
  return layout;
}

void TalmereLayoutObjectFactory::DestroyLayoutManager(Layout::TalmereLayoutManager* layout) {
  if (layout == nullptr) return;
  CountDestroyed(EngineLayout::FactoryPart::kLayoutManager);
  if (auto* core = dynamic_cast<TalmereLayoutObjectFactoryCore*>(GetCore()))
    core->DestroyLayoutManager(layout);
  else
    delete layout;
}

Layout::ILayoutManagerFactory* FindLayoutManagerFactory() {
  return dynamic_cast<TalmereLayoutObjectFactory*>(
      YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutObjectFactory());
}

void TalmereLayoutObjectFactory::DestroyLayoutManager(EngineLayout::ILayoutManager* manager) {
  if (manager == nullptr) return;
  CountDestroyed(EngineLayout::FactoryPart::kLayoutManager);
  GetCore()->DestroyLayoutManager(manager);
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
