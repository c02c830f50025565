#include "src/Cut/Plugins/Motion/ActionClip.h"

#include <cstring>

#include "src/Common/Random.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"
#include "src/Cut/Plugins/Listeners/ICutResourceListener.h"
#include "src/Cut/Plugins/Listeners/ICutScheduleListener.h"
#include "src/Cut/Plugins/Motion/AccMccSchedulerFactory.h"
#include "src/Cut/Plugins/Motion/ActionActor.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/ScheduleDataTransfer.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Cut::Scheduler::CutData;
using Fields = SubClipFields;

namespace {
constexpr std::int32_t kHoldNormal = static_cast<std::int32_t>(Cut::Scheduler::HoldMode::kNormal);
constexpr std::int32_t kRunPastEnd = static_cast<std::int32_t>(Cut::Scheduler::HoldMode::kRunPastEnd);
constexpr std::size_t kActorNameOffset = 8;
}  // namespace

// Shared helpers ------------------------------------------------------------------

namespace SubSchedule {

Cut::Scheduler::CutDataResourceNode* FindNode(Cut::Scheduler::ClipBase* clip, IScheduleActor* actor,
                                              Cut::Scheduler::Scheduler* parent, std::int32_t index,
                                              bool forClip) {
  IClipListenerHolder* holder = clip != nullptr ? clip->GetListenerHolder() : nullptr;
  ICutResourceListener* resources = holder != nullptr ? holder->GetResourceListener() : nullptr;
  Cut::Scheduler::ResourceReference* reference = parent != nullptr ? parent->GetResourceReference() : nullptr;
  if (resources == nullptr || reference == nullptr || index < 0) return nullptr;
  std::uint8_t name[16];
  reference->CopyName(name, index);
  const std::uint32_t type = reference->GetTypeCode(index);
  Cut::Scheduler::ResourceNode* node =
      forClip ? resources->FindResourceForClip(clip, actor, reference, name, &type)
              : resources->FindResource(clip, actor, reference, name, &type);
  // Only cut data can be scheduled.
  return dynamic_cast<Cut::Scheduler::CutDataResourceNode*>(node);
}

float RateOf(const Cut::Scheduler::Scheduler* parent, float speed) {
  return (parent != nullptr ? parent->GetTimer().GetRate() : 1.0f) * speed;
}

std::int32_t ChooseLoops(std::int8_t base, std::int8_t extra) {
  if (base < 0) return -1;
  return base + ::YORB::Ulka::Engine::Common::RandomInt(0, extra + 1);
}

}  // namespace SubSchedule

// ScheduleObjectView --------------------------------------------------------------

Engine::Common::FrameTicks ScheduleObjectView::GetTime() const {
  return Engine::Common::FrameTicks(Sub() != nullptr ? Sub()->GetTimer().GetTime() : 0);
}

Engine::Common::FrameTicks ScheduleObjectView::GetLength() const {
  return Engine::Common::FrameTicks(owner_->ObjectLength());
}

std::uint32_t ScheduleObjectView::GetLoopCount() const {
  return static_cast<std::uint32_t>(owner_->ObjectLoopsDone());
}

void ScheduleObjectView::SetState(std::uint32_t state) {
  if (state == kStopRequest) owner_->RequestObjectStop();
}

std::uint32_t ScheduleObjectView::GetState() const {
  return static_cast<std::uint32_t>(owner_->ObjectState());
}

std::uint8_t ScheduleObjectView::GetPriority() const {
  return Sub() != nullptr ? Sub()->GetOptionByte() : 0;
}

void ScheduleObjectView::SetPriority(std::uint8_t value) {
  if (Sub() != nullptr) Sub()->SetOptionByte(value);
}

void* ScheduleObjectView::GetRegister() {
  return Sub() != nullptr ? &Sub()->GetRegisters() : nullptr;
}

std::uint32_t ScheduleObjectView::GetUserWord() const {
  return Sub() != nullptr ? static_cast<std::uint32_t>(Sub()->GetUserData()) : 0;
}

void ScheduleObjectView::SetUserWord(std::uint32_t value) {
  if (Sub() != nullptr) Sub()->SetUserData(static_cast<std::intptr_t>(value));
}

std::int32_t ScheduleObjectView::SelectBlockByName(std::int32_t* target, const char* name) {
  const Cut::Scheduler::CutSceneResourceData* data = Sub() != nullptr ? Sub()->GetCutData() : nullptr;
  const Cut::Scheduler::BlockContainer* blocks = data != nullptr ? data->GetBlocks() : nullptr;
  const std::int32_t index = blocks != nullptr && name != nullptr ? blocks->FindByName(name) : -1;
  if (target != nullptr) *target = index;
  return index;
}

char* ScheduleObjectView::GetResourceName(char (&out)[kResourceNameSize], std::int32_t index) const {
  std::uint8_t name[16] = {};
  if (Sub() != nullptr && Sub()->GetResourceReference() != nullptr)
    Sub()->GetResourceReference()->CopyName(name, index);
  std::memcpy(out, name, sizeof(out));
  return out;
}

