#include "Application/Scene/Actor/Map/Kinds/TalmereTimeLineProperty.h"

#include <utility>

namespace Application::Scene::Actor::Map::Kinds {

ScheduleFrame ReadScheduleFrame(const IKindWeather* weather) {
  ScheduleFrame frame;
  if (weather == nullptr) return frame;
  frame.valid = true;
  frame.weatherCode = weather->GetWeatherCode();
  frame.halfHour = HalfHourOf(weather->GetLightingSeconds());
  return frame;
}

TalmereTimeLineInstanceObjectProperty::TalmereTimeLineInstanceObjectProperty(
    IKindTimeLineManipulator* manipulator, ScheduleTable schedule, std::string unitTreeName,
    std::uint32_t memberId)
    : manipulator_(manipulator),
      schedule_(schedule),
      unitTreeName_(std::move(unitTreeName)),
      memberId_(memberId) {}

bool TalmereTimeLineInstanceObjectProperty::Register(IKindMaterialTimeLines* materials,
                                                     IKindRegionTimeLines* regionTimeLines) {
  if (manipulator_ == nullptr) return false;
  if (materials != nullptr) materials->RegisterTimeline(manipulator_);
  bound_ = 1;
  running_ = 0;
  LinkWithRegionTimeLine(regionTimeLines);
  return true;
}

void TalmereTimeLineInstanceObjectProperty::Unregister(IKindMaterialTimeLines* materials) {
  if (manipulator_ == nullptr) return;
  bound_ = 0;
  running_ = 0;
  if (materials != nullptr) materials->UnregisterTimeline(manipulator_);
}

void TalmereTimeLineInstanceObjectProperty::UpdateGlobalTime(const TimeLineFrameContext& context) {
  LinkWithRegionTimeLine(context.regionTimeLines);
  if (manipulator_ != nullptr) manipulator_->Update();
  if (bound_ == 1) {
    CollectActors();
    ApplySchedule(context.schedule);
  }
}

void TalmereTimeLineInstanceObjectProperty::LinkWithRegionTimeLine(IKindRegionTimeLines* regionTimeLines) {
  if (manipulator_ == nullptr || manipulator_->GetLeader() != nullptr ||
      manipulator_->GetFollower() != nullptr) {
    return;
  }
  if (unitTreeName_.empty() || regionTimeLines == nullptr) return;
  IKindTimeLineManipulator* partner = regionTimeLines->FindRegionPartner(unitTreeName_.c_str(), memberId_);
  if (partner == nullptr || partner == manipulator_) return;
  if (partner->GetSchedulerState() == kSchedulerPlaying) {
    partner->SetFollower(manipulator_);
    manipulator_->SetLeader(partner);
  } else if (manipulator_->GetSchedulerState() == kSchedulerPlaying) {
    manipulator_->SetFollower(partner);
    partner->SetLeader(manipulator_);
  }
}

void TalmereTimeLineInstanceObjectProperty::CollectActors() {
  collected_.clear();
  if (manipulator_ == nullptr) {
    running_ = 0;
    return;
  }
  manipulator_->CollectDrivenProperties(collected_);
}

bool TalmereTimeLineInstanceObjectProperty::ResumeTimeLine() {
  if (manipulator_ == nullptr) return false;
  manipulator_->Stop();
  manipulator_->RequestStart();
  return true;
}

bool TalmereTimeLineInstanceObjectProperty::StopTimeLine() {
  if (manipulator_ == nullptr) return false;
  bool ok = true;
  for (IKindScheduledProperty* property : collected_) {
    const std::uint32_t type = property->GetType();
    if (type <= Kinds::ScheduledType::kBGPartsLast) {
      manipulator_->Stop();
    } else if (type == Kinds::ScheduledType::kSoundEmitter) {
      property->SetOwnerVisible(false);
      property->StopSound(kScheduleSoundFadeMilliseconds);
    } else if (type == Kinds::ScheduledType::kEffect) {
      property->SetOwnerVisible(false);
      IKindEffectObject* effect = property->GetEffectObject();
      if (effect == nullptr) {
        ok = false;
        continue;
      }
      effect->SetStopTicks(kScheduleEffectStopTicks);
      effect->SetStopMode(kScheduleEffectStopMode);
      effect->RequestStop(kScheduleEffectStopRequest);
    }
  }
  return ok;
}

bool TalmereTimeLineBaseObject::OnInstanceBound(IKindTimeLineInstance& instance,
                                                IKindMaterialTimeLines* materials,
                                                IKindRegionTimeLines* regionTimeLines) {
  if (!instance.GetInitTypeSpecOnResBound()) return false;
  (void)instance.BuildInstance();
  TalmereTimeLineInstanceObjectProperty* property = instance.GetProperty();
  if (property == nullptr || !property->HasManipulator()) {
    instance.SetSpareFlag(false);
    return false;
  }
  return property->Register(materials, regionTimeLines);
}

void TalmereTimeLineBaseObject::OnInstanceReleased(IKindTimeLineInstance& instance,
                                                   IKindMaterialTimeLines* materials) {
  if (!instance.GetInitTypeSpecOnResBound()) return;
  TalmereTimeLineInstanceObjectProperty* property = instance.GetProperty();
  if (property != nullptr && property->HasManipulator()) property->Unregister(materials);
}

}  // namespace Application::Scene::Actor::Map::Kinds
