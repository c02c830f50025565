#pragma once

// The scheduler of a layout time line and the factory that makes it. A
// layout scheduler knows the time-line property of the layout instance whose
// time line it plays; its data is in the layout image already, so the
// factory builds it at once.

#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerFactory.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Library/Kinds/TimeLineKind.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {

using TimeLineProperty = Parvel::Layout::ITimeLineInstanceObjectProperty;

class LayScheduler : public Engine::Cut::Scheduler::Scheduler {
 public:
  using Engine::Cut::Scheduler::Scheduler::Scheduler;
  // The time-line property whose time line this is (not owned; null until bound).
  void SetOwner(TimeLineProperty* owner) { owner_ = owner; }
  TimeLineProperty* GetOwner() const { return owner_; }
  // The instance object that owns the owner property; null without one.
  Parvel::Layout::ILayoutInstanceObject* GetOwnerInstance() const;
  // The name of that instance object; null without an owner.
  const char* GetName() const;

 private:
  TimeLineProperty* owner_ = nullptr;
};

// The unit whose objects a time line's actors stand for: the unit of the
// instance object, or, for a time line placed as a member of a unit tree
// (which has no unit of its own), the tree's root unit, where every member
// of the tree is found by its id. Null outside a unit.
Parvel::Layout::ILayoutUnitInfo* ActorUnitOf(Parvel::Layout::ILayoutInstanceObject* instance);

// Binds the actors of a layout scheduler to the objects of the owner's
// instance object's actor unit (above) and makes the owner the scheduler's;
// nothing when the scheduler, the owner or the actor container is missing.
// Runs under the cut player's lock.
void BindLayoutActors(Engine::Cut::Scheduler::Scheduler* scheduler, TimeLineProperty* owner);

class LaySchedulerFactory : public Engine::Cut::Scheduler::SchedulerFactory {
 public:
  using SchedulerFactory::SchedulerFactory;
  // A LayScheduler built from the data at once; it is returned even when the
  // build fails (it then has nothing built). Null without memory or data.
  Engine::Cut::Scheduler::Scheduler* Create() override;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler
