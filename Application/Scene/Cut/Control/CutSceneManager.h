#pragma once

// What an actor that plays cuts of its own owns: the creator of its cuts and
// the container that lists them. The manager does not release the cuts (the
// actor does, through the creator); destroying it only stops listening to
// the cuts still listed.

#include "Application/Scene/Cut/Control/CutSceneCreator.h"
#include "Application/Scene/Cut/Control/CutSceneObjectContainer.h"
#include "Application/Scene/Cut/Control/IActorCutSceneManager.h"

namespace Application::Scene::Cut::Scheduler {

class CutSceneManager : public IActorCutSceneManager {
 public:
  explicit CutSceneManager(CutSceneCreator::Player* player = nullptr) : creator_(&container_, player) {}
  virtual ~CutSceneManager() = default;
  CutSceneManager(const CutSceneManager&) = delete;
  CutSceneManager& operator=(const CutSceneManager&) = delete;

  CutSceneCreator* GetCutSceneCreator() { return &creator_; }
  CutSceneObjectContainer* GetCutSceneObjectContainer() { return &container_; }

  // The first held cut made from the node with this resource id gets the
  // value in its parameter record.
  bool SetCutParameterValue(const ResourceUid& key, std::int32_t value) override;

 private:
  // The container is built before and destroyed after the creator, which
  // points to it.
  CutSceneObjectContainer container_;
  CutSceneCreator creator_;
};

}  // namespace Application::Scene::Cut::Scheduler
