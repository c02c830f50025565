#include "src/Lay/CutScheduler/LayScheduler.h"

#include "src/Cut/Scheduler/CutSceneResourceNode.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {

Engine::Cut::Scheduler::Scheduler* LaySchedulerFactory::Create() {
  Engine::Cut::Scheduler::CutDataResourceNode* node = GetNode();
  if (node == nullptr) return nullptr;
  void* place = Engine::Cut::Common::CutSceneMemoryObject::Allocate(sizeof(LayScheduler), kCategory);
  if (place == nullptr) return nullptr;
  auto* scheduler =
      new (place) LayScheduler(node, GetActorFactory(), GetClipFactory(), GetListenerHolders(),
                               TakeOwnedReference(), node->BuildRuntimeData(), node->GetUserFlag());
  BuildSteps(scheduler);
  return scheduler;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler
