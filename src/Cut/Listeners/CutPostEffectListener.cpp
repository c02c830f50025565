#include "src/Cut/Listeners/CutPostEffectListener.h"

#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Fw/Graphics/CrossFadeManager.h"
#include "src/Fw/Graphics/PlaneFadeManager.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

namespace {
using Fw::Framework::Graphics::CrossFadeManager;
using Fw::Framework::Graphics::PlaneFadeManager;

bool IsEmpty(const char* text) {
  return text == nullptr || text[0] == '\0';
}

Fw::SceneObject::IActorContainer* ActorsOf(const IClip* clip) {
  Scheduler::Scheduler* scheduler = clip != nullptr ? clip->GetScheduler() : nullptr;
  const Scheduler::SchedulerParameter* parameter =
      scheduler != nullptr ? scheduler->GetSchedulerParameter() : nullptr;
  Fw::SceneObject::IWorld* world = parameter != nullptr ? parameter->GetWorld() : nullptr;
  return world != nullptr ? world->GetActorContainer() : nullptr;
}
}  // namespace

struct CutPostEffectListener::Block : public Memory::Object {
  PostEffectParameter values;
};

CutPostEffectListener::CutPostEffectListener(IPostEffectServices* services) : services_(services) {
  holder_ = new (kCategory) Block();
  block_ = holder_ != nullptr ? &holder_->values : nullptr;
}

CutPostEffectListener::~CutPostEffectListener() {
  delete holder_;
}

void CutPostEffectListener::SetScreenFade(IClip*, IScheduleActor*, const Math::Vector& colour) {
  if (PlaneFadeManager* fades = PlaneFadeManager::Instance()) fades->SetColour(colour);
}

bool CutPostEffectListener::StartCrossFade(IClip*, IScheduleActor*, void*, const char* source,
                                           std::int32_t ticks) {
  CrossFadeManager* fades = CrossFadeManager::Instance();
  if (fades == nullptr) return false;
  if (source != nullptr)
    fades->StartCrossFade(source, ticks, kCrossFadeTarget);
  else
    fades->StartCrossFade(ticks, kCrossFadeTarget);
  return true;
}

bool CutPostEffectListener::StartCrossFadeFromObject(IClip* clip, IScheduleActor* actor, void* object,
                                                     std::int32_t value, std::int32_t ticks) {
  if (object == nullptr) return false;
  ICrossFadeSource* source = services_ != nullptr ? services_->GetCrossFadeSource(object) : nullptr;
  const char* name = nullptr;
  if (source != nullptr) {
    source->SetValue(value);
    name = source->GetName();
  }
  if (!IsEmpty(name)) return StartCrossFade(clip, actor, object, name, ticks);
  return StartCrossFade(clip, actor, object, nullptr, ticks);
}

bool CutPostEffectListener::StartCrossFadeUnnamed(IClip* clip, IScheduleActor* actor, void* view,
                                                  std::int32_t ticks) {
  return StartCrossFade(clip, actor, view, nullptr, ticks);
}

std::intptr_t CutPostEffectListener::GetScreenValue(IClip*, std::intptr_t value, std::int32_t key) {
  return services_ != nullptr ? services_->GetScreenValue(value, key) : 0;
}

void CutPostEffectListener::SetParameterBlock(const PostEffectParameter& block, bool apply) {
  if (block_ == nullptr) return;
  *block_ = block;
  if (apply) ApplyParameters(kAllGroups, true);
}

bool CutPostEffectListener::ApplyParameters(std::uint32_t mask, bool) {
  if (block_ == nullptr) return false;
  block_->Apply(mask);
  return true;
}

void CutPostEffectListener::SetEnvironment(IClip*, const EnvironmentRecord& record, std::uint8_t flag) {
  if (block_ == nullptr) return;
  block_->lightEnvironment = record;
  ApplyParameters(kEnvironmentBit, flag != 0);
  // The renderer's one draw-environment switch; the application hears of it too.
  Dw::Renderer::DrawEnv::SetFogSwitch(flag == 0);
  if (services_ != nullptr) services_->SetDrawEnvSwitch(flag == 0);
}

void CutPostEffectListener::SetViewFlag(IClip*, void* view, std::uint8_t flag) {
  if (services_ != nullptr && view != nullptr) services_->SetViewFlag(view, flag);
}

bool CutPostEffectListener::SetIndividualShadow(IScheduleActor* actor, std::int32_t channel, std::uint8_t on,
                                                float value) {
  Fw::SceneObject::Actor* object =
      actor != nullptr && actor->HasSceneObject() ? actor->GetSceneObject() : nullptr;
  Fw::SceneObject::ModelObject* model = object != nullptr ? object->GetModelObject() : nullptr;
  if (model == nullptr) return false;
  model->GetFadeChannels().Set(channel, on != 0 ? value : kShadowOff);
  return true;
}

std::int32_t CutPostEffectListener::ResetIndividualShadows(IClip* clip) {
  return ResetCharacterShadows(ActorsOf(clip));
}

std::int32_t CutPostEffectListener::ResetCharacterShadows(Fw::SceneObject::IActorContainer* actors) {
  if (actors == nullptr) return 0;
  std::int32_t reset = 0;
  const std::int32_t count = actors->GetActorCount();
  for (std::int32_t i = 0; i < count; ++i) {
    Fw::SceneObject::Actor* object = actors->GetActor(i);
    if (object == nullptr || object->GetKind() != kCharacterKind) continue;
    Fw::SceneObject::ModelObject* model = object->GetModelObject();
    if (model == nullptr) continue;
    model->GetFadeChannels().Reset();
    ++reset;
  }
  return reset;
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
