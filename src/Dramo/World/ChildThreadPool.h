#pragma once

#include <cstdint>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/RigidDynamics/RigidWorld.h"
#include "src/Dramo/World/ParentSolveInstance.h"

// The world's workers: one `ChildThread` per worker index, each started with
// the world's base thread index plus its own.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class ChildThreadPool : public Base::Memory::Allocatable {
 public:
  // Creates and starts count workers (at most 16). A worker that cannot be
  // created or started is reported and the pool keeps the ones before it, so
  // the parallel path never waits for a thread that does not run.
  ChildThreadPool(RigidWorld& world, std::int32_t count);
  // Stops every worker's thread, then deletes the workers.
  ~ChildThreadPool();
  ChildThreadPool(const ChildThreadPool&) = delete;
  ChildThreadPool& operator=(const ChildThreadPool&) = delete;

  std::int32_t Count() const { return static_cast<std::int32_t>(workers_.Size()); }
  ChildThread* At(std::int32_t i) const {
    return i >= 0 && i < Count() ? workers_[static_cast<std::size_t>(i)] : nullptr;
  }

 private:
  Base::BaseArray<ChildThread*> workers_;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
