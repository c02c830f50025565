#pragma once

// The scheduler of a layout time line and the factory that makes it. A
// layout scheduler knows the layout instance object whose time line it plays;
// its data is in the layout image already, so the factory builds it at once.

#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerFactory.h"
#include "src/Lay/Library/ILayoutInstanceObject.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {

class LayScheduler : public Engine::Cut::Scheduler::Scheduler {
 public:
  using Engine::Cut::Scheduler::Scheduler::Scheduler;
  // The instance object whose time line this is (not owned; null until bound).
  void SetOwner(Parvel::Layout::ILayoutInstanceObject* owner) { owner_ = owner; }
  Parvel::Layout::ILayoutInstanceObject* GetOwner() const { return owner_; }
  // The owner's name; null without an owner.
  const char* GetName() const { return owner_ != nullptr ? owner_->GetName() : nullptr; }

 private:
  Parvel::Layout::ILayoutInstanceObject* owner_ = nullptr;
};

class LaySchedulerFactory : public Engine::Cut::Scheduler::SchedulerFactory {
 public:
  using SchedulerFactory::SchedulerFactory;
  // A LayScheduler built from the data at once; it is returned even when the
  // build fails (it then has nothing built). Null without memory or data.
  Engine::Cut::Scheduler::Scheduler* Create() override;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler
