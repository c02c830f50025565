#include "src/Cut/Plugins/Motion/MotionClips.h"

#include <cmath>
#include <cstring>

#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"
#include "src/Cut/Plugins/Listeners/ICutMotionListener.h"
#include "src/Cut/Plugins/Listeners/ICutPackListener.h"
#include "src/Cut/Plugins/Listeners/ICutResourceListener.h"
#include "src/Cut/Plugins/Listeners/ICutScheduleListener.h"
#include "src/Cut/Plugins/Motion/AccMccSchedulerFactory.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/ScheduleDataTransfer.h"
#include "src/Fw/SceneObject/MotionController.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Cut::Scheduler::CutData;
using Fields = SubClipFields;

namespace {
constexpr std::int32_t kHoldNormal = static_cast<std::int32_t>(Cut::Scheduler::HoldMode::kNormal);
constexpr std::int32_t kRunPastEnd = static_cast<std::int32_t>(Cut::Scheduler::HoldMode::kRunPastEnd);
constexpr std::size_t kMaskCountOffset = 2;
constexpr std::size_t kMaskEntriesOffset = 4;
constexpr std::size_t kMaskEntrySize = 4;
constexpr std::size_t kMaskValueOffset = 2;
constexpr std::int32_t kRunningState = 1;
constexpr std::int32_t kStopState = 3;
constexpr std::uint8_t kEndBlendKey = 0;
constexpr std::uint8_t kEndBlendSecond = 1;
constexpr std::int32_t kEndBlendMode = 1;

IClipListenerHolder* HolderOf(const Cut::Scheduler::ClipBase* clip) {
  return clip->GetListenerHolder();
}
ICutMotionListener* MotionListenerOf(const Cut::Scheduler::ClipBase* clip) {
  return HolderOf(clip) != nullptr ? HolderOf(clip)->GetMotionListener() : nullptr;
}
ICutScheduleListener* ScheduleListenerOf(const Cut::Scheduler::ClipBase* clip) {
  return HolderOf(clip) != nullptr ? HolderOf(clip)->GetScheduleListener() : nullptr;
}
ICutCharacterListener* CharacterListenerOf(const Cut::Scheduler::ClipBase* clip) {
  return HolderOf(clip) != nullptr ? HolderOf(clip)->GetCharacterListener() : nullptr;
}
Scheduler::SceneObject* SceneObjectOf(IScheduleActor* actor) {
  return actor != nullptr ? actor->GetSceneObject() : nullptr;
}
}  // namespace

// MotionParameter -----------------------------------------------------------------

const LayerActor* MotionParameter::Layer(std::int32_t i) const {
  if (sub_ == nullptr || i < 0 || i >= GetParameterCount()) return nullptr;
  return sub_->GetLayerActor(i);
}

std::uint16_t MotionParameter::GetHeaderWord() const {
  const MotionActor* header = sub_ != nullptr ? sub_->GetMotionActor() : nullptr;
  return header != nullptr ? header->GetRecordValue10() : 0;
}

std::uint8_t MotionParameter::GetParameterCount() const {
  return sub_ != nullptr ? static_cast<std::uint8_t>(sub_->GetRecordLayerCount()) : 0;
}

std::uint8_t MotionParameter::GetHeaderByte() const {
  const MotionActor* header = sub_ != nullptr ? sub_->GetMotionActor() : nullptr;
  return header != nullptr ? header->GetRecordByte9() : 0;
}

const std::uint8_t* MotionParameter::GetExtraBlock() const {
  const MotionActor* header = sub_ != nullptr ? sub_->GetMotionActor() : nullptr;
  return header != nullptr && header->GetRecordFlag7() ? header->GetRecordTail() : nullptr;
}

bool MotionParameter::HasFloats(std::int32_t i) const {
  const LayerActor* layer = Layer(i);
  return layer != nullptr && layer->IsActive();
}

std::int32_t MotionParameter::GetIntCount(std::int32_t i) const {
  const LayerActor* layer = Layer(i);
  return layer != nullptr ? static_cast<std::int32_t>(layer->GetEntryCount()) : 0;
}

const std::uint8_t* MotionParameter::GetInts(std::int32_t i) const {
  const LayerActor* layer = Layer(i);
  return layer != nullptr ? layer->GetEntries() : nullptr;
}

const std::uint8_t* MotionParameter::GetFloats(std::int32_t i) const {
  const LayerActor* layer = Layer(i);
  return layer != nullptr ? layer->GetRecordTail() : nullptr;
}

// MotionObject --------------------------------------------------------------------

MccScheduler* MotionObject::Motion() const {
  return clip_->GetMotionSchedule();
}

std::uint8_t MotionObject::GetHeaderByte() const {
  return clip_->GetParameter()->GetHeaderByte();
}

void MotionObject::SetAllLayerRates(float rate) {
  if (Motion() != nullptr) Motion()->SetAllLayerRates(rate);
}

void MotionObject::SetAllLayers(std::uint8_t first, std::int32_t value, std::uint8_t second) {
  if (Motion() != nullptr) Motion()->SetAllLayers(first, value, second);
}

void MotionObject::SetLayerRate(std::int32_t layer, float rate) {
  if (Motion() != nullptr) Motion()->SetLayerRate(layer, rate);
}

LayerRecord* MotionObject::SetLayer(std::int32_t layer, std::uint8_t first, std::int32_t value,
                                    std::uint8_t second) {
  return Motion() != nullptr ? Motion()->SetLayer(layer, first, value, second) : nullptr;
}

void MotionObject::SetAllLayersFromTable(std::uint8_t key, std::uint8_t second, std::int32_t mode) {
  if (Motion() != nullptr) Motion()->SetAllLayersFromTable(key, second, mode);
}

void MotionObject::SetLayerFromTable(std::int32_t layer, std::uint8_t key, std::uint8_t second) {
  if (Motion() != nullptr) Motion()->SetLayerFromTable(layer, key, second);
}

void MotionObject::SetLayerOption(bool on) {
  if (Motion() != nullptr) Motion()->SetLayerOption(on);
}

Fw::SceneObject::Controllers::IMccParameter* MotionObject::GetParameter() const {
  return clip_->GetParameter();
}

void MotionObject::ApplyLayerMask(const std::uint8_t* record) {
  MccScheduler* motion = Motion();
  const MotionActor* header = motion != nullptr ? motion->GetMotionActor() : nullptr;
  if (record == nullptr || header == nullptr) return;
  const std::int16_t count = CutData::I16(record + kMaskCountOffset);
  if (count != header->GetLayerCount()) return;
  for (std::int16_t i = 0; i < count; ++i) {
    LayerActor* layer = motion->GetLayerActor(i);
    if (layer == nullptr) continue;
    const std::uint8_t* entry = record + kMaskEntriesOffset + kMaskEntrySize * static_cast<std::size_t>(i);
    layer->SetEnabled(CutData::I16(entry + kMaskValueOffset) != 0 ? 1 : 0);
  }
}

bool MotionObject::IsMotionStarted() const {
  return Motion() != nullptr && Motion()->GetLayerSet() != nullptr && Motion()->GetLayerSet()->IsStarted();
}

bool MotionObject::IsMotionPartial() const {
  return Motion() != nullptr && Motion()->GetLayerSet() != nullptr && Motion()->GetLayerSet()->IsPartial();
}

std::int32_t MotionObject::BuildJointMask(const char* const* names, std::uint8_t* output) const {
  if (Motion() == nullptr || Motion()->GetLayerSet() == nullptr) return 0;
  return Motion()->GetLayerSet()->BuildJointMask(names, output);
}

char* MotionObject::GetMotionResourceName(char (&out)[kResourceNameSize]) const {
  const MotionActor* header = Motion() != nullptr ? Motion()->GetMotionActor() : nullptr;
  if (header == nullptr) {
    std::memset(out, 0, sizeof(out));
    return out;
  }
  return GetResourceName(out, header->GetRecordValue4());
}

// MotionClip ----------------------------------------------------------------------

MotionClip::MotionClip(const std::uint8_t* data, const Cut::Scheduler::ClipType* type)
    : BaseClipImpl(data, type), object_(this, this) {}

MotionClip::~MotionClip() {
  delete sub_;
}

std::int32_t MotionClip::GetEndFrame() const {
  return CutData::I32(data_ + Fields::kEndTime);
}

void MotionClip::RequestObjectStop() {
  SetFinishRequest(true);
  motionState_ = kStopState;
}

bool MotionClip::ObjectLoops() const {
  return sub_ != nullptr && sub_->GetLayerSet() != nullptr && sub_->GetLayerSet()->IsLoop();
}

bool MotionClip::UsesResource(const std::uint8_t* resourceId) const {
  if (sub_ == nullptr || resourceId == nullptr) return false;
  std::uint8_t key[16];
  object_.GetResourceIdentity(key);
  return std::memcmp(key, resourceId, sizeof(key)) == 0;
}

