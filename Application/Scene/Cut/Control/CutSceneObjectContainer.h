#pragma once

// An actor's list of its live cuts. The list follows the cuts by itself: a
// cut leaves it when it ends, is stopped, or goes away. The container does
// not own the cuts (the cut scene player does).

#include <cstdint>
#include <vector>

#include "Application/Scene/Cut/Control/CutSceneObjectController.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/ISchedulerListener.h"

namespace Application::Scene::Cut::Scheduler {

using CutSceneHandle = YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject;

class ICutSceneObjectContainer {
 public:
  virtual ~ICutSceneObjectContainer() = default;
  // A controller over the first listed cut whose data has the 16-byte
  // resource id `key` (an empty controller when none has); the caller owns it.
  virtual CutSceneObjectController* CreateController(const std::uint32_t key[4]) = 0;
};

class CutSceneObjectContainer : public ICutSceneObjectContainer {
 public:
  CutSceneObjectContainer() : listener_(*this) {}
  ~CutSceneObjectContainer() override { Clear(); }
  CutSceneObjectContainer(const CutSceneObjectContainer&) = delete;
  CutSceneObjectContainer& operator=(const CutSceneObjectContainer&) = delete;

  // Ignores null; appends the cut and listens to it.
  void Add(CutSceneHandle* handle);
  // Stops listening and forgets the first occurrence of the cut (the order
  // of the others kept); a cut not listed changes nothing.
  void Remove(CutSceneHandle* handle);
  // Stops listening to every cut and empties the list.
  void Clear();
  CutSceneObjectController* CreateController(const std::uint32_t key[4]) override;

  const std::vector<CutSceneHandle*>& GetHandles() const { return handles_; }
  // How the controllers made here find a cut's parameter record.
  void SetParameterLookup(CutSceneObjectController::ParameterLookup lookup) { lookup_ = lookup; }

 private:
  class Listener : public YORB::Ulka::Engine::Cut::Scheduler::ISchedulerListener {
   public:
    explicit Listener(CutSceneObjectContainer& container) : container_(container) {}
    using ICutSceneObject = YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject;
    void OnEndSchedule(ICutSceneObject* cut, std::uint32_t) override { Drop(cut); }
    void OnStoppedBeforeEnd(ICutSceneObject* cut, std::uint32_t) override { Drop(cut); }
    void OnSchedulerDestroyed(ICutSceneObject* cut) override { Drop(cut); }
    // A handle the player deletes while its scheduler lives on (a release
    // during the frame walk) is gone all the same.
    void OnHandleReleased(ICutSceneObject* cut) override { Drop(cut); }
    CutSceneObjectContainer& GetContainer() const { return container_; }

   private:
    void Drop(ICutSceneObject* cut);
    CutSceneObjectContainer& container_;
  };

  std::vector<CutSceneHandle*> handles_;
  CutSceneObjectController::ParameterLookup lookup_ = nullptr;
  Listener listener_;
};

}  // namespace Application::Scene::Cut::Scheduler
