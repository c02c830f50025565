#include "Application/Scene/Actor/Map/TriggerBoxEventManager.h"

#include <algorithm>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"

namespace Application::Scene::Actor::Map {

TriggerBoxEventManager::~TriggerBoxEventManager() {
  listeners_.clear();
  for (auto& [handle, property] : properties_) property->ClearEventListeners();
  properties_.clear();
}

bool TriggerBoxEventManager::IsRegistered(const ITriggerBoxProperty* property) const {
  return std::any_of(properties_.begin(), properties_.end(),
                     [property](const auto& entry) { return entry.second == property; });
}

std::uint32_t TriggerBoxEventManager::Register(std::int32_t layoutId, std::int32_t blockId,
                                               const std::vector<Layout::IMapInstance*>& boxes) {
  const std::uint64_t key = KeyOf(layoutId, blockId);
  if (auto found = handleOfKey_.find(key); found != handleOfKey_.end()) Unregister(found->second);
  do {
    ++nextHandle_;
  } while (nextHandle_ == 0 || properties_.count(nextHandle_) != 0);
  const std::uint32_t handle = nextHandle_;
  handleOfKey_[key] = handle;
  for (Layout::IMapInstance* box : boxes) {
    auto* property = dynamic_cast<ITriggerBoxProperty*>(box);
    if (property == nullptr || IsRegistered(property)) continue;
    properties_.emplace(handle, property);
    for (Listener::TriggerBoxEventListener* listener : listeners_) property->AddEventListener(listener);
  }
  return handle;
}

void TriggerBoxEventManager::Unregister(std::uint32_t handle) {
  if (handle == 0) return;
  auto [first, last] = properties_.equal_range(handle);
  for (auto it = first; it != last; ++it) {
    for (Listener::TriggerBoxEventListener* listener : listeners_) it->second->RemoveEventListener(listener);
  }
  properties_.erase(first, last);
  std::erase_if(handleOfKey_, [handle](const auto& entry) { return entry.second == handle; });
}

void TriggerBoxEventManager::AddListener(Listener::TriggerBoxEventListener* listener) {
  for (auto& [handle, property] : properties_) {
    bool held = false;
    for (std::size_t i = 0; i < property->GetEventListenerCount() && !held; ++i)
      held = property->GetEventListener(i) == listener;
    if (!held) property->AddEventListener(listener);
  }
  listeners_.push_back(listener);
}

void TriggerBoxEventManager::RemoveListener(Listener::TriggerBoxEventListener* listener) {
  for (auto& [handle, property] : properties_) property->RemoveEventListener(listener);
  std::erase(listeners_, listener);
}

namespace Listener {

TriggerBoxEventListener::TriggerBoxEventListener() {
  if (MapLayoutActor* actor = MapLayoutActor::GetMapLayoutActor()) {
    manager_ = &actor->GetTriggerBoxEvents();
    manager_->AddListener(this);
  }
}

TriggerBoxEventListener::~TriggerBoxEventListener() {
  // The manager this listener joined; the map actor that owns it outlives
  // its listeners (the map object manager goes first).
  if (manager_ != nullptr && MapLayoutActor::GetMapLayoutActor() != nullptr &&
      &MapLayoutActor::GetMapLayoutActor()->GetTriggerBoxEvents() == manager_)
    manager_->RemoveListener(this);
}

std::uint32_t TriggerBoxEventListener::GetContactPartyId(const ITriggerBody* other) {
  std::uint32_t tag = 0;
  if (other != nullptr && other->GetOwnerTag(tag)) return tag;
  return 0;
}

}  // namespace Listener
}  // namespace Application::Scene::Actor::Map
