#include "src/Cut/Plugins/Flow/SyncClips.h"

#include "src/Common/Random.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Scheduler::CutData;
using Scheduler::ClipParameter;
using Scheduler::ClipState;
using Scheduler::HoldMode;

namespace {
bool IsDone(const Scheduler::ClipBase* clip) {
  const std::int32_t state = clip->GetState();
  return state == static_cast<std::int32_t>(ClipState::kExited) ||
         state == static_cast<std::int32_t>(ClipState::kFinished);
}
}  // namespace

std::uint16_t ClipSyncClip::GetWaitCount() const {
  const std::uint16_t count = CutData::U16(data_ + kCountOffset) & kCountMask;
  // The list must lie inside the record.
  const std::int16_t size = GetRecordSize();
  const std::size_t room =
      size > static_cast<std::int16_t>(kListOffset) ? (static_cast<std::size_t>(size) - kListOffset) / 2 : 0;
  return count <= room ? count : static_cast<std::uint16_t>(room);
}

bool ClipSyncClip::WaitsForAll() const {
  return (CutData::U16(data_ + kCountOffset) & kAllFlag) != 0;
}

const std::uint8_t* ClipSyncClip::GetRecordEnd() const {
  const std::size_t count = CutData::U16(data_ + kCountOffset) & kCountMask;
  return data_ + ((2 * count + 25) & ~std::size_t{3});
}

void ClipSyncClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  own_ = 0;
  SetHoldMode(static_cast<std::int32_t>(HoldMode::kHoldTimeline));
}

void ClipSyncClip::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (IsReleased(parameter)) SetHoldMode(static_cast<std::int32_t>(HoldMode::kNormal));
}

bool ClipSyncClip::IsReleased(const ClipParameter& parameter) const {
  const std::uint16_t count = GetWaitCount();
  Scheduler::Scheduler* scheduler = parameter.scheduler;
  if (WaitsForAll()) {
    for (std::uint16_t i = 0; i < count; ++i) {
      const Scheduler::ClipBase* clip =
          scheduler != nullptr ? scheduler->GetClip(CutData::I16(data_ + kListOffset + 2 * i)) : nullptr;
      if (clip == nullptr || !IsDone(clip)) return false;
    }
    return true;
  }
  // Waiting for any of no clip at all would hold the timeline for as long
  // as the clip runs: such a record waits for nothing.
  if (count == 0) return true;
  for (std::uint16_t i = 0; i < count; ++i) {
    const Scheduler::ClipBase* clip =
        scheduler != nullptr ? scheduler->GetClip(CutData::I16(data_ + kListOffset + 2 * i)) : nullptr;
    if (clip == nullptr) return false;
    if (IsDone(clip)) return true;
  }
  return false;
}

void FrameSyncClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!IsComplete()) {
    SetFinishRequest(true);
    return;
  }
  const std::int32_t wait = CutData::I32(data_ + kWaitOffset);
  const std::int32_t extra = ::YORB::Ulka::Engine::Common::RandomInt(0, CutData::U16(data_ + kExtraOffset));
  target_ = (static_cast<std::int64_t>(wait) + extra) * parameter.GetTicksPerFrame();
  SetHoldMode(static_cast<std::int32_t>(HoldMode::kHoldTimeline));
}

void FrameSyncClip::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (GetLocalTime() > target_) SetHoldMode(static_cast<std::int32_t>(HoldMode::kNormal));
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