std::uint32_t* ScheduleObjectView::GetResourceId(std::uint32_t* out, std::int32_t index) const {
  if (out != nullptr) {
    *out = Sub() != nullptr && Sub()->GetResourceReference() != nullptr
               ? Sub()->GetResourceReference()->GetTypeCode(index)
               : 0;
  }
  return out;
}

std::uint8_t* ScheduleObjectView::GetResourceIdentity(std::uint8_t (&out)[16]) const {
  std::memset(out, 0, sizeof(out));
  const Cut::Scheduler::CutDataResourceNode* node = Sub() != nullptr ? Sub()->GetResourceNode() : nullptr;
  if (node != nullptr) std::memcpy(out, node->GetResourceId().bytes, sizeof(out));
  return out;
}

void ScheduleObjectView::SetActive(bool active) {
  if (Sub() != nullptr) Sub()->SetClipsEnabled(active);
}

Engine::Common::FrameTicks ActionObject::GetBlockTime() const {
  return Engine::Common::FrameTicks(Sub() != nullptr ? Sub()->GetBlockTime() : 0);
}

Scheduler::SceneObject* ActionObject::GetBoundSceneObject() const {
  IScheduleActor* actor = GetBoundActor();
  return actor != nullptr ? actor->GetSceneObject() : nullptr;
}

// ActionClip ----------------------------------------------------------------------

ActionClip::ActionClip(const std::uint8_t* data, const Cut::Scheduler::ClipType* type)
    : BaseClipImpl(data, type), object_(this) {}

void ActionClip::RequestObjectStop() {
  SetFinishRequest(true);
  SetActionState(ActionState::kStopRequested);
}

ActionClip::~ActionClip() {
  delete sub_;
}

std::int32_t ActionClip::GetEndFrame() const {
  return CutData::I32(data_ + Fields::kEndTime);
}

IScheduleActor* ActionClip::GetBoundActor() const {
  const auto* first = sub_ != nullptr ? dynamic_cast<const ActionActor*>(sub_->GetActor(0)) : nullptr;
  return first != nullptr ? first->GetActionObject() : nullptr;
}

bool ActionClip::UsesResource(const std::uint8_t* resourceId) const {
  if (sub_ == nullptr || resourceId == nullptr) return false;
  std::uint8_t key[16];
  object_.GetResourceIdentity(key);
  return std::memcmp(key, resourceId, sizeof(key)) == 0;
}

const char* ActionClip::GetActionActorName() const {
  const auto* first =
      sub_ != nullptr ? dynamic_cast<const Cut::Scheduler::ActorBase*>(sub_->GetActor(0)) : nullptr;
  return first != nullptr && first->GetData() != nullptr
             ? reinterpret_cast<const char*>(first->GetData() + kActorNameOffset)
             : nullptr;
}

template <class Notify, class Request>
std::intptr_t ActionClip::Tell(Notify notify, Request request) {
  ICutScheduleListener* listener =
      GetListenerHolder() != nullptr ? GetListenerHolder()->GetScheduleListener() : nullptr;
  if (listener == nullptr || sub_ == nullptr) return 0;
  Scheduler::SceneObject* object = object_.GetBoundSceneObject();
  notify(listener, object);
  return reinterpret_cast<std::intptr_t>(request(listener, object));
}

std::intptr_t ActionClip::NotifyActionStart() {
  ICutScheduleListener* listener =
      GetListenerHolder() != nullptr ? GetListenerHolder()->GetScheduleListener() : nullptr;
  if (listener == nullptr || sub_ == nullptr) {
    SetFinishRequest(true);
    return 0;
  }
  return Tell([&](ICutScheduleListener* l, SceneObject* o) { l->OnActionStarting(this, o, sub_, &object_); },
              [&](ICutScheduleListener* l, SceneObject* o) { return l->OnActionStarted(this, o, &object_); });
}

std::intptr_t ActionClip::NotifyActionEnd() {
  return Tell([&](ICutScheduleListener* l, SceneObject* o) { l->OnActionEnding(this, o, sub_, &object_); },
              [&](ICutScheduleListener* l, SceneObject* o) { return l->OnActionEnded(this, o, &object_); });
}

std::intptr_t ActionClip::NotifyActionHoldBegin() {
  return Tell(
      [&](ICutScheduleListener* l, SceneObject* o) { l->OnActionHoldBeginning(this, o, sub_, &object_); },
      [&](ICutScheduleListener* l, SceneObject* o) { return l->OnActionHoldBegan(this, o, &object_); });
}

std::intptr_t ActionClip::NotifyActionHoldEnd() {
  return Tell(
      [&](ICutScheduleListener* l, SceneObject* o) { l->OnActionHoldEnding(this, o, sub_, &object_); },
      [&](ICutScheduleListener* l, SceneObject* o) { return l->OnActionHoldEnded(this, o, &object_); });
}

std::intptr_t ActionClip::NotifyDataTransfer(Cut::Scheduler::IScheduleDataTransfer& transfer) {
  return Tell([&](ICutScheduleListener* l,
                  SceneObject* o) { l->OnActionDataTransferring(this, o, sub_, &object_, &transfer); },
              [&](ICutScheduleListener* l, SceneObject* o) {
                return l->OnActionDataTransferred(this, o, &object_, &transfer);
              });
}

