#include "src/Cut/Plugins/Motion/SubScheduleClips.h"

#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Listeners/ICutResourceListener.h"
#include "src/Cut/Scheduler/ActorContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/ScheduleDataTransfer.h"
#include "src/Cut/Scheduler/SchedulerFactory.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Cut::Scheduler::CutData;

namespace {
constexpr std::int32_t kHoldNormal = static_cast<std::int32_t>(Cut::Scheduler::HoldMode::kNormal);
constexpr std::int32_t kRunPastEnd = static_cast<std::int32_t>(Cut::Scheduler::HoldMode::kRunPastEnd);

// A nested cut schedule over `node`, marked as a sub-schedule and playing;
// null when it cannot be built.
Cut::Scheduler::Scheduler* StartNested(Cut::Scheduler::CutDataResourceNode* node,
                                       Cut::Scheduler::Scheduler* parent) {
  if (node == nullptr || parent == nullptr) return nullptr;
  Cut::Scheduler::SchedulerFactory factory(node, parent->GetSchedulerParameter(), parent->GetActorFactory(),
                                           parent->GetClipFactory(), parent);
  Cut::Scheduler::Scheduler* sub = factory.Create();
  if (sub == nullptr) return nullptr;
  sub->SetSubSchedule(true);
  sub->SetRequest(Cut::Scheduler::ScheduleRequest::kPlay);
  return sub;
}

void CopyRoot(Cut::Scheduler::Scheduler* to, const Cut::Scheduler::Scheduler* from) {
  to->SetRootPosition(from->GetRootPosition());
  to->SetRootRotation(from->GetRootRotation());
}

ScheduleActor* ScheduleActorOf(const Cut::Scheduler::ClipBase* clip, const Cut::Scheduler::ClipParameter& p) {
  return dynamic_cast<ScheduleActor*>(p.GetActor(clip->GetActorIndex()));
}
}  // namespace

void BindMappedProxies(Cut::Scheduler::Scheduler* sub, Cut::Scheduler::Scheduler* parent,
                       const std::uint8_t* mapping, std::size_t count) {
  if (sub == nullptr || parent == nullptr || mapping == nullptr || count == 0) return;
  std::size_t i = 0;
  for (Cut::Scheduler::ActorIterator it = sub->GetActorIterator(Cut::Scheduler::Scheduler::kProxyActorName);
       it.IsValid() && i < count; it.Next(), ++i) {
    if (mapping[i] == ScheduleClip::kUnmapped) continue;
    auto* proxy = dynamic_cast<Cut::Scheduler::ProxyActor*>(it.Get());
    IScheduleActor* target = parent->GetActor(mapping[i]);
    if (proxy != nullptr && target != nullptr) proxy->Bind(target);
  }
}

// ScheduleClip --------------------------------------------------------------------

ScheduleClip::~ScheduleClip() {
  if (sub_ != nullptr) sub_->Reset();
  delete sub_;
}

const std::uint8_t* ScheduleClip::GetRecordEnd() const {
  const std::int16_t size = GetRecordSize();
  return data_ + (size > 0 ? size : static_cast<std::int16_t>(sizeof(Data)));
}

std::size_t ScheduleClip::GetMappingCount() const {
  const std::size_t size = static_cast<std::size_t>(GetRecordEnd() - data_);
  if (size <= kMappingOffset) return 0;
  const std::size_t declared = data_[kMappingCountOffset];
  return declared < size - kMappingOffset ? declared : size - kMappingOffset;
}

void ScheduleClip::OnEnter(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnEnter(p);
  const std::int32_t index = CutData::I32(data_ + kResourceIndexOffset);
  if (index < 0) {
    SetFinishRequest(true);
    return;
  }
  IScheduleActor* target = p.GetActor(GetActorIndex());
  Cut::Scheduler::CutDataResourceNode* node = SubSchedule::FindNode(this, target, p.scheduler, index, false);
  if (sub_ != nullptr) sub_->Reset();
  delete sub_;
  sub_ = StartNested(node, p.scheduler);
  if (sub_ != nullptr) {
    BindMappedProxies(sub_, p.scheduler, data_ + kMappingOffset, GetMappingCount());
    CopyRoot(sub_, p.scheduler);
  }
  SetHoldMode(kRunPastEnd);
}

void ScheduleClip::OnIdle(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnIdle(p);
  if (sub_ == nullptr) return;
  sub_->Update();
  if (sub_->GetState() == Cut::Scheduler::ScheduleState::kStopped) SetHoldMode(kHoldNormal);
}

void ScheduleClip::OnFinish(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnFinish(p);
  if (sub_ != nullptr) sub_->Reset();
}

// ScheduleActor -------------------------------------------------------------------

ScheduleActor::~ScheduleActor() {
  DropSub();
}

std::size_t ScheduleActor::RecordSize() const {
  if (data_ == nullptr) return 0;
  const std::int16_t size = CutData::I16(data_);
  return size > 0 ? static_cast<std::size_t>(size) : 0;
}

std::int32_t ScheduleActor::GetResourceIndex() const {
  return RecordSize() >= kResourceIndexOffset + 4 ? CutData::I32(data_ + kResourceIndexOffset) : -1;
}

