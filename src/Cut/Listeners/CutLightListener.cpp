#include "src/Cut/Listeners/CutLightListener.h"

#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

namespace {
namespace ISO = ::YORB::Ulka::Engine::Common::ISceneObject;

Fw::SceneObject::IActorContainer* SceneOf(IClip* clip) {
  Scheduler::Scheduler* scheduler = clip != nullptr ? clip->GetScheduler() : nullptr;
  Scheduler::SchedulerParameter* parameter =
      scheduler != nullptr ? scheduler->GetSchedulerParameter() : nullptr;
  Fw::SceneObject::IWorld* world = parameter != nullptr ? parameter->GetWorld() : nullptr;
  return world != nullptr ? world->GetActorContainer() : nullptr;
}
Fw::SceneObject::ModelObject* ModelOf(SceneObject* light) {
  return light != nullptr ? light->GetModelObject() : nullptr;
}
ISO::IMotionController* MotionsOf(SceneObject* light) {
  Fw::SceneObject::ModelObject* model = ModelOf(light);
  return model != nullptr ? model->GetMotionController() : nullptr;
}
ISO::IMotionLayerController* MotionOf(SceneObject* light, std::int32_t motion) {
  ISO::IMotionController* motions = MotionsOf(light);
  return motions != nullptr && motion >= 0 ? motions->GetMotion(motion) : nullptr;
}
}  // namespace

ResourceNode* CutLightListener::CreateLightResource(IClip*, IScheduleActor*, ResourceReference* reference,
                                                    const char* name, Memory::Alternative::IHandle* lightData,
                                                    std::int32_t value, ResourceNode* cutNode) {
  if (reference == nullptr || services_ == nullptr || name == nullptr) return nullptr;
  return services_->CreateLightResource(Dw::SceneGraph::Resource::ResourceUid::FromText(name), name,
                                        lightData, value, cutNode);
}

SceneObject* CutLightListener::CreateLight(IClip* clip, IScheduleActor*, const char* name,
                                           ResourceNode* resource) {
  Fw::SceneObject::IActorContainer* scene = SceneOf(clip);
  if (scene == nullptr || name == nullptr) return nullptr;
  SceneObject* light = scene->CreateActor(name, kLightKind);
  if (light != nullptr && resource != nullptr) light->CreateModelFromResource(resource, 0, false);
  return light;
}

bool CutLightListener::DeleteLight(IClip* clip, IScheduleActor*, SceneObject* light) {
  Fw::SceneObject::IActorContainer* scene = SceneOf(clip);
  if (scene == nullptr || light == nullptr) return false;
  scene->DestroyActor(light);
  return true;
}

bool CutLightListener::EnableLight(IClip*, IScheduleActor*, SceneObject* light, bool enable) {
  return light != nullptr && services_ != nullptr && services_->EnableLight(light, enable);
}

Plugins::RenderLightList* CutLightListener::GetRenderLight(IClip*, IScheduleActor*, SceneObject* light) {
  return light != nullptr && services_ != nullptr ? services_->GetRenderLight(light) : nullptr;
}

std::int32_t CutLightListener::AddLightMotion(IClip*, IScheduleActor*, SceneObject* light,
                                              ResourceNode* motion, std::int32_t value) {
  if (light == nullptr) return 0;
  ISO::IMotionController* motions = MotionsOf(light);
  if (motions == nullptr || motion == nullptr) return kNoMotion;
  const std::int32_t index = motions->CreateMotion(motion);
  if (index < 0) return kNoMotion;
  // The value is the motion's loop switch.
  if (ISO::IMotionLayerController* layers = motions->GetMotion(index)) layers->SetLoop(value != 0);
  return index;
}

void CutLightListener::RemoveLightMotion(IClip*, IScheduleActor*, SceneObject* light, std::int32_t motion) {
  ISO::IMotionController* motions = MotionsOf(light);
  if (motions != nullptr && motion >= 0) motions->DestroyMotion(motion);
}

void CutLightListener::SetLightMotionFrame(IClip*, SceneObject* light, std::int32_t motion, float frame) {
  if (ISO::IMotionLayerController* layers = MotionOf(light, motion)) layers->SetFrame(frame);
}

void CutLightListener::SetLightMotionValue(IClip*, SceneObject* light, std::int32_t motion, float value) {
  if (ISO::IMotionLayerController* layers = MotionOf(light, motion)) layers->SetLayerSpeed(value);
}

void CutLightListener::PlayLightMotion(IClip*, SceneObject* light, std::int32_t motion, std::int32_t value) {
  ISO::IMotionController* motions = MotionsOf(light);
  if (motions != nullptr && motion >= 0) motions->PlayMotion(motion, static_cast<std::uint8_t>(value));
}

void CutLightListener::StopLightMotion(IClip*, SceneObject* light, std::int32_t motion) {
  ISO::IMotionController* motions = MotionsOf(light);
  if (motions != nullptr && motion >= 0) motions->StopMotion(motion);
}

void CutLightListener::SetLightTransform(IClip*, SceneObject* light, const Math::Vector& translation,
                                         const Math::Vector& rotation, const Math::Vector& scale) {
  Fw::SceneObject::ModelObject* model = ModelOf(light);
  if (model == nullptr) return;
  model->SetPosition(translation);
  model->SetRotation(rotation);
  model->SetScale(scale);
}

void* CutLightListener::GetLightAnimation(IClip*, IScheduleActor*, SceneObject* light) {
  return MotionsOf(light);
}

void* CutLightListener::GetLightMotion(IClip*, IScheduleActor*, SceneObject* light, std::int32_t motion) {
  return MotionOf(light, motion);
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
