#include "Application/Scene/Actor/TalmereActorContainer.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/TalmereActor.h"

namespace Application::Scene::Actor {

bool TalmereActorContainerMap::Add(TalmereActor* actor) {
  if (actor == nullptr) return false;
  if (!ids_.emplace(actor->GetId(), actor).second) return false;
  order_.push_back(actor);
  return true;
}

bool TalmereActorContainerMap::Remove(std::uint32_t id) {
  auto found = ids_.find(id);
  if (found == ids_.end()) return false;
  order_.erase(std::find(order_.begin(), order_.end(), found->second));
  ids_.erase(found);
  return true;
}

TalmereActor* TalmereActorContainerMap::FindActor(std::uint32_t id) const {
  auto found = ids_.find(id);
  return found != ids_.end() ? found->second : nullptr;
}

TalmereActor* TalmereActorContainerMap::FindActorByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (TalmereActor* actor : order_) {
    if (std::strcmp(actor->GetName(), name) == 0) return actor;
  }
  return nullptr;
}

}  // namespace Application::Scene::Actor
