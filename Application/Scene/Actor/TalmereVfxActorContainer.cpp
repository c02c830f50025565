#include "Application/Scene/Actor/TalmereVfxActorContainer.h"

#include <algorithm>

#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Vfx/TalmereVfxActor.h"

namespace Application::Scene::Vfx {

TalmereVfxActorContainer::~TalmereVfxActorContainer() {
  for (TalmereVfxActor* actor : owned_) {
    Remove(actor);
    delete actor;
  }
}

ITalmereVfxActor* TalmereVfxActorContainer::CreateVfxActor(Actor::TalmereActor& owner) {
  auto* actor = new (TalmereVfxActor::kMemoryCategory) TalmereVfxActor(owner.GetName());
  if (actor == nullptr) return nullptr;
  actor->SetOwner(&owner);
  const bool first = GetCount() == 0;
  actor->SetPrimary(first);
  actor->SetFlagA(false);
  actor->SetFlagB(!first);
  owned_.push_back(actor);
  Add(actor);
  return actor;
}

void TalmereVfxActorContainer::RemoveSpares() {
  auto spare = std::stable_partition(owned_.begin(), owned_.end(),
                                     [](const TalmereVfxActor* actor) { return !actor->IsFlagB(); });
  for (auto it = spare; it != owned_.end(); ++it) {
    Remove(*it);
    delete *it;
  }
  owned_.erase(spare, owned_.end());
}

}  // namespace Application::Scene::Vfx