void MotionClip::OnEnter(const Cut::Scheduler::ClipParameter& p) {
  loopsDone_ = 0;
  ClipBase::OnEnter(p);
  loopCount_ = 0;
  motionState_ = 0;
  speed_ = 1.0f;
  actor_ = nullptr;

  IClipListenerHolder* holder = GetListenerHolder();
  if (holder == nullptr || holder->GetResourceListener() == nullptr || p.scheduler == nullptr) return;
  if (GetResourceIndex() < 0) {
    SetFinishRequest(true);
    return;
  }
  Cut::Scheduler::Scheduler* parent = p.scheduler;
  IScheduleActor* actor = p.GetActor(GetActorIndex());
  if (actor == nullptr || !actor->HasSceneObject()) return;
  actor_ = actor;
  Cut::Scheduler::CutDataResourceNode* node = SubSchedule::FindNode(this, actor, parent, GetResourceIndex(),
                                                                    (GetFlags() & Fields::kFindForClip) != 0);
  if (node == nullptr) return;
  const std::int32_t message = CutData::I32(data_ + kMessageOffset);
  if (type_ != nullptr && type_->attribute >= kMessageVersion && message != 0) {
    std::uint8_t name[16];
    parent->GetResourceReference()->CopyName(name, GetResourceIndex());
    const std::uint32_t typeCode = parent->GetResourceReference()->GetTypeCode(GetResourceIndex());
    char text[17] = {};
    std::memcpy(text, name, sizeof(name));
    if (!holder->GetResourceListener()->CheckMessage(this, actor, text, static_cast<std::int32_t>(typeCode),
                                                     message)) {
      SetFinishRequest(true);
      return;
    }
  }
  {
    MccSchedulerFactory factory(node, parent->GetSchedulerParameter(), parent->GetActorFactory(),
                                parent->GetClipFactory(), parent);
    delete sub_;
    parameter_.SetSchedule(nullptr);
    sub_ = static_cast<MccScheduler*>(factory.Create(node));
  }
  if (sub_ != nullptr) {
    object_.SetPriority(parent->GetOptionByte());
    sub_->SetClipsEnabled((parent->GetControlFlags() & Cut::Scheduler::Scheduler::kClipsEnabled) != 0);
    sub_->SetRequest(Cut::Scheduler::ScheduleRequest::kPlay);
    if (MotionActor* header = sub_->GetMotionActor()) header->SetTargetActor(actor);
  }

  ICutMotionListener* motion = holder->GetMotionListener();
  ICutScheduleListener* schedule = holder->GetScheduleListener();
  if (motion != nullptr) {
    if (!motion->AttachMotion(this, actor, sub_) || sub_ == nullptr) {
      SetFinishRequest(true);
      return;
    }
    parameter_.SetSchedule(sub_);
    const MotionActor* header = sub_->GetMotionActor();
    const auto level = static_cast<std::uint8_t>((header != nullptr ? header->GetRecordByte9() : 0) +
                                                 parent->GetOptionByte());
    motion->PlayMotion(this, actor, sub_->GetDataIndex(), level);
    motion->SetMotionPlayerValue(this, actor, sub_, (GetFlags() & Fields::kRewind) != 0 ? 1 : 0);
    sub_->Seek(static_cast<std::int64_t>(GetLocalTime()) + CutData::I32(data_ + Fields::kStartOffset));
    speed_ = static_cast<float>(CutData::U16(data_ + Fields::kSpeed)) / Fields::kSpeedUnit;
    sub_->SetTimerRate(SubSchedule::RateOf(parent, speed_));
    playerTicks_ = static_cast<std::int32_t>(std::trunc(
        static_cast<double>(motion->GetMotionPlayerFrame(this, actor, sub_)) * kTicksPerMotionFrame));
    if (schedule != nullptr) {
      Cut::Scheduler::ScheduleDataTransfer transfer(parent);
      schedule->OnActionDataTransferred(this, SceneObjectOf(actor),
                                        static_cast<ScheduleObjectView*>(&object_),
                                        static_cast<Cut::Scheduler::IScheduleDataTransfer*>(&transfer));
      motionState_ = kRunningState;
      schedule->OnActionStarted(this, SceneObjectOf(actor), static_cast<ScheduleObjectView*>(&object_));
    }
    if ((GetFlags() & kResetLayers) != 0) motion->ResetMotionChannels(this, actor, sub_);
  }

  if ((GetFlags() & Fields::kOnePass) != 0) {
    loopCount_ = -1;
    SetHoldMode(kHoldNormal);
  } else {
    loopCount_ = SubSchedule::ChooseLoops(CutData::I8(data_ + Fields::kLoopBase),
                                          CutData::I8(data_ + Fields::kLoopExtra));
    SetHoldMode(kRunPastEnd);
  }
  ICutCharacterListener* character = holder->GetCharacterListener();
  if ((GetFlags() & kShowTree) != 0 && character != nullptr)
    character->ShowObjectTree(this, actor, parent->GetActorContainer(), true);
}

