#include "Application/Scene/Actor/TalmereActorEffectActors.h"

#include <algorithm>

#include "Application/Scene/Vfx/ITalmereVfxActor.h"

namespace Application::Scene::Actor {

void TalmereActorEffectActors::Add(Vfx::ITalmereVfxActor* actor) {
  if (actor == nullptr || std::find(actors_.begin(), actors_.end(), actor) != actors_.end()) return;
  actors_.push_back(actor);
}

void TalmereActorEffectActors::Remove(const Vfx::ITalmereVfxActor* actor) {
  auto found = std::find(actors_.begin(), actors_.end(), actor);
  if (found != actors_.end()) actors_.erase(found);
}

Vfx::ITalmereVfxActor* TalmereActorEffectActors::GetCurrent() {
  if (actors_.empty()) return nullptr;
  Vfx::ITalmereVfxActor* last = actors_.back();
  if (!last->IsFlagA()) {
    last->SetFlagA(true);
    last->SetFlagB(false);
    return last;
  }
  return actors_.front();
}

}  // namespace Application::Scene::Actor
