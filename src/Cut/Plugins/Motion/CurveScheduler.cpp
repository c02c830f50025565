#include "src/Cut/Plugins/Motion/CurveScheduler.h"

#include <cmath>
#include <cstring>

#include "src/Cut/Plugins/Motion/AccMccScheduler.h"
#include "src/Cut/Plugins/Motion/ActionActor.h"
#include "src/Cut/Plugins/Motion/ActionClip.h"
#include "src/Cut/Plugins/Motion/CurveSchedulerFactory.h"
#include "src/Cut/Plugins/Motion/LayerActor.h"
#include "src/Cut/Plugins/Motion/MotionClips.h"
#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/DataPack.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/ScheduleTimer.h"
#include "src/Fw/SceneObject/CurveObject.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {

// A record's own size field (records were checked when the runtime view was built).
std::uint32_t RecordSizeOf(const std::uint8_t* record) {
  if (record == nullptr) return 0;
  const std::int16_t size = Scheduler::CutData::I16(record);
  return size > 0 ? static_cast<std::uint32_t>(size) : 0u;
}

// The resource index an action or motion clip names; -1 for other clips.
std::int32_t ClipResourceIndex(Scheduler::ClipBase* clip) {
  if (const auto* action = dynamic_cast<const ActionClip*>(clip)) return action->GetResourceIndex();
  if (const auto* motion = dynamic_cast<const MotionClip*>(clip)) return motion->GetResourceIndex();
  return -1;
}

}  // namespace

CurveScheduler::CurveScheduler(SubScheduleBase* scheduler, CurveSchedulerFactory* factory,
                               Fw::SceneObject::Actor* owner)
    : scheduler_(scheduler), factory_(factory), host_(owner) {
  if (const Scheduler::CutDataResourceNode* node = scheduler_->GetResourceNode())
    identity_ = node->GetResourceId();
  // The schedule's first actor stands for the engine actor.
  if (auto* motion = dynamic_cast<MotionActor*>(scheduler_->GetActor(0))) motion->SetTargetActor(&host_);
  if (auto* action = dynamic_cast<ActionActor*>(scheduler_->GetActor(0))) action->SetActionObject(&host_);
  slots_.resize(scheduler_->GetActorCount());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const auto* layer = dynamic_cast<const LayerActor*>(scheduler_->GetActor(static_cast<std::int64_t>(i)));
    slots_[i].active = layer == nullptr || layer->IsActive();
  }
}

CurveScheduler::~CurveScheduler() {
  if (factory_ != nullptr) factory_->Forget(this);
  // An adopted motion belongs to the motion-curve object, which has let it go by now.
  if (MccScheduler* motion = GetMotionScheduler()) motion->DetachMccObject(nullptr);
  delete scheduler_;
}

MccScheduler* CurveScheduler::GetMotionScheduler() const {
  return scheduler_->GetKind() == MccScheduler::kKind ? static_cast<MccScheduler*>(scheduler_) : nullptr;
}

void CurveScheduler::GetClipResources(const char* className,
                                      std::vector<Fw::SceneObject::Controllers::ClipResourceRef>& out) {
  out.clear();
  if (className == nullptr) return;
  const Scheduler::ResourceReference* reference = scheduler_->GetResourceReference();
  const std::uint32_t count = scheduler_->GetTotalClipCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    Scheduler::ClipBase* clip = scheduler_->GetClip(i);
    const Scheduler::ClipType* type = clip != nullptr ? clip->GetClipType() : nullptr;
    if (type == nullptr || type->name == nullptr || std::strcmp(type->name, className) != 0) continue;
    const std::int32_t index = ClipResourceIndex(clip);
    if (!HasResource(index)) continue;
    Fw::SceneObject::Controllers::ClipResourceRef entry;
    entry.type = reference->GetTypeCode(index);
    reference->CopyName(entry.id.bytes, index);
    out.push_back(entry);
  }
}

void CurveScheduler::Prepare() {
  scheduler_->Reset();
  time_ = 0;
}

void CurveScheduler::SetOwnerObject(::YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject* object) {
  object_ = object;
}

void CurveScheduler::SetActorHost(void* host) {
  // Both schedule objects hand over their engine actor.
  host_.SetSceneObject(static_cast<Fw::SceneObject::Actor*>(host));
}

void CurveScheduler::SetTime(std::int64_t ticks) {
  time_ = ticks;
  scheduler_->Seek(ticks);
}

void CurveScheduler::SetState(std::int32_t state) {
  switch (state) {
    case kReady:
      // At once: a play request that follows must find the schedule rewound.
      scheduler_->Reset();
      return;
    case kPlay:
      scheduler_->SetRequest(Scheduler::ScheduleRequest::kPlay);
      break;
    case kPause:
      scheduler_->SetRequest(Scheduler::ScheduleRequest::kPause);
      break;
    case kStop:
      scheduler_->SetRequest(Scheduler::ScheduleRequest::kStop);
      break;
    default:
      return;
  }
  // Objects that do not play are not updated: the request is applied now.
  scheduler_->ApplyRequest();
}

void CurveScheduler::SetActive(bool active) {
  scheduler_->SetClipsEnabled(active);
}

std::uint8_t CurveScheduler::GetPriority() const {
  return scheduler_->GetOptionByte();
}

void CurveScheduler::SetPriority(std::uint8_t priority) {
  scheduler_->SetOptionByte(priority);
}

void CurveScheduler::SetRate(float rate) {
  rate_ = std::isfinite(rate) && rate > 0.0f ? rate : 0.0f;
  // The schedule's own timer only: the motion's layer keeps the pace its
  // motion controller plays it at (the rate here carries the frames elapsed).
  scheduler_->Cut::Scheduler::Scheduler::SetTimerRate(rate_);
}

std::int64_t CurveScheduler::GetCutFrameLength() const {
  return Scheduler::GetTicksPerFrame();
}

void CurveScheduler::Update() {
  if (!retired_) {
    AdoptObjectMotion();
    PushActiveFlags();
    scheduler_->Update();
    CollectLayerKeys();
  }
  time_ += static_cast<std::int64_t>(rate_ * static_cast<float>(GetCutFrameLength()));
}

void CurveScheduler::AdoptObjectMotion() {
  MccScheduler* motion = GetMotionScheduler();
  if (motion == nullptr || motion->IsAttached()) return;
  const auto* object = dynamic_cast<const Fw::SceneObject::Controllers::MccObject*>(object_);
  if (object == nullptr || object->GetMotionIndex() < 0) return;
  motion->AdoptMotion(MccScheduler::FindMotionController(&host_), object->GetMotionIndex());
}

void CurveScheduler::PushActiveFlags() {
  for (std::size_t i = 1; i < slots_.size(); ++i) {
    if (auto* layer = dynamic_cast<LayerActor*>(scheduler_->GetActor(static_cast<std::int64_t>(i))))
      layer->SetEnabled(slots_[i].active ? 1 : 0);
  }
}

void CurveScheduler::CollectLayerKeys() {
  MccScheduler* motion = GetMotionScheduler();
  if (motion == nullptr) return;
  const std::int32_t count = motion->GetRecordLayerCount();
  for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) + 1 < slots_.size(); ++i) {
    LayerActor* layer = motion->GetLayerActor(i);
    if (layer == nullptr) continue;
    LayerRecord& record = layer->GetLayerRecord();
    if (record.layer == LayerRecord::kFree) continue;
    slots_[static_cast<std::size_t>(i) + 1].pending =
        Fw::SceneObject::Controllers::PendingKey{record.layer, record.value, record.first, record.second};
    record.layer = LayerRecord::kFree;
  }
}

std::int32_t CurveScheduler::GetRunningActionClipCount() const {
  return static_cast<std::int32_t>(scheduler_->GetRunningActionClipCount());
}

std::int64_t CurveScheduler::GetFirstBlockLength() const {
  return scheduler_->GetFirstBlockLength();
}

std::int64_t CurveScheduler::GetCurrentBlockStart() const {
  // The block's time runs from the timer less the holds: what the holds took.
  return scheduler_->GetTimer().GetTime() - scheduler_->GetBlockTime();
}

std::int32_t CurveScheduler::FindBlock(const char* name) const {
  const Scheduler::CutSceneResourceData* data = scheduler_->GetCutData();
  const Scheduler::BlockContainer* blocks = data != nullptr ? data->GetBlocks() : nullptr;
  return blocks != nullptr && name != nullptr ? blocks->FindByName(name) : -1;
}

void* CurveScheduler::GetRegister() {
  return &scheduler_->GetRegisters();
}

std::uint32_t CurveScheduler::GetUserWord() const {
  return static_cast<std::uint32_t>(scheduler_->GetUserData());
}

void CurveScheduler::SetUserWord(std::uint32_t value) {
  scheduler_->SetUserData(static_cast<std::intptr_t>(value));
}

bool CurveScheduler::HasResource(std::int32_t index) const {
  const Scheduler::ResourceReference* reference = scheduler_->GetResourceReference();
  const Scheduler::ResourceTable* table = reference != nullptr ? reference->GetResourceTable() : nullptr;
  return table != nullptr && index >= 0 && index < table->GetNameCount();
}

bool CurveScheduler::GetResourceName(std::int32_t index, char (&out)[kResourceNameSize]) const {
  if (!HasResource(index)) return false;
  std::uint8_t name[kResourceNameSize];
  scheduler_->GetResourceReference()->CopyName(name, index);
  std::memcpy(out, name, sizeof out);
  return true;
}

std::uint32_t CurveScheduler::GetResourceId(std::int32_t index) const {
  return HasResource(index) ? scheduler_->GetResourceReference()->GetTypeCode(index) : 0u;
}

Dw::SceneGraph::Resource::ResourceNode* CurveScheduler::GetResource(std::int32_t index) const {
  return HasResource(index) ? scheduler_->GetResourceReference()->RequestByIndex(nullptr, index) : nullptr;
}

std::int32_t CurveScheduler::GetActorCount() const {
  return static_cast<std::int32_t>(slots_.size());
}

Fw::SceneObject::Controllers::CutActorSlot* CurveScheduler::GetActor(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= slots_.size()) return nullptr;
  Fw::SceneObject::Controllers::CutActorSlot& slot = slots_[static_cast<std::size_t>(index)];
  const auto* actor = dynamic_cast<const Scheduler::ActorBase*>(scheduler_->GetActor(index));
  slot.record = actor != nullptr ? actor->GetData() : nullptr;
  slot.size = RecordSizeOf(slot.record);
  return &slot;
}

void CurveScheduler::MarkLooped() {
  // As a motion clip's rewind does: the motion begins afresh.
  if (MccScheduler* motion = GetMotionScheduler()) {
    if (MotionActor* header = motion->GetMotionActor()) header->MarkMotionRoot();
  }
}

bool CurveScheduler::GetKeyTableEntry(std::int32_t parameter, std::int32_t row,
                                      Fw::SceneObject::Controllers::KeyTableEntry& out) const {
  MccScheduler* motion = GetMotionScheduler();
  const LayerActor* layer = motion != nullptr ? motion->GetLayerActor(parameter) : nullptr;
  if (layer == nullptr || row < 0 || static_cast<std::uint32_t>(row) >= layer->GetEntryCount()) return false;
  const LayerEntry entry = layer->GetEntry(static_cast<std::uint32_t>(row));
  out.value = entry.value;
  out.amount = entry.first;
  return true;
}

void CurveScheduler::Retire() {
  if (retired_) return;
  scheduler_->StopNow();
  retired_ = true;
  factory_ = nullptr;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
