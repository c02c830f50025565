#include "Application/Scene/Cut/Clip/Layout/LayEffectSoundClips.h"

#include <cstring>

#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace Application::Scene::Cut::Clip {

namespace LayoutApi = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

// The clip's layout instance of `kind` (its base object's type); null otherwise.
LayoutInstance* InstanceOfKind(const Sch::ClipParameter& parameter, const Sch::ClipBase& clip,
                               std::int32_t kind) {
  LayoutInstance* instance = LayoutObjectOf(parameter.GetActor(clip.GetActorIndex()));
  return BaseTypeOf(instance) == kind ? instance : nullptr;
}

}  // namespace

// Effects --------------------------------------------------------------------------------

std::int32_t LayVFXClip::GetEndFrame() const {
  return IsComplete() ? RecordField<std::int32_t>(data_, kEndOffset) : GetStartFrame();
}

void LayVFXClip::OnEnter(const Sch::ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (!IsComplete()) return;
  LayoutInstance* instance = InstanceOfKind(parameter, *this, LayoutKind::kVfx);
  if (instance == nullptr) return;
  instance->SetVisible(true);
  auto* property = PropertyAs<IVfxInstanceObjectProperty>(instance, LayoutKind::kVfx);
  if (property == nullptr) return;
  const std::int32_t start =
      Flag(kOffsetFlagOffset) ? FramesToTicks(RecordField<std::int32_t>(data_, kStartOffsetOffset)) : 0;
  ILayEffectManipulator* handle = nullptr;
  if (Flag(kNewInstanceOffset)) {
    handle = property->CreateEffect(start);
    if (handle == nullptr) return;
  } else {
    handle = property->GetEffect();
    if (handle == nullptr) return;
    handle->Start(start);
  }
  handle_ = handle;
  handle_->SetEffectSwitch(true);
  property->RefreshDrawEnv(false);
  if (Flag(kWaitFlagOffset)) SetHoldMode(static_cast<std::int32_t>(Sch::HoldMode::kRunPastEnd));
}

void LayVFXClip::OnIdle(const Sch::ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  if (!IsComplete() || !Flag(kWaitFlagOffset)) return;
  auto* property = PropertyAs<IVfxInstanceObjectProperty>(InstanceOfKind(parameter, *this, LayoutKind::kVfx),
                                                          LayoutKind::kVfx);
  ILayEffectManipulator* handle = property != nullptr ? property->GetEffect() : nullptr;
  if (handle != nullptr && handle->IsFinished())
    SetHoldMode(static_cast<std::int32_t>(Sch::HoldMode::kNormal));
}

void LayVFXClip::OnExit(const Sch::ClipParameter& parameter) {
  BaseClipImpl::OnExit(parameter);
  if (!IsComplete()) return;
  LayoutInstance* instance = InstanceOfKind(parameter, *this, LayoutKind::kVfx);
  if (instance == nullptr || Flag(kWaitFlagOffset) || Flag(kNewInstanceOffset)) return;
  instance->SetVisible(false);
  auto* property = PropertyAs<IVfxInstanceObjectProperty>(instance, LayoutKind::kVfx);
  if (ILayEffectManipulator* handle = property != nullptr ? property->GetEffect() : nullptr) handle->Stop();
}

// Sounds ---------------------------------------------------------------------------------

std::int32_t LaySEClip::GetEndFrame() const {
  return IsComplete() ? RecordField<std::int32_t>(data_, kEndOffset) : GetStartFrame();
}

void LaySEClip::OnEnter(const Sch::ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (!IsComplete()) return;
  LayoutInstance* instance = InstanceOfKind(parameter, *this, LayoutKind::kSE);
  if (instance == nullptr) return;
  instance->SetVisible(true);
  if (auto* sound = PropertyAs<ISEInstanceObjectProperty>(instance, LayoutKind::kSE)) {
    sound->Play(FramesToMilliseconds(RecordField<std::int16_t>(data_, kFadeInOffset)));
  }
}

