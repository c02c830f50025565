#include "Application/Scene/Actor/Map/Scene/MapLayoutSceneActor.h"

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"

namespace Application::Scene::Actor::Map {

MapLayoutSceneActor::MapLayoutSceneActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                                         TalmereWorld* world, const MapSceneServices& services)
    : TalmereActor(name, kKind, container, id, world), lowNear_(services.lowNearDistance) {
  map_ = std::make_unique<MapLayoutActor>(*services.world, static_cast<IMapActorHost&>(*this),
                                          services.managers, services.log);
}

MapLayoutSceneActor::~MapLayoutSceneActor() = default;

void MapLayoutSceneActor::RunQueuePasses() {
  if (MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor()) {
    map->RunFirstQueuePass();
    map->RunSecondQueuePass();
  }
}

bool MapLayoutSceneActor::SendEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  return TalmereActor::SendEvent(code, payload, size);
}

bool MapLayoutSceneActor::GetCameraPosition(Layout::MapVector& out) const {
  const TalmereActorContainer* container = GetContainer();
  const TalmereActor* camera = container != nullptr ? container->GetFactory().GetCameraActor() : nullptr;
  if (camera == nullptr) return false;
  Vector position{};
  camera->GetPosition(position);
  out = {position.x, position.y, position.z};
  return true;
}

bool MapLayoutSceneActor::GetFocusPosition(Layout::MapVector& out) const {
  // The camera stands for the focus until the camera's target is reachable.
  return GetCameraPosition(out);
}

void RegisterMapLayoutActorCreator(TalmereActorFactory& factory, const MapSceneServices& services) {
  factory.RegisterCreator(TalmereActorFactory::kMapLayout,
                          [services](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                     TalmereWorld* world) -> TalmereActor* {
                            if (services.world == nullptr) return nullptr;
                            return new MapLayoutSceneActor(name, &container, id, world, services);
                          });
}

}  // namespace Application::Scene::Actor::Map