void ScheduleActor::ClearHandleListeners() {
  if (handle_ != nullptr) handle_->ClearListeners();
  if (sub_ != nullptr) sub_->ClearActorHandleListeners();
}

void ScheduleActor::DropSub() {
  ClearHandleListeners();
  if (sub_ != nullptr) {
    sub_->Reset();
    sub_->SetHandle(nullptr);
  }
  delete sub_;
  sub_ = nullptr;
  delete handle_;
  handle_ = nullptr;
}

void ScheduleActor::StartSubSchedule(Cut::Scheduler::ClipBase* clip, IClipListenerHolder* holder,
                                     const Cut::Scheduler::ClipParameter& p) {
  runState_ = requestState_ = kIdle;
  parent_ = nullptr;
  DropSub();
  const std::int32_t index = GetResourceIndex();
  if (index < 0 || p.scheduler == nullptr || holder == nullptr || holder->GetResourceListener() == nullptr)
    return;
  Cut::Scheduler::Scheduler* parent = p.scheduler;
  Cut::Scheduler::ResourceReference* reference = parent->GetResourceReference();
  if (reference == nullptr) return;
  std::uint8_t name[16];
  reference->CopyName(name, index);
  const std::uint32_t type = reference->GetTypeCode(index);
  auto* node = dynamic_cast<Cut::Scheduler::CutDataResourceNode*>(
      holder->GetResourceListener()->FindResource(clip, this, reference, name, &type));
  sub_ = StartNested(node, parent);
  if (sub_ == nullptr) return;
  const std::size_t size = RecordSize();
  if (size > kMappingOffset) {
    const std::size_t declared = data_[kMappingCountOffset];
    const std::size_t held = size - kMappingOffset;
    BindMappedProxies(sub_, parent, data_ + kMappingOffset, declared < held ? declared : held);
  }
  handle_ = new (CutScenePlayer::CutSceneObject::kCategory) CutScenePlayer::CutSceneObject(nullptr, sub_);
  if (handle_ == nullptr) {
    DropSub();
    return;
  }
  sub_->SetHandle(handle_);
  parent_ = parent;
  if (Cut::Scheduler::ICutSceneObject* parentHandle = parent->GetHandle()) {
    Cut::Scheduler::SchedulerListenerList listeners;
    parentHandle->SnapshotListeners(listeners);
    for (Cut::Scheduler::ISchedulerListener* listener : listeners) handle_->AddListener(listener);
  }
  runState_ = requestState_ = kRunning;
  Cut::Scheduler::ScheduleDataTransfer transfer(parent_);
  Cut::Scheduler::SchedulerListenerList listeners;
  handle_->SnapshotListeners(listeners);
  for (Cut::Scheduler::ISchedulerListener* listener : listeners) {
    listener->OnValues(
        reinterpret_cast<std::intptr_t>(static_cast<Cut::Scheduler::ICutSceneObject*>(handle_)),
        reinterpret_cast<std::intptr_t>(static_cast<Cut::Scheduler::IScheduleDataTransfer*>(&transfer)));
  }
  CopyRoot(sub_, parent_);
}

void ScheduleActor::StepSubSchedule(const Cut::Scheduler::ClipParameter&) {
  if (sub_ == nullptr) return;
  sub_->Update();
  if (sub_->GetState() == Cut::Scheduler::ScheduleState::kStopped) runState_ = kEnded;
}

void ScheduleActor::StopSubSchedule(const Cut::Scheduler::ClipParameter&) {
  DropSub();
  runState_ = kIdle;
}

// Control clips -------------------------------------------------------------------

void StartSubScheduleClip::OnEnter(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnEnter(p);
  ScheduleActor* actor = ScheduleActorOf(this, p);
  if (actor != nullptr && actor->GetRunState() == ScheduleActor::kIdle)
    actor->StartSubSchedule(this, GetListenerHolder(), p);
}

void EndSubScheduleClip::OnFinish(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnFinish(p);
  ScheduleActor* actor = ScheduleActorOf(this, p);
  if (actor != nullptr && actor->GetRunState() != ScheduleActor::kIdle) actor->StopSubSchedule(p);
}

void ScheduleActorClip::OnEnter(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnEnter(p);
  SetHoldMode(kRunPastEnd);
}

void ScheduleActorClip::OnIdle(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnIdle(p);
  ScheduleActor* actor = ScheduleActorOf(this, p);
  if (actor == nullptr) return;
  if (actor->GetRunState() == ScheduleActor::kRunning && actor->GetRequestState() == ScheduleActor::kRunning)
    actor->StepSubSchedule(p);
  if (actor->GetRunState() == ScheduleActor::kEnded) actor->StopSubSchedule(p);
}

void ScheduleActorClip::OnFinish(const Cut::Scheduler::ClipParameter& p) {
  ClipBase::OnFinish(p);
  ScheduleActor* actor = ScheduleActorOf(this, p);
  if (actor != nullptr && actor->GetRunState() != ScheduleActor::kIdle) actor->StopSubSchedule(p);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
