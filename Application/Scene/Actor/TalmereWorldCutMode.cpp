#include "Application/Scene/Actor/TalmereWorldCutMode.h"

#include "Application/Scene/Actor/ActorIdPools.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"

namespace Application::Scene::Actor {

TalmereActor* TalmereWorldCutMode::CreateActor(std::int32_t kind, const char* name) {
  TalmereActor* actor = container_.CreateActorWithId(kind, ActorIdPools::kAllocateId, name);
  if (actor != nullptr && kind == kCharacterKind) actor->SetGroupId(kUnpairedGroupId, true);
  return actor;
}

TalmereActor* TalmereWorldCutMode::FindActorByName(const char* name) const {
  return name != nullptr ? container_.FindActorByName(name) : nullptr;
}

void TalmereWorldCutMode::ReleaseActor(TalmereActor* actor) {
  container_.ReleaseActor(actor);
}

}  // namespace Application::Scene::Actor
