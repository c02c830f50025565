#pragma once

// Numbered services that scene code leaves with the world for others to
// find (service 12 is the name-plate entry, a characters'
// `CharaNamePlateDrawer`). The world keeps the pointers
// only; whoever registers a service removes it before it goes.

#include <cstdint>
#include <map>

namespace Application::Scene::World {

class WorldServiceRegistry {
 public:
  static constexpr std::int32_t kNamePlateEntry = 12;

  // Replaces what the number held; null removes it.
  void Set(std::int32_t number, void* service);
  // Null when nothing is registered under the number.
  void* Get(std::int32_t number) const;

 private:
  std::map<std::int32_t, void*> services_;
};

}  // namespace Application::Scene::World
