#pragma once

// The base of the layout system's own clips (and of the application's
// layout-only clips): no data and a virtual destructor. A clip built on it
// derives from it first and from its clip base second, so the registry's
// creator hands the scheduler the clip part.

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip {

class LaySchedulerClipBase {
 public:
  virtual ~LaySchedulerClipBase() = default;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip
