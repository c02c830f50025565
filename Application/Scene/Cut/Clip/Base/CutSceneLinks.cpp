#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"

#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Fw/SceneObject/World.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using YORB::Ulka::Engine::Fw::SceneObject::IWorld;

IWorld* EngineWorldOf(const Sch::Scheduler* scheduler) {
  const Sch::SchedulerParameter* parameter =
      scheduler != nullptr ? scheduler->GetSchedulerParameter() : nullptr;
  return parameter != nullptr ? parameter->GetWorld() : nullptr;
}

IWorld* EngineWorldOf(const Sch::IClip* clip) {
  return clip != nullptr ? EngineWorldOf(clip->GetScheduler()) : nullptr;
}

ICutSceneWorld* CutSceneWorldOf(IWorld* world) {
  return dynamic_cast<ICutSceneWorld*>(world);
}

ICutSceneWorld* CutSceneWorldOf(const Sch::Scheduler* scheduler) {
  return CutSceneWorldOf(EngineWorldOf(scheduler));
}

ICutSceneWorld* CutSceneWorldOf(const Sch::IClip* clip) {
  return CutSceneWorldOf(EngineWorldOf(clip));
}

Interfaces::ICameraActor* CameraActorOf(const Sch::IClip* clip) {
  ICutSceneWorld* world = CutSceneWorldOf(clip);
  return world != nullptr ? world->GetCameraActor() : nullptr;
}

Interfaces::IMapLayoutActor* MapLayoutActorOf(const Sch::IClip* clip) {
  ICutSceneWorld* world = CutSceneWorldOf(clip);
  return world != nullptr ? world->GetMapLayoutActor() : nullptr;
}

ICutManagerServices* CutManagerOf(const Sch::IClip* clip) {
  ICutSceneWorld* world = CutSceneWorldOf(clip);
  return world != nullptr ? world->GetCutManagerServices() : nullptr;
}

}  // namespace Application::Scene::Cut::Clip
