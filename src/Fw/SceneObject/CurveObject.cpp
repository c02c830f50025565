#include "src/Fw/SceneObject/CurveObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/CutSchedulerSeam.h"
#include "src/Fw/Base/MotionControllerInterfaces.h"
#include "src/Fw/SceneObject/ScheduleController.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

namespace ISO = Common::ISceneObject;

// ---------------------------------------------------------------- shared

ScheduleObjectBase::~ScheduleObjectBase() {
  delete scheduler_;
}

void ScheduleObjectBase::TakeScheduler(ScheduleController* owner, IScheduler* scheduler) {
  if (scheduler_ != scheduler) delete scheduler_;
  scheduler_ = scheduler;
  owner_ = owner;
  if (scheduler_ != nullptr) {
    scheduler_->Prepare();
    scheduler_->SetOwnerObject(this);
  }
}

void ScheduleObjectBase::Unbind() {
  delete scheduler_;
  scheduler_ = nullptr;
  length_ = 0;
}

void ScheduleObjectBase::SetTime(Common::FrameTicks time) {
  if (scheduler_ != nullptr) scheduler_->SetTime(time.GetTicks());
  loopCount_ = 0;
}

Common::FrameTicks ScheduleObjectBase::GetTime() const {
  return Common::FrameTicks(scheduler_ != nullptr ? scheduler_->GetTime() : 0);
}

std::int64_t ScheduleObjectBase::PlayEnd() const {
  return rangeEnd_ != 0 && rangeEnd_ < length_ ? rangeEnd_ : length_;
}

std::uint8_t ScheduleObjectBase::GetPriority() const {
  return scheduler_ != nullptr ? scheduler_->GetPriority() : 0;
}

void ScheduleObjectBase::SetPriority(std::uint8_t value) {
  if (scheduler_ != nullptr) scheduler_->SetPriority(value);
}

void* ScheduleObjectBase::GetRegister() {
  return scheduler_ != nullptr ? scheduler_->GetRegister() : nullptr;
}

std::uint32_t ScheduleObjectBase::GetUserWord() const {
  return scheduler_ != nullptr ? scheduler_->GetUserWord() : 0;
}

void ScheduleObjectBase::SetUserWord(std::uint32_t value) {
  if (scheduler_ != nullptr) scheduler_->SetUserWord(value);
}

std::int32_t ScheduleObjectBase::SelectBlockByName(std::int32_t* target, const char* name) {
  const std::int32_t index = scheduler_ != nullptr && name != nullptr ? scheduler_->FindBlock(name) : -1;
  if (target != nullptr) *target = index;
  return index;
}

char* ScheduleObjectBase::GetResourceName(char (&out)[kResourceNameSize], std::int32_t index) const {
  std::memset(out, 0, sizeof out);
  char name[IScheduler::kResourceNameSize] = {};
  if (scheduler_ != nullptr && scheduler_->GetResourceName(index, name)) {
    std::memcpy(out, name, sizeof out - 1);  // always terminated
  }
  return out;
}

std::uint32_t* ScheduleObjectBase::GetResourceId(std::uint32_t* out, std::int32_t index) const {
  *out = scheduler_ != nullptr ? scheduler_->GetResourceId(index) : 0;
  return out;
}

std::uint8_t* ScheduleObjectBase::GetResourceIdentity(std::uint8_t (&out)[16]) const {
  std::memset(out, 0, sizeof out);
  if (scheduler_ != nullptr) std::memcpy(out, scheduler_->GetResourceIdentity().bytes, sizeof out);
  return out;
}

void ScheduleObjectBase::SetActive(bool active) {
  if (scheduler_ != nullptr) scheduler_->SetActive(active);
}

std::int64_t ScheduleObjectBase::CutFrameLength() const {
  return scheduler_ != nullptr ? scheduler_->GetCutFrameLength() : 0;
}

std::int64_t ScheduleObjectBase::Step() const {
  return scheduler_ != nullptr
             ? static_cast<std::int64_t>(scheduler_->GetRate() * static_cast<float>(CutFrameLength()))
             : 0;
}

