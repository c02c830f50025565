#pragma once

// The scene's cut manager actor, as far as the cut scheduler's proxies need
// it today: the list of character ids that the proxies of the cuts being
// built asked for, in the order they asked. Playing cuts (requests, control,
// the block counter) comes with the application's cut modules.

#include <cstdint>
#include <vector>

namespace Application::Scene::Actor {

class CutManagerActor {
 public:
  void AddProxy(std::int32_t characterId) { proxies_.push_back(characterId); }
  const std::vector<std::int32_t>& GetProxies() const { return proxies_; }
  void ClearProxies() { proxies_.clear(); }

 private:
  std::vector<std::int32_t> proxies_;
};

}  // namespace Application::Scene::Actor
