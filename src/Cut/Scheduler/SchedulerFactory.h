#pragma once

#include <cstddef>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

class ActorFactory;
class ClipListenerHolderContainer;
class CutDataResourceNode;
class Scheduler;
class SchedulerParameter;

// Turns a cut node into a scheduler: sizes the scheduler's block exactly by
// asking every actor and clip creator, allocates it once, places everything
// in it and checks that it was filled to the byte.
class SchedulerFactory : public Common::CutSceneMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Scheduler";

  // `ownsReference`: the reference resource goes to the scheduler Create
  // makes, or is deleted with the factory.
  SchedulerFactory(CutDataResourceNode* node, SchedulerParameter* parameter, const ActorFactory* actors,
                   const ClipFactory* clips, ClipListenerHolderContainer* holders,
                   Fw::SceneObject::IReferenceResource* reference, bool ownsReference);
  // Rebuilds with the holders and reference resource of an existing scheduler.
  SchedulerFactory(CutDataResourceNode* node, SchedulerParameter* parameter, const ActorFactory* actors,
                   const ClipFactory* clips, Scheduler* scheduler);
  ~SchedulerFactory() override;
  SchedulerFactory(const SchedulerFactory&) = delete;
  SchedulerFactory& operator=(const SchedulerFactory&) = delete;

  // A new scheduler, or null (bad data, no memory, a creator that did not
  // place what it reported). A node whose data is not loaded yet gives a
  // scheduler marked not built, to be built later with Build.
  virtual Scheduler* Create();
  // Gives an existing scheduler its data and builds it; false on failure
  // (the scheduler then has nothing built).
  virtual bool Build(Scheduler* scheduler);

  // The bytes of the scheduler's block for its cut data; 0 when unusable.
  std::size_t ComputeBlockSize(const Scheduler& scheduler) const;

 protected:
  // Places the resource reference, effect leaf, actors, tracks and clips of
  // the scheduler's data in a block of exactly their size.
  bool BuildSteps(Scheduler* scheduler);
  CutDataResourceNode* GetNode() const { return node_; }
  const ActorFactory* GetActorFactory() const { return actors_; }
  const ClipFactory* GetClipFactory() const { return clips_; }
  ClipListenerHolderContainer* GetListenerHolders() const { return holders_; }
  // The reference resource the next scheduler owns (null when not owned).
  Fw::SceneObject::IReferenceResource* TakeOwnedReference() {
    Fw::SceneObject::IReferenceResource* owned = ownedReference_;
    ownedReference_ = nullptr;
    return owned;
  }

 private:
  SchedulerParameter* parameter_;
  CutDataResourceNode* node_;
  const ActorFactory* actors_;
  const ClipFactory* clips_;
  ClipListenerHolderContainer* holders_;
  Fw::SceneObject::IReferenceResource* reference_;
  Fw::SceneObject::IReferenceResource* ownedReference_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