std::int64_t ScheduleObjectBase::RangeTime() const {
  return scheduler_ != nullptr ? scheduler_->GetTime() : 0;
}

void ScheduleObjectBase::SetRangeTime(std::int64_t ticks) {
  if (scheduler_ != nullptr) scheduler_->SetTime(ticks);
}

void ScheduleObjectBase::SetState(std::uint32_t state) {
  if (state == state_ || scheduler_ == nullptr) return;
  switch (state) {
    case kStopped:
      StopBoundMotion();
      scheduler_->SetTime(0);
      loopCount_ = 0;
      scheduler_->SetState(IScheduler::kReady);
      state_ = kStopped;
      return;
    case kPlaying:
      if (state_ == kHalted) SetState(kStopped);
      if (state_ == kStopped) {
        SetActive(true);
        scheduler_->SetTime(loopStart_);
        PlayBoundMotion();
        state_ = kPlaying;  // listeners that ask see the object playing
        OnPlayStarted();
      }
      scheduler_->SetState(IScheduler::kPlay);
      state_ = kPlaying;
      return;
    case kPaused:
      scheduler_->SetState(IScheduler::kPause);
      state_ = kPaused;
      return;
    case kHalted:
      StopBoundMotion();
      scheduler_->SetState(IScheduler::kStop);
      state_ = kHalted;
      return;
    default:
      return;
  }
}

void ScheduleObjectBase::Advance(float scale) {
  if (scheduler_ == nullptr) return;
  scheduler_->SetRate(speed_ * scale);
  const std::int64_t step = Step();
  const std::int64_t end = PlayEnd();
  UpdateRunningMark();
  if (!ClipsRunning()) {
    const std::int64_t time = RangeTime();
    if (time + step >= end) {
      if (loop_) {
        // The frame update below moves the time on by the step, so the
        // scheduler lands on loop start + time + step - end.
        SetRangeTime(loopStart_ + time - end);
        ++loopCount_;
        OnLooped();
        OnEndReached(0);
      } else if (loopCount_ == 0) {
        // Past the end a non-looping object keeps meeting the end test;
        // the end is reported once, when it is reached.
        loopCount_ = 1;
        OnEndReached(0);
      }
    }
  }
  AfterEndCheck();
  scheduler_->Update();
}

Common::FrameTicks ScheduleObjectBase::CheckEnd(float scale) {
  if (scheduler_ == nullptr) return Common::FrameTicks();
  scheduler_->SetRate(speed_ * scale);
  const std::int64_t step = Step();
  const std::int64_t end = PlayEnd();
  const std::int64_t time = RangeTime();
  if (time + step >= end && !ClipsRunning()) {
    const std::uint32_t saved = loopCount_;
    loopCount_ = loop_ ? loopCount_ + 1 : 1;
    OnEndReached(1);
    loopCount_ = saved;
    return Common::FrameTicks(end);
  }
  return Common::FrameTicks(time + step);
}

// ---------------------------------------------------------------- motion

MccObject::~MccObject() {
  if (scheduler_ != nullptr) Unbind();
}

ISO::IMotionController* MccObject::Motions() const {
  return owner_ != nullptr ? owner_->GetMotionController() : nullptr;
}

ISO::IMotionLayerController* MccObject::Layer() const {
  ISO::IMotionController* motions = Motions();
  return motions != nullptr && motionIndex_ >= 0 ? motions->GetMotion(motionIndex_) : nullptr;
}

std::int32_t MccObject::ChannelSpan() const {
  ISO::IMotionLayerController* layer = Layer();
  if (layer == nullptr || scheduler_ == nullptr) return 0;
  std::int32_t span = std::min<std::int32_t>(parameter_.GetParameterCount(), layer->GetChannelCount());
  // Parameters are layer actors 1..count; the data may hold fewer.
  return std::min(span, scheduler_->GetActorCount() - 1);
}

std::int32_t MccObject::ResourceIndex() const {
  if (scheduler_ == nullptr || scheduler_->GetActorCount() < 1) return -1;
  const CutActorSlot* first = scheduler_->GetActor(0);
  if (first == nullptr || first->record == nullptr || first->size < MccParameter::kResourceIndexOffset + 2)
    return -1;
  std::uint16_t index;
  std::memcpy(&index, first->record + MccParameter::kResourceIndexOffset, sizeof index);
  return index;
}

bool MccObject::Bind(ScheduleController* owner, IScheduler* scheduler) {
  TakeScheduler(owner, scheduler);
  if (owner == nullptr || scheduler == nullptr) return false;
  scheduler->SetActorHost(owner->GetOwner());
  ISO::IMotionController* motions = owner->GetOwner() != nullptr ? owner->GetMotionController() : nullptr;
  if (motions == nullptr) return false;
  const std::int32_t resourceIndex = ResourceIndex();
  if (resourceIndex < 0) return false;
  ResourceNode* resource = scheduler->GetResource(resourceIndex);
  if (resource == nullptr) return false;
  motionIndex_ = motions->CreateMotion(resource);
  if (motionIndex_ < 0) return false;
  parameter_.SetScheduler(scheduler);
  ISO::IMotionLayerController* layer = motions->GetMotion(motionIndex_);
  if (layer == nullptr) return false;
  layer->SetEnabled(false);
  const std::int32_t span = ChannelSpan();
  for (std::int32_t i = 0; i < span; ++i) {
    const CutActorSlot* slot = scheduler->GetActor(i + 1);
    layer->SetChannelEnabled(i, slot != nullptr && slot->active);
  }
  const CutActorSlot* first = scheduler->GetActor(0);
  const bool loop = first->size > MccParameter::kFlagOffset &&
                    (first->record[MccParameter::kFlagOffset] & MccParameter::kLoopFlag) != 0;
  SetLoop(loop);
  length_ = static_cast<std::int64_t>(layer->GetEndFrame() * static_cast<float>(Common::kTicksPerSecond) /
                                      static_cast<float>(kMotionFramesPerSecond));
  return true;
}

void MccObject::Unbind() {
  ISO::IMotionController* motions = Motions();
  if (motions != nullptr && motionIndex_ >= 0) motions->DestroyMotion(motionIndex_);
  motionIndex_ = -1;
  parameter_.SetScheduler(nullptr);
  ScheduleObjectBase::Unbind();
}

void MccObject::SetLoop(bool loop) {
  ScheduleObjectBase::SetLoop(loop);
  if (ISO::IMotionLayerController* layer = Layer()) layer->SetLoop(loop);
}

void MccObject::StopBoundMotion() {
  if (ISO::IMotionController* motions = Motions(); motions != nullptr && motionIndex_ >= 0)
    motions->StopMotion(motionIndex_);
}

void MccObject::PlayBoundMotion() {
  if (ISO::IMotionController* motions = Motions(); motions != nullptr && motionIndex_ >= 0)
    motions->PlayMotion(motionIndex_, static_cast<std::uint8_t>(GetPriority() + priorityOffset_));
}

void MccObject::OnPlayStarted() {
  if (owner_ != nullptr) owner_->NotifyStart(this);
}

void MccObject::OnEndReached(std::int32_t flag) {
  if (owner_ != nullptr) owner_->NotifyEnd(this, flag);
}

void MccObject::OnLooped() {
  if (scheduler_ != nullptr) scheduler_->MarkLooped();
}

void MccObject::ChangePriorityOffset(std::uint8_t value) {
  if (state_ == kPlaying) {
    StopBoundMotion();
    priorityOffset_ = value;
    PlayBoundMotion();
  } else {
    priorityOffset_ = value;
  }
}

void MccObject::SetPlayState(std::int32_t state) {
  switch (state) {
    case kStopped:
    case kPlaying:
    case kPaused:
    case kHalted:
      SetState(static_cast<std::uint32_t>(state));
      return;
    default:
      return;  // not a play state
  }
}

void MccObject::SetAdditive(std::int32_t mode) {
  if (mode == kBlendNormal || mode == kBlendAdditive) additive_ = mode;
}

void MccObject::SetBlendLength(float length) {
  // A blend cannot run backwards or for ever.
  if (std::isfinite(length)) blendLength_ = std::max(length, 0.0f);
}

void MccObject::SetPriority(std::int32_t order) {
  ScheduleObjectBase::SetPriority(static_cast<std::uint8_t>(std::clamp(order, 0, 255)));
}

void MccObject::SetWeight(float weight) {
  if (std::isnan(weight)) return;
  weight_ = std::clamp(weight, 0.0f, 1.0f);
  SetAllChannelWeights(weight_);
}

void MccObject::SetAllChannelWeights(float weight) {
  ISO::IMotionLayerController* layer = Layer();
  const std::int32_t span = ChannelSpan();
  for (std::int32_t i = 0; i < span; ++i) layer->SetChannelWeight(i, weight);
}

void MccObject::SetChannelWeightOf(std::int32_t channel, float weight) {
  if (ISO::IMotionLayerController* layer = Layer()) layer->SetChannelWeight(channel, weight);
}

float MccObject::GetChannelWeightOf(std::int32_t channel) const {
  ISO::IMotionLayerController* layer = Layer();
  return layer != nullptr ? layer->GetChannelWeight(channel) : 1.0f;
}

void MccObject::PostAllKeys(std::uint8_t amount, std::int32_t value, std::uint8_t mode) {
  const std::int32_t span = ChannelSpan();
  for (std::int32_t i = 0; i < span; ++i) {
    if (CutActorSlot* slot = scheduler_->GetActor(i + 1))
      slot->pending = PendingKey{static_cast<std::uint8_t>(i), value, amount, mode};
  }
}

void MccObject::PostKey(std::int32_t channel, std::uint8_t amount, std::int32_t value, std::uint8_t mode) {
  if (scheduler_ == nullptr || channel < 0 || channel + 1 >= scheduler_->GetActorCount()) return;
  if (CutActorSlot* slot = scheduler_->GetActor(channel + 1))
    slot->pending = PendingKey{static_cast<std::uint8_t>(channel), value, amount, mode};
}

void MccObject::PostAllKeysFromTable(std::int32_t row, std::uint8_t mode, bool force,
                                     std::uint8_t defaultAmount) {
  constexpr std::uint8_t kForceBit = 0x80;
  const std::int32_t span = ChannelSpan();
  for (std::int32_t i = 0; i < span; ++i) {
    KeyTableEntry entry;
    if (!scheduler_->GetKeyTableEntry(i, row, entry)) continue;
    std::uint8_t amount = entry.amount;
    if ((amount & kForceBit) != 0) {
      amount = force ? 0 : static_cast<std::uint8_t>(amount & ~kForceBit);
    } else if (amount == 0 && !force) {
      amount = defaultAmount;
    }
    if (CutActorSlot* slot = scheduler_->GetActor(i + 1))
      slot->pending = PendingKey{static_cast<std::uint8_t>(i), entry.value, amount, mode};
  }
}

void MccObject::PostKeyFromTable(std::int32_t channel, std::int32_t row, std::uint8_t mode) {
  KeyTableEntry entry;
  if (scheduler_ == nullptr || !scheduler_->GetKeyTableEntry(channel, row, entry)) return;
  PostKey(channel, entry.amount, entry.value, mode);
}

void MccObject::SetChannelMask(const bool* mask, std::int32_t count) {
  if (mask == nullptr || scheduler_ == nullptr || count != parameter_.GetParameterCount()) return;
  ISO::IMotionLayerController* layer = Layer();
  for (std::int32_t i = 0; i < count && i + 1 < scheduler_->GetActorCount(); ++i) {
    if (CutActorSlot* slot = scheduler_->GetActor(i + 1)) slot->active = mask[i];
    if (layer != nullptr && i < layer->GetChannelCount()) layer->SetChannelEnabled(i, mask[i]);
  }
}

bool MccObject::IsMotionStarted() const {
  ISO::IMotionLayerController* layer = Layer();
  return layer != nullptr && layer->IsStarted();
}

std::int32_t MccObject::BuildMotionJointMask(const char* const* names, std::uint8_t* output) const {
  ISO::IMotionLayerController* layer = Layer();
  return layer != nullptr ? layer->BuildJointMask(names, output) : 0;
}

bool MccObject::IsMotionPartial() const {
  ISO::IMotionLayerController* layer = Layer();
  return layer != nullptr && layer->IsPartial();
}

