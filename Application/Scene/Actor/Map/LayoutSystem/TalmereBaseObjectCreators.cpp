#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBaseObjectCreators.h"

#include <optional>

#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/MapObject.h"
#include "Application/Scene/Actor/Map/MapObjectManager.h"
#include "src/Lay/Parvel/LayoutObjectFactory.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {

// The camera events go to the main thread through the current map actor;
// without one nothing is sent.
bool SendThroughMapActor(std::int32_t code, const void* payload, std::size_t size) {
  MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor();
  return map != nullptr && map->SendEvent(code, payload, static_cast<std::uint32_t>(size));
}

}  // namespace

LayoutSystem::TalmereCameraBaseObject::~TalmereCameraBaseObject() {
  (void)announcer_.Withdraw(id_.c_str(), &SendThroughMapActor);
}

bool LayoutSystem::TalmereCameraBaseObject::SetResourceBin(EngineLayout::Record record,
                                                           const EngineLayout::ImageView& image) {
  CameraBaseObject::SetResourceBin(record, image);
  EngineLayout::ILayoutBaseObjectManager* manager = GetBaseObjectManager();
  const auto* layout =
      dynamic_cast<const MapLibraryLayout*>(manager != nullptr ? manager->GetOwner() : nullptr);
  // The owner: the map object the current map actor keeps under the layout's
  // file key, none for a layout started from a resource node.
  std::optional<std::uint32_t> mapObject;
  MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor();
  if (layout != nullptr && map != nullptr && map->GetMapObjectManager() != nullptr) {
    if (const Instance::MapObject* object = map->GetMapObjectManager()->FindById(layout->GetFileKey()))
      mapObject = object->GetId();
  }
  const bool fromNode = layout != nullptr && layout->IsStartedFromResourceNode();
  YORB::Ulka::Engine::Math::Vector origin{0.0f, 0.0f, 0.0f, 0.0f};
  if (layout != nullptr) layout->GetGridOrigin(origin);
  id_ = GetObjectId();
  return announcer_.Announce(Kinds::CameraOwnerId(fromNode, mapObject), id_.c_str(), GetFirstPoint(),
                             GetSecondPoint(), origin, &SendThroughMapActor);
}

bool LayoutSystem::TalmereWindBaseObject::ApplyWind(const EngineLayout::WindParameters& parameters) {
  return once_.ApplyWind([&] { return WindBaseObject::ApplyWind(parameters); });
}

namespace {
template <class Creator>
EngineLayout::ILayoutBaseObjectCreator* Make() {
  return new (EngineLayout::LayoutObjectFactory::kCreatorCategory) Creator();
}
}  // namespace

EngineLayout::ILayoutBaseObjectCreator* CreateApplicationCreator(std::int32_t type) {
  switch (type) {
    case 1:
      return Make<TalmereBGChipBaseObjectCreator>();
    case 2:
      return Make<TalmereBGPartsBaseObjectCreator>();
    case 3:
      return Make<TalmereEnemyPathBaseObjectCreator>();
    case 4:
      return Make<TalmereLightBaseObjectCreator>();
    case 5:
      return Make<TalmerePositionMarkerBaseObjectCreator>();
    case 6:
      return Make<TalmereSEBaseObjectCreator>();
    case 7:
      return Make<TalmereTimeLineBaseObjectCreator>();
    case 8:
      return Make<TalmereTriggerBoxBaseObjectCreator>();
    case 9:
      return Make<TalmereCollisionBoxBaseObjectCreator>();
    case 10:
      return Make<TalmereOcclusionBaseObjectCreator>();
    case 11:
      return Make<TalmereAttributeBaseObjectCreator>();
    case 13:
      return Make<TalmereScreenEnvBaseObjectCreator>();
    case 14:
      return Make<TalmereCharacterBaseObjectCreator>();
    case 15:
      return Make<TalmereVfxBaseObjectCreator>();
    case 16:
      return Make<TalmereNullBaseObjectCreator>();
    case 17:
      return Make<TalmereCameraBaseObjectCreator>();
    case 18:
      return Make<TalmereUnitTreeBaseObjectCreator>();
    case 19:
      return Make<TalmereWindBaseObjectCreator>();
    case 20:
      return Make<TalmereCubeMapBaseObjectCreator>();
    default:
      return nullptr;
  }
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
