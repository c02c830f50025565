#include "Application/Scene/Actor/Map/ModelScene/BgSceneActor.h"

#include "Application/Scene/Actor/TalmereActorFactory.h"

namespace Application::Scene::Actor::Map::ModelScene {

BgSceneActor::BgSceneActor(const char* name, std::int32_t kind, TalmereActorContainer* container,
                           std::uint32_t id, TalmereWorld* world, Model::IBgCullingView& view)
    : TalmereActor(name, kind, container, id, world),
      bg_(std::make_unique<SceneBgModelActor>(kind, view, *this)) {}

// The map's actor (and the model adapter it owns) goes while the model
// object it reaches is whole; its listener hears of it first.
BgSceneActor::~BgSceneActor() {
  bg_.reset();
}

void RegisterBgActorCreators(TalmereActorFactory& factory, Model::IBgCullingView& view) {
  for (const std::int32_t kind : {TalmereActorFactory::kBgObj, TalmereActorFactory::kBgPlate}) {
    factory.RegisterCreator(kind,
                            [kind, &view](const char* name, TalmereActorContainer& container,
                                          std::uint32_t id, TalmereWorld* world) -> TalmereActor* {
                              return new BgSceneActor(name, kind, &container, id, world, view);
                            });
  }
}

}  // namespace Application::Scene::Actor::Map::ModelScene
