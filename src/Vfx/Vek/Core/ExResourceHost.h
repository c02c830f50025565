#pragma once

#include <cstdint>
#include <memory>

namespace YORB::Ulka::Engine::Vfx::Vek {

class Context;

// The external resource manager as the core sees it. The library that
// builds external resources sits above the core (its resources make effect
// data through a context), so the core holds its manager through this face
// and the library implements it.
class IExResourceManager {
 public:
  virtual ~IExResourceManager() = default;
  // One queue pass under the manager's budget; true when the queue is empty.
  virtual bool RunQueuePass() = 0;
  // The end of the frame's resource work: moved models are applied.
  virtual void ApplyModelChanges() = 0;
  // The time one queue pass may take (microseconds; 0: no limit), with the
  // time-budget mode on.
  virtual void SetTimeBudget(std::uint64_t budget) = 0;
  // Whether resources tell their observers when referrers come and go.
  virtual void SetNotifyReferrers(bool notify) = 0;
};

// Makes a context's external resource manager when the context is built;
// `capacity` is the manager's external resource capacity. A plain function
// (the library's), so the manager that keeps it holds no state with it.
using ExResourceManagerMaker = std::unique_ptr<IExResourceManager> (*)(Context& context,
                                                                       std::uint32_t capacity);

}  // namespace YORB::Ulka::Engine::Vfx::Vek
