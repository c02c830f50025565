#include "src/Cut/Plugins/Light/LightAddClip.h"

#include <cstdio>

#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Light/CutLightCounters.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {
constexpr std::size_t kEndTime = 16;
constexpr std::size_t kKind = 20;
constexpr std::size_t kLightNumber = 24;
constexpr std::size_t kFlags = 26;
constexpr std::size_t kAttachActor = 27;
constexpr std::size_t kClipPosition = 12;
constexpr const char* kMotionName = "mtb";
// Light-environment modes of attach kinds 0, 1 and 2.
constexpr std::int32_t kGroupModes[3] = {0, 2, 1};
constexpr std::int32_t kModelKind = 3;
}  // namespace

std::int32_t LightAddClip::GetEndFrame() const {
  return RecordView(*this).I32(kEndTime);
}
std::int32_t LightAddClip::Kind() const {
  return RecordView(*this).I32(kKind);
}
bool LightAddClip::Counted() const {
  return (RecordView(*this).U8(kFlags) & kNotCounted) == 0;
}

LightEnv* LightAddClip::CurrentLightEnv(const ClipParameter& parameter) {
  ICutDrawEnvListener* drawEnv = DrawEnvListenerOf(*this);
  if (drawEnv == nullptr || parameter.scheduler == nullptr) return nullptr;
  DrawEnv* current = drawEnv->GetCurrentDrawEnv(this, parameter.scheduler->GetResourceReference());
  return drawEnv->GetLightEnv(this, current);
}

void LightAddClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  Release();
  const RecordView record(*this);
  const std::int64_t number = record.U16(kLightNumber);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  ICutLightListener* lights = LightListenerOf(*this);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (lights == nullptr || character == nullptr || parameter.scheduler == nullptr) {
    SetFinishRequest(true);
    return;
  }
  Scheduler::ResourceReference* reference = parameter.scheduler->GetResourceReference();
  CutTableEntry light;
  if (light.Find(parameter.scheduler, CutTableEntry::Table::kLights, 2 * number)) {
    lightPart_.Take(parameter.scheduler, light.data, light.size);
    lightNode_ = Dw::SceneGraph::Held<ResourceNode>(lights->CreateLightResource(
        this, actor, reference, light.name, lightPart_.Get(), static_cast<std::int32_t>(light.size),
        reference != nullptr ? reference->GetResourceNode() : nullptr));
  }
  animation_.Open(parameter.scheduler, 2 * number + 1, CutTableEntry::Table::kLights,
                  Dw::Animation::kTypeAnimation, kMotionName);

  char name[32];
  std::snprintf(name, sizeof(name), "LightAddClip%d", static_cast<int>(record.I16(kClipPosition)));
  light_ = lights->CreateLight(this, actor, name, lightNode_.Get());
  lights->EnableLight(this, actor, light_, false);
  lightIndex_ = lights->AddLightMotion(this, actor, light_, animation_.GetNode(),
                                       (record.U8(kFlags) & kMotionFlag) != 0 ? 1 : 0);
  const Math::Vector one{1.0f, 1.0f, 1.0f, 1.0f};
  lights->SetLightTransform(this, light_, parameter.scheduler->GetRootPosition(),
                            parameter.scheduler->GetRootRotation(), one);
  lights->SetLightMotionValue(this, light_, lightIndex_, 0.0f);
  lights->SetLightMotionFrame(this, light_, lightIndex_, 0.0f);
  RenderLightList* render = lights->GetRenderLight(this, actor, light_);
  if (render == nullptr) {
    SetFinishRequest(true);
    return;
  }
  lights->PlayLightMotion(this, light_, lightIndex_, 0);
  if (lightIndex_ != -1 && Counted()) {
    CutLightCounters::RaiseAll();
    SwitchEnvironmentLightSet(LightSetSwitch::kSuppress);
    counted_ = true;
  }
  const std::int32_t kind = Kind();
  if (kind >= 0 && kind < kModelKind) {
    if (ICutLightEnvListener* lightEnv = LightEnvListenerOf(*this))
      lightEnv->AddLightsToGroup(this, CurrentLightEnv(parameter), kLightGroup, render, kGroupModes[kind]);
  } else if (kind == kModelKind && record.U8(kAttachActor) != kNoAttachActor) {
    character->AddModelLights(this, parameter.GetActor(record.U8(kAttachActor)), render);
  }
}

void LightAddClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  SetHoldMode(static_cast<std::int32_t>(parameter.scheduler != nullptr && parameter.scheduler->IsHolding()
                                            ? Scheduler::HoldMode::kRunPastEnd
                                            : Scheduler::HoldMode::kNormal));
  ICutLightListener* lights = LightListenerOf(*this);
  if (lights == nullptr || CharacterListenerOf(*this) == nullptr || lightIndex_ == -1) return;
  lights->SetLightMotionFrame(
      this, light_, lightIndex_,
      static_cast<float>(GetLocalTime()) / static_cast<float>(TicksPerFrame(parameter)));
}

void LightAddClip::OnExit(const ClipParameter& parameter) {
  BaseClipImpl::OnExit(parameter);
  // Only what this entry counted is taken back, so an entry that ended
  // early (no render light) leaves the counters as they were.
  if (counted_) {
    CutLightCounters::LowerAll();
    SwitchEnvironmentLightSet(LightSetSwitch::kRestore);
    counted_ = false;
  }
  ICutLightListener* lights = LightListenerOf(*this);
  if (lights == nullptr) return;
  if (lightIndex_ >= 0) lights->StopLightMotion(this, light_, lightIndex_);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  RenderLightList* render = lights->GetRenderLight(this, actor, light_);
  if (render == nullptr) return;
  const std::int32_t kind = Kind();
  const RecordView record(*this);
  if (kind >= 0 && kind < kModelKind) {
    if (ICutLightEnvListener* lightEnv = LightEnvListenerOf(*this))
      lightEnv->RemoveLightsFromGroup(this, CurrentLightEnv(parameter), kLightGroup, render,
                                      kGroupModes[kind]);
  } else if (kind == kModelKind && record.U8(kAttachActor) != kNoAttachActor) {
    if (ICutCharacterListener* character = CharacterListenerOf(*this))
      character->RemoveModelLights(this, parameter.GetActor(record.U8(kAttachActor)), render);
  }
}

void LightAddClip::OnFinish(const ClipParameter& parameter) {
  BaseClipImpl::OnFinish(parameter);
  ICutLightListener* lights = LightListenerOf(*this);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  if (lights != nullptr) {
    if (lightIndex_ >= 0) lights->RemoveLightMotion(this, actor, light_, lightIndex_);
    if (light_ != nullptr) lights->DeleteLight(this, actor, light_);
  }
  Release();
}

void LightAddClip::Release() {
  // The nodes leave the resource tree and lose the one reference this clip
  // took; whoever else holds them keeps them.
  if (ResourceNode* node = animation_.GetNode()) node->Detach();
  if (ResourceNode* node = lightNode_.Get()) node->Detach();
  animation_.Close();
  lightNode_.Reset();
  lightPart_.Release();
  lightIndex_ = -1;
  light_ = nullptr;
  counted_ = false;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