void MotionClip::OnIdle(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnIdle(p);
  ICutMotionListener* motion = MotionListenerOf(this);
  if (GetFinishRequest() || actor_ == nullptr || !actor_->HasSceneObject() || sub_ == nullptr ||
      motion == nullptr)
    return;
  ICutScheduleListener* schedule = ScheduleListenerOf(this);
  sub_->SetTimerRate(SubSchedule::RateOf(p.scheduler, speed_));
  const std::uint64_t t = static_cast<std::uint64_t>(GetLastDelta() + sub_->GetTimer().GetTime());
  const std::uint64_t length = CutData::U32(data_ + Fields::kLength);
  if (t >= length) {
    if ((GetFlags() & Fields::kRewind) != 0) {
      ++loopsDone_;
      if (loopCount_ == -1 || loopCount_ != loopsDone_) {
        sub_->Seek(static_cast<std::int64_t>(
            t + static_cast<std::uint32_t>(CutData::I32(data_ + Fields::kStartOffset)) - length));
        motion->MarkMotionRoot(this, actor_, sub_);
      }
    } else {
      loopsDone_ = loopCount_;
    }
    if (schedule != nullptr)
      schedule->OnActionEnded(this, SceneObjectOf(actor_), static_cast<ScheduleObjectView*>(&object_));
  }
  if (loopCount_ == -1 || loopCount_ >= loopsDone_) sub_->Update();
  motion->ApplyMotionChannels(this, actor_, sub_);
  if (loopCount_ != -1 && loopCount_ == loopsDone_) SetHoldMode(kHoldNormal);
}

void MotionClip::OnExit(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnExit(p);
  if (actor_ == nullptr || !actor_->HasSceneObject()) return;
  motionState_ = kStopState;
  if (sub_ == nullptr) return;
  if (ICutScheduleListener* schedule = ScheduleListenerOf(this))
    schedule->OnActionEnded(this, SceneObjectOf(actor_), static_cast<ScheduleObjectView*>(&object_));
  ICutCharacterListener* character = CharacterListenerOf(this);
  if ((GetFlags() & kShowTree) != 0 && character != nullptr && p.scheduler != nullptr)
    character->ShowObjectTree(this, actor_, p.scheduler->GetActorContainer(), false);
}

void MotionClip::OnFinish(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnFinish(p);
  if (sub_ != nullptr) sub_->Reset();
  ICutMotionListener* motion = MotionListenerOf(this);
  if (actor_ != nullptr && actor_->HasSceneObject() && sub_ != nullptr && motion != nullptr)
    motion->DetachMotion(this, actor_, sub_);
}

// MotionCommandClip ---------------------------------------------------------------

void MotionCommandClip::OnEnter(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnEnter(p);
  auto* schedule = dynamic_cast<MccScheduler*>(p.scheduler);
  target_ = schedule != nullptr ? schedule->GetLayerSet() : nullptr;
  SetHoldMode(kRunPastEnd);
}

void MotionCommandClip::OnIdle(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnIdle(p);
  if (target_ == nullptr) return;
  target_->SetFrame(static_cast<float>(GetLocalTime()) / kTicksPerFrame);
  auto* schedule = dynamic_cast<MccScheduler*>(p.scheduler);
  MotionActor* header = schedule != nullptr ? schedule->GetMotionActor() : nullptr;
  if (header != nullptr && header->IsMotionRootMarked()) {
    header->ClearMotionRoot();
    // A restart: the motion begins afresh at the rewound frame.
    if (auto* layer = dynamic_cast<Fw::SceneObject::MotionLayerController*>(target_))
      layer->SetJustStarted(true);
  }
}

void MotionCommandClip::OnFinish(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnFinish(p);
  target_ = nullptr;
}

// MotionEndBlendClip --------------------------------------------------------------

void MotionEndBlendClip::OnIdle(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnIdle(p);
  if (p.scheduler == nullptr) return;
  // The index comes from the data: only a motion clip of this schedule is asked.
  auto* target = dynamic_cast<MotionClip*>(p.scheduler->GetClip(CutData::I16(data_ + kTargetOffset)));
  if (target != nullptr && target->GetMotionObject()->GetState() == static_cast<std::uint32_t>(kRunningState))
    target->GetMotionObject()->SetAllLayersFromTable(kEndBlendKey, kEndBlendSecond, kEndBlendMode);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
