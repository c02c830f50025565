#pragma once

// The layout's own scheduling environment: a private actor factory, a
// private clip registry and a listener-holder container for layout
// schedules. Layout time lines are cut data whose clips are created by name
// from this registry.

#include <cstddef>

#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/SchedulerFactory.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Lay/Parvel/ILayExternalObjectManager.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {

namespace CutScheduler = Engine::Cut::Scheduler;

class LaySchedulerManager : public Parvel::LayoutMemoryObject, public Parvel::External::ILaySchedulerManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn.Vfx";

  // Starts with a first actor factory and clip registry of its own.
  LaySchedulerManager();
  ~LaySchedulerManager() override;
  LaySchedulerManager(const LaySchedulerManager&) = delete;
  LaySchedulerManager& operator=(const LaySchedulerManager&) = delete;

  // Installing an object destroys the one held before unless it is the same.
  CutScheduler::ActorFactory* GetActorFactory() const { return actors_; }
  void SetActorFactory(CutScheduler::ActorFactory* factory);
  CutScheduler::ClipFactory* GetClipFactory() const { return clips_; }
  void SetClipFactory(CutScheduler::ClipFactory* factory);
  CutScheduler::ClipListenerHolderContainer* GetClipListenerHolderContainer() const { return holders_; }
  void SetClipListenerHolderContainer(CutScheduler::ClipListenerHolderContainer* holders);

  void RegistDefaultActors() { RegistActors(); }
  // "LayUnitMemberActor", "LayUnitActor", "LaySystemActor"; nothing without an actor factory.
  void RegistActors();
  void RegistDefaultClips() { RegistClips(); }
  // "IfClip", then the layout clip kinds the engine provides, in order;
  // names already present keep their first creator. Nothing without a
  // clip registry.
  void RegistClips();

  // A factory over this manager's registries for a layout schedule; null
  // without data, parameter or memory. The caller owns it.
  CutScheduler::SchedulerFactory* CreateSchedulerFactory(CutScheduler::CutDataResourceNode* data,
                                                         CutScheduler::SchedulerParameter* parameter) const;

  // Does nothing (the external object manager's maintenance call).
  void Cleanup() override {}

 private:
  CutScheduler::ActorFactory* actors_ = nullptr;
  CutScheduler::ClipFactory* clips_ = nullptr;
  CutScheduler::ClipListenerHolderContainer* holders_ = nullptr;
};

// The default set's scheduler manager with the default actors and clips
// registered (null when the allocation fails).
Parvel::External::ILaySchedulerManager* CreateDefaultLaySchedulerManager();

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler
