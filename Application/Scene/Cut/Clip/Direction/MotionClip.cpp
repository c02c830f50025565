#include "Application/Scene/Cut/Clip/Direction/MotionClip.h"

#include "src/Cut/Scheduler/ResourceReference.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

constexpr std::size_t kMotionResource = 16, kPlayFlags = 20, kLoopSetting = 21, kMotionEnd = 24,
                      kBlendIn = 28, kBlendOut = 32, kSpeed = 36;
constexpr std::size_t kResourceNameSize = 16;

}  // namespace

std::int32_t TalmereMotionClip::GetMotionResource() const {
  return Field<std::int32_t>(kMotionResource);
}

std::int32_t TalmereMotionClip::GetEndFrame() const {
  return Field<std::int32_t>(kMotionEnd);
}

MotionPlayRecord TalmereMotionClip::BuildPlayRecord(std::int32_t localTicks) const {
  const auto flags = Field<std::uint8_t>(kPlayFlags);
  const auto loopSetting = Field<std::int8_t>(kLoopSetting);
  MotionPlayRecord record;
  record.speed = static_cast<float>(Field<std::uint16_t>(kSpeed)) / static_cast<float>(kSpeedScale);
  record.startOffset = static_cast<float>(localTicks) / static_cast<float>(kTicksPerRecordFrame);
  // Whole frames, truncated toward zero.
  record.blendIn = static_cast<std::int16_t>(Field<std::int32_t>(kBlendIn) / kTicksPerRecordFrame);
  record.blendOut = static_cast<std::int16_t>(Field<std::int32_t>(kBlendOut) / kTicksPerRecordFrame);
  record.loop = loopSetting == kEndless ? -1 : loopSetting - 1;
  record.immediate = (flags & kImmediate) ? 1 : 0;
  record.flagB = (flags & kFlagB) ? 1 : 0;
  if (flags & kImmediate) {
    record.blendIn = 0;
    record.blendOut = 0;
    record.loop = (flags & kImmediateEndless) ? -1 : 0;
  } else if (record.loop != 0) {
    record.blendOut = 0;
  }
  return record;
}

void TalmereMotionClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  handle_ = 0;
  const std::int32_t resource = GetMotionResource();
  if (resource < 0) {
    SetFinishRequest(true);
    SetHoldMode(kWaitNone);
    return;
  }
  IMotionCharacter* character = Motion(parameter);
  if (character == nullptr) {
    SetHoldMode(kWaitNone);
    return;
  }
  char name[kResourceNameSize] = {};
  Sch::ResourceReference* reference =
      parameter.scheduler != nullptr ? parameter.scheduler->GetResourceReference() : nullptr;
  if (const std::uint8_t* stored = reference != nullptr ? reference->GetName(resource) : nullptr) {
    for (std::size_t i = 0; i + 1 < kResourceNameSize && stored[i] != 0; ++i)
      name[i] = static_cast<char>(stored[i]);
  }
  const MotionPlayRecord record = BuildPlayRecord(GetLocalTime());
  if (record.loop == -1 && !record.immediate) SetHoldMode(kWaitRunOn);
  handle_ = character->PlayMotion(name, record);
}

void TalmereMotionClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (GetMotionResource() < 0) {
    SetFinishRequest(true);
    return;
  }
  IMotionCharacter* character = Motion(parameter);
  if (character != nullptr && GetFinishRequest()) {
    character->StopMotion(handle_, true);
    SetHoldMode(kWaitNone);
  }
}

void TalmereMotionClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (IMotionCharacter* character = Motion(parameter)) character->StopMotion(handle_, false);
}

}  // namespace Application::Scene::Cut::Clip
