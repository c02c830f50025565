#pragma once

#include <new>

#include "src/Cut/Plugins/Motion/AccMccScheduler.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/SchedulerFactory.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// What both sub-schedule factories share: a schedule is built at once (the
// node's data must be there) and a failed build gives null.
class SubSchedulerFactory : public Cut::Scheduler::SchedulerFactory {
 public:
  // Local resources beyond the schedule list: without them the data has no
  // tables to build from.
  static constexpr int kMinimumLocalResources = 2;
  using Cut::Scheduler::SchedulerFactory::SchedulerFactory;

 protected:
  template <class T>
  Cut::Scheduler::Scheduler* CreateOf(Cut::Scheduler::CutDataResourceNode* node) {
    Fw::SceneObject::IReferenceResource* owned = TakeOwnedReference();
    if (node == nullptr || !node->HasData()) {
      delete owned;
      return nullptr;
    }
    void* place = Common::CutSceneMemoryObject::Allocate(sizeof(T), SubScheduleBase::kCategory);
    if (place == nullptr) {
      delete owned;
      return nullptr;
    }
    T* scheduler = new (place) T(node, GetActorFactory(), GetClipFactory(), GetListenerHolders(), owned,
                                 node->BuildRuntimeData(), false);
    const Cut::Scheduler::CutSceneResourceData* data = scheduler->GetCutData();
    if (data == nullptr || data->GetLocalResources().GetCount() < kMinimumLocalResources ||
        !BuildSteps(scheduler)) {
      delete scheduler;
      return nullptr;
    }
    return scheduler;
  }
};

// Builds an action-curve schedule (an AccScheduler), or null.
class AccSchedulerFactory : public SubSchedulerFactory {
 public:
  using SubSchedulerFactory::SubSchedulerFactory;
  Cut::Scheduler::Scheduler* Create() override { return CreateOf<AccScheduler>(GetNode()); }
};

// Builds a motion-curve schedule (an MccScheduler), or null.
class MccSchedulerFactory : public SubSchedulerFactory {
 public:
  using SubSchedulerFactory::SubSchedulerFactory;
  Cut::Scheduler::Scheduler* Create() override { return CreateOf<MccScheduler>(GetNode()); }
  // The same over another node of motion-curve data.
  virtual Cut::Scheduler::Scheduler* Create(Cut::Scheduler::CutDataResourceNode* node) {
    return CreateOf<MccScheduler>(node);
  }
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
