#include "Application/Scene/Cut/Clip/Direction/DirectionClipSupport.h"

#include <cstring>

#include "src/Cut/Scheduler/ProxyActor.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

ICutDirectionScene* DirectionSceneOf(const Sch::Scheduler* scheduler) {
  return dynamic_cast<ICutDirectionScene*>(CutSceneWorldOf(scheduler));
}

ICutDirection* CutDirectionOf(const Sch::Scheduler* scheduler) {
  ICutDirectionScene* scene = DirectionSceneOf(scheduler);
  return scene != nullptr ? scene->GetCutDirection() : nullptr;
}

bool HasPendingRequest(const Sch::Scheduler* scheduler) {
  return scheduler != nullptr &&
         (scheduler->IsSkipping() || scheduler->GetRequest() == Sch::ScheduleRequest::kStop);
}

bool IsCutProxy(Sch::Scheduler* scheduler, Sch::IScheduleActor* actor) {
  if (scheduler == nullptr || actor == nullptr) return false;
  const std::int32_t kind = scheduler->FindActorKind(Sch::Scheduler::kProxyActorName);
  return kind >= 0 && actor->GetKindIndex() == kind;
}

Sch::IScheduleActor* FindProxyByName(Sch::Scheduler* scheduler, const std::string& key) {
  if (scheduler == nullptr) return nullptr;
  const std::int32_t kind = scheduler->FindActorKind(Sch::Scheduler::kProxyActorName);
  if (kind < 0) return nullptr;
  for (std::uint32_t i = 0; i < scheduler->GetActorCount(); ++i) {
    Sch::IScheduleActor* actor = scheduler->GetActor(i);
    if (actor == nullptr || actor->GetKindIndex() != kind) continue;
    const auto* proxy = dynamic_cast<const Sch::IProxyActor*>(actor);
    if (proxy == nullptr) continue;
    const char* name = proxy->GetProxyName();
    const std::string text =
        name != nullptr && name[0] != '\0' ? std::string(name) : std::to_string(proxy->GetProxyId());
    if (text == key) return actor;
  }
  return nullptr;
}

}  // namespace Application::Scene::Cut::Clip
