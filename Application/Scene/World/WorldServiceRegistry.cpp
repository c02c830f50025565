#include "Application/Scene/World/WorldServiceRegistry.h"

namespace Application::Scene::World {

void WorldServiceRegistry::Set(std::int32_t number, void* service) {
  if (service == nullptr) {
    services_.erase(number);
  } else {
    services_[number] = service;
  }
}

void* WorldServiceRegistry::Get(std::int32_t number) const {
  auto found = services_.find(number);
  return found != services_.end() ? found->second : nullptr;
}

}  // namespace Application::Scene::World
