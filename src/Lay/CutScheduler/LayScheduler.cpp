#include "src/Lay/CutScheduler/LayScheduler.h"

#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {

Parvel::Layout::ILayoutInstanceObject* LayScheduler::GetOwnerInstance() const {
  auto* property = dynamic_cast<Parvel::Layout::ILayoutInstanceObjectProperty*>(owner_);
  return property != nullptr ? property->GetOwner() : nullptr;
}

const char* LayScheduler::GetName() const {
  Parvel::Layout::ILayoutInstanceObject* instance = GetOwnerInstance();
  return instance != nullptr ? instance->GetName() : nullptr;
}

Parvel::Layout::ILayoutUnitInfo* ActorUnitOf(Parvel::Layout::ILayoutInstanceObject* instance) {
  if (instance == nullptr) return nullptr;
  Parvel::Layout::ILayoutUnitInfo* unit = instance->GetUnitInfo();
  return unit != nullptr ? unit : instance->GetUnitRoot();
}

void BindLayoutActors(Engine::Cut::Scheduler::Scheduler* scheduler, TimeLineProperty* owner) {
  if (scheduler == nullptr || owner == nullptr || scheduler->GetActorContainer() == nullptr) return;
  auto* layoutScheduler = dynamic_cast<LayScheduler*>(scheduler);
  if (layoutScheduler == nullptr) return;
  layoutScheduler->SetOwner(owner);
  Parvel::Layout::ILayoutInstanceObject* instance = layoutScheduler->GetOwnerInstance();
  Parvel::Layout::ILayoutUnitInfo* unit = ActorUnitOf(instance);
  if (unit != nullptr) Actor::BindLayoutActors(scheduler->GetActorContainer(), unit);
}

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
