#include "Application/Scene/Cut/Clip/Character/CharacterClipSupport.h"

#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Fw/SceneObject/World.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

const char* CutStringOf(const Sch::ClipParameter& parameter, std::int32_t index) {
  const Sch::CutSceneResourceData* cut =
      parameter.scheduler != nullptr ? parameter.scheduler->GetCutData() : nullptr;
  return cut != nullptr ? cut->GetString(index) : nullptr;
}

IActorCutListener* ActorCutListenerOf(YORB::Ulka::Engine::Fw::SceneObject::Actor* object) {
  auto* actor = dynamic_cast<IDirectionActor*>(object);
  return actor != nullptr ? dynamic_cast<IActorCutListener*>(actor->GetActorClipListener()) : nullptr;
}

bool HasActorWorld(const Sch::ClipParameter& parameter) {
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* world = EngineWorldOf(parameter.scheduler);
  return world != nullptr && (world->GetActorContainer() != nullptr || CutSceneWorldOf(world) != nullptr);
}

ICutResultControl* ResultControlOf(const Sch::ClipParameter& parameter) {
  auto* scene = dynamic_cast<ICutResultScene*>(EngineWorldOf(parameter.scheduler));
  return scene != nullptr ? scene->GetCutResultControl() : nullptr;
}

IActionScheduleScene* ScheduleSceneOf(const Sch::ClipParameter& parameter) {
  return dynamic_cast<IActionScheduleScene*>(EngineWorldOf(parameter.scheduler));
}

}  // namespace Application::Scene::Cut::Clip