void LaySEClip::OnExit(const Sch::ClipParameter& parameter) {
  BaseClipImpl::OnExit(parameter);
  if (!IsComplete() || data_[kKeepOffset] != 0) return;
  LayoutInstance* instance = InstanceOfKind(parameter, *this, LayoutKind::kSE);
  if (instance == nullptr) return;
  instance->SetVisible(false);
  if (auto* sound = PropertyAs<ISEInstanceObjectProperty>(instance, LayoutKind::kSE)) {
    sound->Stop(FramesToMilliseconds(RecordField<std::int32_t>(data_, kFadeOutOffset)));
  }
}

void LaySEFadeOutClip::OnEnter(const Sch::ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (GetRecordBytes() < sizeof(LAY_SE_FADE_OUT_CLIP_DATA)) return;
  LayoutInstance* instance = InstanceOfKind(parameter, *this, LayoutKind::kSE);
  if (instance == nullptr) return;
  instance->SetVisible(false);
  if (auto* sound = PropertyAs<ISEInstanceObjectProperty>(instance, LayoutKind::kSE)) {
    sound->Stop(FramesToMilliseconds(RecordField<std::int32_t>(data_, kFadeOutOffset)));
  }
}

// Environment sound ----------------------------------------------------------------------

LayTalmereEnvSoundClip::LayTalmereEnvSoundClip(const std::uint8_t* data, const Sch::ClipType* type)
    : BaseClipImpl(data, type) {
  if (!IsComplete()) return;
  char area[kAreaNameSize + 1];
  RecordText(data_, kAreaNameOffset, kAreaNameSize, area);
  areaName_ = area;
  areaId_ = data_[kAreaIdOffset];
  condition_ = data_[kConditionOffset];
  if (condition_ != kNoSecond) {
    char second[kSecondNameSize + 1];
    RecordText(data_, kSecondNameOffset, kSecondNameSize, second);
    secondName_ = second;
  }
}

std::int32_t LayTalmereEnvSoundClip::GetEndFrame() const {
  return IsComplete() ? RecordField<std::int32_t>(data_, kEndOffset) : GetStartFrame();
}

bool LayTalmereEnvSoundClip::Wanted(std::int32_t frame) const {
  if (frame < GetStartFrame() || frame >= GetEndFrame()) return false;
  const Sch::ClipParameter parameter{GetScheduler(), 0, 0};
  ILayoutClipMap* map = LayoutMapOf(parameter);
  IEnvironmentSoundClipTarget* manager = map != nullptr ? map->GetEnvironmentSoundManager() : nullptr;
  if (manager == nullptr) return false;
  const char* area = manager->GetAreaName();
  if (areaName_ != (area != nullptr ? area : "")) return false;
  if (manager->GetAreaId() != areaId_) return false;
  IWeatherClipServices* weather = WeatherServicesOf(parameter);
  LayoutManagerApi* current = weather != nullptr ? weather->GetCurrentWeatherLayout() : nullptr;
  const LayoutApi::ILayoutBaseObject* base = sound_->GetBaseObject();
  if (current == nullptr || base == nullptr || sound_->GetLayoutManager() != current) return false;
  const char* second = manager->GetSecondName();
  const std::string managerSecond = second != nullptr ? second : "";
  if (condition_ == kSecondEquals) return managerSecond == secondName_;
  if (condition_ == kSecondDiffers) return managerSecond != secondName_;
  return true;
}

void LayTalmereEnvSoundClip::SetLocalTime(std::int32_t time) {
  if (!IsComplete()) return;
  if (sound_ == nullptr) {
    // The actor index is a byte: never negative here.
    if (Sch::Scheduler* scheduler = GetScheduler()) {
      const Sch::ClipParameter parameter{scheduler, 0, 0};
      LayoutInstance* instance = LayoutObjectOf(parameter.GetActor(GetActorIndex()));
      if (BaseTypeOf(instance) == LayoutKind::kSE) sound_ = instance;
    }
  }
  if (sound_ == nullptr) return;
  wanted_ = Wanted(time);
  const Sch::ClipParameter parameter{GetScheduler(), 0, 0};
  ILayoutClipMap* map = LayoutMapOf(parameter);
  if (IEnvironmentSoundClipTarget* manager = map != nullptr ? map->GetEnvironmentSoundManager() : nullptr) {
    manager->ReportSound(sound_, wanted_);
  }
}

}  // namespace Application::Scene::Cut::Clip
