#pragma once

// What an actor that plays cuts answers to its clip listener: the cut made
// from a data node, found by the node's resource id, gets a value in its
// parameter record (the "played by a clip" mark). The cut-scene manager
// implements it; actors answer theirs from GetCutSceneManager.

#include <cstdint>

#include "src/Dw/SceneGraph/ResourceUid.h"

namespace Application::Scene::Cut::Scheduler {

class IActorCutSceneManager {
 public:
  using ResourceUid = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;

  // False when no cut is held for the key.
  virtual bool SetCutParameterValue(const ResourceUid& key, std::int32_t value) = 0;

 protected:
  ~IActorCutSceneManager() = default;
};

}  // namespace Application::Scene::Cut::Scheduler
