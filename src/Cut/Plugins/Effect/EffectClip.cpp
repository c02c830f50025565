#include "src/Cut/Plugins/Effect/EffectClip.h"

#include <algorithm>

#include "src/Cut/Plugins/Curves/ClipMath.h"
#include "src/Cut/Plugins/Listeners/ClipListeners.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Scheduler::CutData;
using Scheduler::ClipParameter;
using Scheduler::HoldMode;

namespace {
// More entries than any record can hold: the count is only used for
// addresses, which stay inside what a 16-bit record size allows.
constexpr std::int32_t kEntryLimit = 0x8000 / 12;
}  // namespace

EffectClip::~EffectClip() = default;

std::int32_t EffectClip::GetEndFrame() const {
  return IsComplete() ? CutData::I32(data_ + kEndOffset) : GetStartFrame();
}

std::int32_t EffectClip::EntryCount() const {
  if (!IsComplete()) return 0;
  return std::clamp(CutData::I32(data_ + kEntryCountOffset), 0, kEntryLimit);
}

const std::uint8_t* EffectClip::GetRecordEnd() const {
  return data_ + 48 + kEntrySize * static_cast<std::size_t>(std::max(EntryCount() - 1, 0));
}

const std::uint8_t* EffectClip::GetEntriesEnd() const {
  return data_ + kEntriesOffset + kEntrySize * static_cast<std::size_t>(EntryCount());
}

bool EffectClip::HasEffectLeaf() const {
  return scheduler_ != nullptr &&
         (scheduler_->GetControlFlags() & Scheduler::Scheduler::kEffectLeafPresent) != 0;
}

void EffectClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  curves_.Close();
  ICutEffectListener* effects = EffectListenerOf(*this);
  if (!IsComplete()) {
    SetFinishRequest(true);
    return;
  }
  if (effects == nullptr) return;
  if (!HasEffectLeaf()) {
    SetFinishRequest(true);
    return;
  }
  actor_ = parameter.GetActor(GetActorIndex());
  Restart();
  if (effect_ != nullptr) effects->AttachEffect(this, actor_, effect_);
  OpenMovementCurve(parameter);
  if ((Flags() & kRunPastEndFlag) != 0) SetHoldMode(static_cast<std::int32_t>(HoldMode::kRunPastEnd));
}

void EffectClip::OpenMovementCurve(const ClipParameter& parameter) {
  curves_.Close();
  if (IsComplete()) curves_.OpenLocal(parameter.scheduler, CutData::U16(data_ + kResourceOffset));
}

void EffectClip::Restart() {
  ICutEffectListener* effects = EffectListenerOf(*this);
  if (effects == nullptr) return;
  if (!HasEffectLeaf()) {
    SetFinishRequest(true);
    return;
  }
  if (effect_ != nullptr) ReleaseEffect(0);
  effect_ = effects->CreateEffect(this, actor_, scheduler_, CutData::I32(data_ + kIdentifierOffset));
  if (effect_ != nullptr) {
    effects->AddEffectListener(this, actor_, effect_, this);
    effects->StartEffect(this, actor_, effect_);
  }
}

void EffectClip::ReleaseEffect(std::uint8_t keep) {
  if (effect_ == nullptr) return;
  IEffect* effect = effect_;
  effect_ = nullptr;
  if (ICutEffectListener* effects = EffectListenerOf(*this)) {
    effects->RemoveEffectListener(this, actor_, effect, this);
    effects->DetachEffect(this, actor_, effect, keep);
  }
}

void EffectClip::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  ICutEffectListener* effects = EffectListenerOf(*this);
  if (!IsComplete() || !HasEffectLeaf() || effects == nullptr) return;
  if (effect_ == nullptr) {
    SetHoldMode(static_cast<std::int32_t>(HoldMode::kNormal));
    return;
  }
  // Progress over the clip's own length (a clip that has none is at its
  // end); the record's end time counts from the block start.
  const std::int32_t length = GetEndFrame() - GetStartFrame();
  const float r = length > 0 ? static_cast<float>(GetLocalTime()) / static_cast<float>(length) : 1.0f;
  const float curveLength = static_cast<float>(CutData::I32(data_ + kCurveLengthOffset));
  float x = r;
  curves_.Sample("MoveRatio", "tx", curveLength * r, &x);
  x = std::clamp(x, 0.0f, 1.0f);
  const float t = curveLength * x;

  const CurveList* transform = curves_.FindTrack("TransForm");
  const auto value = [&](const char* curve, float fallback) {
    float out = fallback;
    CurveSource::Sample(transform, curve, t, &out);
    return out;
  };
  Math::Vector translation{value("tx", 0.0f), value("ty", 0.0f), value("tz", 0.0f), 1.0f};
  Math::Vector rotation{Degrees(value("rx", 0.0f)), Degrees(value("ry", 0.0f)), Degrees(value("rz", 0.0f)),
                        1.0f};
  const Math::Vector scale{value("sx", 1.0f), value("sy", 1.0f), value("sz", 1.0f), 1.0f};
  if (data_[kNoComposeOffset] == 0 && actor_ != nullptr &&
      scheduler_->IsActorEnabled(actor_->GetAttribute())) {
    effects->ComposeEffectTransform(this, actor_, scheduler_->GetRootRotation(),
                                    scheduler_->GetRootPosition(), scale, rotation, translation);
  }
  if (effect_ != nullptr)
    effects->SetEffectMatrix(this, actor_, effect_, Compose(scale, rotation, translation));
}

void EffectClip::OnExit(const ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  ICutEffectListener* effects = EffectListenerOf(*this);
  if (IsComplete() && HasEffectLeaf() && effects != nullptr && effect_ != nullptr &&
      (Flags() & kKeepFlag) == 0) {
    effects->StopEffect(this, actor_, effect_);
  }
}

void EffectClip::OnFinish(const ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  if (IsComplete() && HasEffectLeaf()) ReleaseEffect((Flags() & kKeepFlag) != 0 ? 1 : 0);
  curves_.Close();
}

void EffectClip::ResumeClip() {
  if (IsComplete()) Restart();
}

void EffectClip::PauseClip() {
  ReleaseEffect(0);
}

void EffectClip::OnEffectEnded(IEffect* effect) {
  if (effect == nullptr || effect != effect_) return;
  ReleaseEffect(0);
}

void EffectClip::OnEffectReleased(IEffect* effect) {
  if (effect == effect_) effect_ = nullptr;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