void ActionClip::OnEnter(const Cut::Scheduler::ClipParameter& p) {
  loopsDone_ = 0;
  ClipBase::OnEnter(p);
  loopCount_ = 0;
  actionState_ = static_cast<std::int32_t>(ActionState::kIdle);
  speed_ = 1.0f;
  started_ = false;

  IClipListenerHolder* holder = GetListenerHolder();
  if (holder == nullptr || holder->GetCharacterListener() == nullptr ||
      holder->GetResourceListener() == nullptr || GetResourceIndex() < 0 || p.scheduler == nullptr) {
    SetFinishRequest(true);
    return;
  }
  Cut::Scheduler::Scheduler* parent = p.scheduler;
  IScheduleActor* target = p.GetActor(GetActorIndex());
  Cut::Scheduler::CutDataResourceNode* node = SubSchedule::FindNode(this, target, parent, GetResourceIndex(),
                                                                    (GetFlags() & Fields::kFindForClip) != 0);
  if (node == nullptr) {
    SetFinishRequest(true);
    return;
  }
  {
    AccSchedulerFactory factory(node, parent->GetSchedulerParameter(), parent->GetActorFactory(),
                                parent->GetClipFactory(), parent);
    delete sub_;
    sub_ = factory.Create();
  }
  // A schedule that could not be built plays nothing.
  if (sub_ == nullptr) {
    SetFinishRequest(true);
    return;
  }
  if (auto* first = dynamic_cast<ActionActor*>(sub_->GetActor(0))) first->SetActionObject(target);
  if (parent->GetKind() == AccScheduler::kKind) {
    auto* from = static_cast<AccScheduler*>(parent);
    static_cast<AccScheduler*>(sub_)->SetActionContext(from->GetActionContext());
  }
  object_.SetPriority(parent->GetOptionByte());
  sub_->SetClipsEnabled((parent->GetControlFlags() & Cut::Scheduler::Scheduler::kClipsEnabled) != 0);
  sub_->SetRequest(Cut::Scheduler::ScheduleRequest::kPlay);
  actionLength_ = static_cast<AccScheduler*>(sub_)->GetLength();

  speed_ = static_cast<float>(CutData::U16(data_ + Fields::kSpeed)) / Fields::kSpeedUnit;
  sub_->Seek(static_cast<std::int64_t>(GetLocalTime()) + CutData::I32(data_ + Fields::kStartOffset));
  sub_->SetTimerRate(SubSchedule::RateOf(parent, speed_));

  if ((GetFlags() & Fields::kOnePass) != 0) {
    loopCount_ = 1;
    SetHoldMode(kHoldNormal);
  } else {
    loopCount_ = SubSchedule::ChooseLoops(CutData::I8(data_ + Fields::kLoopBase),
                                          CutData::I8(data_ + Fields::kLoopExtra));
    SetHoldMode(kRunPastEnd);
  }

  wasHeld_ = false;
  actionState_ = static_cast<std::int32_t>(ActionState::kRunning);
  Cut::Scheduler::ScheduleDataTransfer transfer(parent);
  NotifyDataTransfer(transfer);
  NotifyActionStart();
  started_ = true;
}

void ActionClip::OnIdle(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnIdle(p);
  if (!started_ || sub_ == nullptr) return;
  sub_->SetTimerRate(SubSchedule::RateOf(p.scheduler, speed_));
  const std::int64_t t = static_cast<std::int64_t>(sub_->GetBlockTime()) + GetLastDelta();
  const std::int64_t length = CutData::I32(data_ + Fields::kLength);
  const bool holding = sub_->GetHoldingCount() > 0;
  if (t >= length && !holding) {
    if ((GetFlags() & Fields::kRewind) != 0) {
      ++loopsDone_;
      // The overshoot carries over into the next pass.
      if (loopCount_ == -1 || loopCount_ != loopsDone_)
        sub_->Seek(CutData::I32(data_ + Fields::kStartOffset) + t - length);
    } else {
      loopsDone_ = 1;
    }
    NotifyActionEnd();
  }
  sub_->Update();
  CheckHoldEdges();
  if (loopCount_ != -1 && loopCount_ == loopsDone_) SetHoldMode(kHoldNormal);
}

void ActionClip::CheckHoldEdges() {
  if (sub_ == nullptr) return;
  const bool held = sub_->GetHoldingCount() > 0;
  if (held && !wasHeld_) NotifyActionHoldBegin();
  if (wasHeld_ && !held) NotifyActionHoldEnd();
  wasHeld_ = held;
}

void ActionClip::OnExit(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnExit(p);
  if (!started_) return;
  actionState_ = static_cast<std::int32_t>(ActionState::kStopRequested);
  if (sub_ != nullptr) NotifyActionEnd();
}

void ActionClip::OnFinish(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnFinish(p);
  if (!started_) return;
  if (sub_ != nullptr) sub_->Reset();
  delete sub_;
  sub_ = nullptr;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
