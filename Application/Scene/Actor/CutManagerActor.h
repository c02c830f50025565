#pragma once

// The scene's cut manager actor, as far as the cut scheduler's proxies and
// the actor clips need it today: the list of character ids that the proxies
// of the cuts being built asked for, in the order they asked, the creation of
// a cut's own characters and the queue of cut objects to release. Playing
// cuts (requests, control, the block counter) comes with the application's
// cut modules.

#include <cstdint>
#include <string>
#include <vector>

namespace Application::Scene::Actor {

class TalmereActor;

class CutManagerActor {
 public:
  void AddProxy(std::int32_t characterId) { proxies_.push_back(characterId); }
  const std::vector<std::int32_t>& GetProxies() const { return proxies_; }
  void ClearProxies() { proxies_.clear(); }

  // The character a cut makes for a proxy the world has no actor for: name
  // the proxy's, value the character id, layer name the proxy's draw layer.
  // Characters come with the character module: until then none is made
  // (null, said once), and the cut actor stays unbound.
  TalmereActor* CreateNumberedCutCharacter(const char* name, std::int32_t value, const char* layerName);
  // The cut object of this name goes at the next frame step.
  void QueueRelease(const char* name);
  const std::vector<std::string>& GetQueuedReleases() const { return releases_; }
  // The frame step's release of the queued objects.
  void ReleaseQueued() { releases_.clear(); }

 private:
  std::vector<std::int32_t> proxies_;
  std::vector<std::string> releases_;
  bool saidNoCharacters_ = false;
};

}  // namespace Application::Scene::Actor
