#include "Application/Scene/Actor/CameraActor/CameraActorCreators.h"

#include "Application/Scene/Actor/CameraActor/CameraActor.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"

namespace Application::Scene::Actor::System {

void RegisterCameraActorCreator(TalmereActorFactory& factory, ICameraActorServices* services) {
  factory.RegisterCreator(TalmereActorFactory::kCamera,
                          [services](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                     TalmereWorld* world) -> TalmereActor* {
                            return new CameraActor(name, &container, id, world, services);
                          });
}

}  // namespace Application::Scene::Actor::System
