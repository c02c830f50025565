#include "Application/Scene/Cut/Listeners/TalmereCutLightListener.h"

#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Interfaces/ILightActor.h"
#include "src/Fw/SceneObject/Actor.h"

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

namespace Math = YORB::Ulka::Engine::Math;

namespace Application::Scene::Cut::Listeners {

using Clip::CutManagerOf;

Plugins::SceneObject* TalmereCutLightListener::CreateLight(Plugins::IClip* clip, Plugins::IScheduleActor*,
                                                           const char* name,
                                                           Plugins::ResourceNode* resource) {
  Clip::ICutManagerServices* cutManager = CutManagerOf(clip);
  if (cutManager == nullptr || name == nullptr) return nullptr;
  Plugins::SceneObject* light = cutManager->CreateCutLight(name);
  if (auto* lightActor = dynamic_cast<Interfaces::ILightActor*>(light)) lightActor->BindModel(resource);
  return light;
}

bool TalmereCutLightListener::DeleteLight(Plugins::IClip* clip, Plugins::IScheduleActor*,
                                          Plugins::SceneObject* light) {
  Clip::ICutManagerServices* cutManager = CutManagerOf(clip);
  if (cutManager == nullptr || light == nullptr) return false;
  cutManager->QueueRelease(light->GetName());
  return true;
}

Plugins::RenderLightList* TalmereCutLightListener::GetRenderLight(Plugins::IClip* clip,
                                                                  Plugins::IScheduleActor* actor,
                                                                  Plugins::SceneObject* light) {
  if (CutManagerOf(clip) == nullptr) return nullptr;
  return CutLightListener::GetRenderLight(clip, actor, light);
}

void TalmereCutLightListener::RemoveLightMotion(Plugins::IClip* clip, Plugins::IScheduleActor* actor,
                                                Plugins::SceneObject* light, std::int32_t motion) {
  if (CutManagerOf(clip) != nullptr) CutLightListener::RemoveLightMotion(clip, actor, light, motion);
}

void TalmereCutLightListener::StopLightMotion(Plugins::IClip* clip, Plugins::SceneObject* light,
                                              std::int32_t motion) {
  if (CutManagerOf(clip) != nullptr) CutLightListener::StopLightMotion(clip, light, motion);
}

void TalmereCutLightListener::SetLightTransform(Plugins::IClip* clip, Plugins::SceneObject* light,
                                                const Math::Vector& translation, const Math::Vector& rotation,
                                                const Math::Vector& scale) {
  if (light == nullptr) return;
  CutLightListener::SetLightTransform(clip, light, translation, rotation, scale);
  if (auto* lightActor = dynamic_cast<Interfaces::ILightActor*>(light)) {
    lightActor->SetPosition(translation);
    lightActor->SetRotation(rotation);
    lightActor->SetScale(scale);
  }
}

}  // namespace Application::Scene::Cut::Listeners
