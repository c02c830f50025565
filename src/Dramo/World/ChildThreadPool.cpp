#include "src/Dramo/World/ChildThreadPool.h"

#include "src/Dramo/Base/Messages.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

ChildThreadPool::ChildThreadPool(RigidWorld& world, std::int32_t count) {
  const std::int32_t wanted =
      count < 0 ? 0 : (count > ParentSolveInstance::kMaxWorkers ? ParentSolveInstance::kMaxWorkers : count);
  for (std::int32_t i = 0; i < wanted; ++i) {
    auto* worker = new ChildThread(world, i);
    if (worker == nullptr || !worker->Start(RigidWorld::kChildStartBase + i) || !workers_.PushBack(worker)) {
      delete worker;
      // The parallel path would wait for a worker that never runs: the world
      // goes on with the workers that did start (none: one thread).
      Base::Misc::ReportError("ParentThread: solver thread %d could not start; %d of %d run\n", i, i, wanted);
      break;
    }
  }
}

ChildThreadPool::~ChildThreadPool() {
  for (std::size_t i = 0; i < workers_.Size(); ++i) workers_[i]->Stop();
  for (std::size_t i = 0; i < workers_.Size(); ++i) delete workers_[i];
  workers_.Release();
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
