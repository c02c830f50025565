#include "Application/Scene/Cut/Listeners/TalmereCutResourceListener.h"

#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace Application::Scene::Cut::Listeners {

std::intptr_t TalmereCutResourceListener::Request(Sch::IClip* clip, Sch::IScheduleActor* actor,
                                                  Sch::ResourceReference* request, std::intptr_t handle,
                                                  std::intptr_t result) {
  if (request == nullptr || services_ == nullptr) return 0;
  Plugins::SceneObject* object =
      actor != nullptr && actor->HasSceneObject() ? actor->GetSceneObject() : nullptr;
  if (object != nullptr) {
    Sch::Scheduler* scheduler = clip != nullptr ? clip->GetScheduler() : nullptr;
    if (Register::FindScheduleParameter<Vfx::VfxTalmereParameter>(scheduler) != nullptr) {
      if (std::intptr_t found = services_->FindReferenceOfType(object, result, handle)) return found;
      if (std::intptr_t found = services_->RegisterInGraph(request, handle, result)) return found;
      if (std::intptr_t found = services_->RequestFromGraph(request, handle, result)) return found;
    } else if (std::intptr_t found = services_->RequestReference(object, result, handle)) {
      return found;
    }
  }
  return services_->RequestDefault(request, handle, result);
}

void TalmereCutResourceListener::RequestResource(Sch::IClip* clip, Sch::IScheduleActor* actor,
                                                 Sch::ResourceReference* reference, std::intptr_t a,
                                                 std::intptr_t b, std::intptr_t, std::intptr_t) {
  Request(clip, actor, reference, a, b);
}

}  // namespace Application::Scene::Cut::Listeners
