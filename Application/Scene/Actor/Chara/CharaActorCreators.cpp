#include "Application/Scene/Actor/Chara/CharaActorCreators.h"

#include "Application/Scene/Actor/TalmereActorFactory.h"

namespace Application::Scene::Actor::Chara {

void RegisterCharaActorCreator(TalmereActorFactory& factory, const CharaActorServices& services) {
  factory.RegisterCreator(TalmereActorFactory::kCharacter,
                          [services](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                     TalmereWorld* world) -> TalmereActor* {
                            return new CharaActor(name, &container, id, world, services);
                          });
}

}  // namespace Application::Scene::Actor::Chara
