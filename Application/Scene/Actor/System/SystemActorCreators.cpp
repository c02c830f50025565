#include "Application/Scene/Actor/System/SystemActorCreators.h"

#include "Application/Scene/Actor/System/BootupActor.h"
#include "Application/Scene/Actor/System/CommonResourceActor.h"
#include "Application/Scene/Actor/System/GameManagerActor.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"

namespace Application::Scene::Actor::System {

namespace {
template <typename ActorType>
TalmereActor* Create(const char* name, TalmereActorContainer& container, std::uint32_t id,
                     TalmereWorld* world) {
  return new ActorType(name, &container, id, world);
}
}  // namespace

void RegisterSystemActorCreators(TalmereActorFactory& factory) {
  factory.RegisterCreator(TalmereActorFactory::kCommonResource, &Create<CommonResourceActor>);
  factory.RegisterCreator(TalmereActorFactory::kGameManager, &Create<GameManagerActor>);
  factory.RegisterCreator(TalmereActorFactory::kBootup, &Create<BootupActor>);
}

}  // namespace Application::Scene::Actor::System