char* MccObject::GetMotionResourceName(char (&out)[kResourceNameSize]) const {
  return GetResourceName(out, ResourceIndex());
}

void MccObject::SendPendingKeys() {
  ISO::IMotionController* motions = Motions();
  if (motions == nullptr || motionIndex_ < 0) return;
  const std::int64_t frameLength = CutFrameLength();
  const float frame =
      frameLength > 0 ? static_cast<float>(scheduler_->GetTime()) / static_cast<float>(frameLength) : 0.0f;
  const std::int32_t span = ChannelSpan();
  for (std::int32_t i = 0; i < span; ++i) {
    CutActorSlot* slot = scheduler_->GetActor(i + 1);
    if (slot == nullptr || slot->pending.key == PendingKey::kNone) continue;
    motions->SetLayerKey(motionIndex_, i, slot->pending.value, frame, slot->pending.amount,
                         slot->pending.mode != 0);
    slot->pending.key = PendingKey::kNone;  // each posted key goes out once
  }
}

// ---------------------------------------------------------------- action

void AccObject::Bind(ScheduleController* owner, IScheduler* scheduler) {
  TakeScheduler(owner, scheduler);
  if (scheduler == nullptr) return;
  scheduler->SetActorHost(owner != nullptr ? owner->GetOwner() : nullptr);
  const CutActorSlot* first = scheduler->GetActorCount() > 0 ? scheduler->GetActor(0) : nullptr;
  const bool loop = first != nullptr && first->record != nullptr && first->size > kLoopFlagOffset &&
                    (first->record[kLoopFlagOffset] & MccParameter::kLoopFlag) != 0;
  SetLoop(loop);
  length_ = scheduler->GetFirstBlockLength();
}

void AccObject::Unbind() {
  ScheduleObjectBase::Unbind();
}

std::int64_t AccObject::RangeTime() const {
  return scheduler_ != nullptr ? scheduler_->GetTime() - scheduler_->GetCurrentBlockStart() : 0;
}

void AccObject::SetRangeTime(std::int64_t ticks) {
  if (scheduler_ != nullptr) scheduler_->SetTime(scheduler_->GetCurrentBlockStart() + ticks);
}

std::int64_t* AccObject::GetLocalTime(std::int64_t* out) const {
  *out = RangeTime();
  return out;
}

Actor* AccObject::GetOwnerActor() const {
  return owner_ != nullptr ? owner_->GetOwner() : nullptr;
}

const std::uint8_t* AccObject::GetHeaderData() const {
  if (scheduler_ == nullptr || scheduler_->GetActorCount() < 1) return nullptr;
  const CutActorSlot* first = scheduler_->GetActor(0);
  if (first == nullptr || first->record == nullptr || first->size < kHeaderSize) return nullptr;
  return first->record + kHeaderSize;
}

bool AccObject::ClipsRunning() const {
  return scheduler_ != nullptr && scheduler_->GetRunningActionClipCount() != 0;
}

void AccObject::UpdateRunningMark() {
  const bool running = ClipsRunning();
  if (running == clipsRunning_) return;
  clipsRunning_ = running;
  if (running) {
    OnClipsRunning();
  } else {
    OnClipsStopped();
  }
}

void AccObject::OnPlayStarted() {
  clipsRunning_ = false;
  OnStart();
}

void AccObject::OnStart() {
  if (listener_ != nullptr) listener_->OnStart(this);
  if (owner_ != nullptr) owner_->NotifyStart(this);
}

void AccObject::OnEnd(std::int32_t flag) {
  if (listener_ != nullptr) listener_->OnEnd(this, flag);
  if (owner_ != nullptr) owner_->NotifyEnd(this, flag);
}

void AccObject::OnClipsRunning() {
  if (listener_ != nullptr) listener_->OnClipsRunning(this);
  if (owner_ != nullptr) owner_->NotifyClipsRunning(this);
}

void AccObject::OnClipsStopped() {
  if (listener_ != nullptr) listener_->OnClipsStopped(this);
  if (owner_ != nullptr) owner_->NotifyClipsStopped(this);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
