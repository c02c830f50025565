#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutObjectFactory.h"

#include "Application/Scene/Actor/Map/DisableObjectManager.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBaseObjectCreators.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"

namespace Application::Scene::Actor::Map::Layout {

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

EngineLayout::ILayoutBaseObject* TalmereLayoutBaseObjectManager::CreateBaseObject(std::uint32_t type) {
  MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor();
  if (map != nullptr && map->GetLoadMode() == IMapActorView::kLoadModeCut) {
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

void TalmereLayoutObjectFactory::DestroyLayoutManager(EngineLayout::ILayoutManager* manager) {
  if (manager == nullptr) return;
  CountDestroyed(EngineLayout::FactoryPart::kLayoutManager);
  GetCore()->DestroyLayoutManager(manager);
}

}  // namespace Application::Scene::Actor::Map::Layout
