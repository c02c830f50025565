#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"

#include <cstdlib>

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/CutScheduler/LayScheduler.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "src/Lay/CutScheduler/LaySchedulerManager.h"
#include "src/Lay/Default/External/Dramo/LayoutQueries.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Library/Kinds/TimeLineKind.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {

namespace Sch = Engine::Cut::Scheduler;
namespace Layout = Parvel::Layout;

namespace {

// Play modes of a time line's instance: 0 waits for Play, 1 plays looping,
// anything else plays once.
constexpr std::uint8_t kPlayModeLooping = 1;

std::uint8_t PlayModeOf(Layout::ILayoutInstanceObjectProperty* owner) {
  auto* timeLine = dynamic_cast<Layout::ITimeLineInstanceObjectProperty*>(owner);
  return timeLine != nullptr ? timeLine->GetInstanceByte() : 0;
}

void BindUnderLock(Sch::Scheduler* scheduler, std::intptr_t owner) {
  BindLayoutActors(scheduler, reinterpret_cast<Layout::ITimeLineInstanceObjectProperty*>(owner));
}

// Every instance object of the unit and of its descendants has an instance
// property (an object without one is not ready).
bool IsUnitReady(Layout::ILayoutUnitInfo& unit) {
  for (std::uint32_t i = 0; i < unit.GetInstanceObjectCount(); ++i) {
    Layout::ILayoutInstanceObject* object = unit.GetInstanceObject(i);
    if (object == nullptr || object->GetInstanceProperty() == nullptr) return false;
  }
  for (std::uint32_t i = 0; i < unit.GetChildUnitInfoCount(); ++i) {
    Layout::ILayoutUnitInfo* child = unit.GetChildUnitInfo(i);
    if (child != nullptr && !IsUnitReady(*child)) return false;
  }
  return true;
}

}  // namespace

LaySchedulerManipulator::LaySchedulerManipulator(CutPlayer* player) : player_(player) {}

LaySchedulerManipulator::~LaySchedulerManipulator() {
  if (master_ != nullptr && master_->GetSyncSlave() == this) master_->SetSyncSlave(nullptr);
  if (slave_ != nullptr && slave_->GetSyncMaster() == this) slave_->SetSyncMaster(nullptr);
  Release();
}

CutPlayer* LaySchedulerManipulator::Player() const {
  return player_ != nullptr ? player_ : CutPlayer::GetGlobalInstance();
}

void LaySchedulerManipulator::DropCutObject() {
  if (cut_ == nullptr) return;
  CutObject* cut = cut_;
  cut_ = nullptr;
  cut->RemoveListener(this);
  if (CutPlayer* player = Player()) player->ReleaseCutSceneObject(cut);
}

void LaySchedulerManipulator::OnHandleReleased(Sch::ICutSceneObject* cut) {
  if (cut_ != nullptr && static_cast<Sch::ICutSceneObject*>(cut_) == cut) cut_ = nullptr;
}

bool LaySchedulerManipulator::Setup(ResourceNode* node, LaySchedulerManager* manager) {
  if (node == nullptr) return false;
  Release();
  owner_ = nullptr;
  CutPlayer* player = Player();
  auto* data = dynamic_cast<Sch::CutDataResourceNode*>(node);
  if (manager == nullptr || player == nullptr || data == nullptr) return false;
  Sch::SchedulerFactory* factory = manager->CreateSchedulerFactory(data);
  if (factory == nullptr) return false;
  cut_ = player->CreateCutSceneObjectFromFactory(factory);
  if (cut_ == nullptr) return false;
  cut_->AddListener(this);
  cut_->SetRequest(static_cast<std::int32_t>(Sch::ScheduleRequest::kReset));
  // The cut object holds this reference and drops it when it is released.
  node->AddRef();
  cut_->SetResourceNode(node);
  node_ = node;
  return true;
}

void LaySchedulerManipulator::Release() {
  DropCutObject();
  owner_ = nullptr;
  node_ = nullptr;
}

void LaySchedulerManipulator::Play(std::int32_t start, std::int32_t end) {
  if (cut_ == nullptr) return;
  cut_->SetTime(0);
  // The scheduler rewinds and fast-forwards to the start.
  if (start > 0) cut_->SetSeekTarget(start);
  cut_->Play();
  ClearEndTime();
  if (end > 0) SetEndTime(end);
}

void LaySchedulerManipulator::Stop() {
  if (cut_ != nullptr) cut_->Reset();
}

void LaySchedulerManipulator::Pause() {
  if (cut_ != nullptr) cut_->Pause();
}

void LaySchedulerManipulator::Resume() {
  if (cut_ != nullptr) cut_->Play();
}

std::int64_t LaySchedulerManipulator::GetCurrentTime() const {
  return cut_ != nullptr ? cut_->GetTime() : 0;
}

void LaySchedulerManipulator::SetCurrentTime(std::int64_t ticks) {
  if (cut_ != nullptr) cut_->SetTime(ticks);
}

void LaySchedulerManipulator::SetCurrentFrame(std::int32_t frame) {
  if (cut_ != nullptr) cut_->SetTimeFrames(frame);
}

float LaySchedulerManipulator::GetSpeed() const {
  return cut_ != nullptr ? cut_->GetSpeed() : 1.0f;
}

void LaySchedulerManipulator::SetSpeed(float factor) {
  if (cut_ != nullptr) cut_->SetSpeed(factor);
}

std::int32_t LaySchedulerManipulator::GetBlockTime() const {
  Sch::Scheduler* scheduler = GetScheduler();
  return scheduler != nullptr ? scheduler->GetBlockTime() : 0;
}

std::int32_t LaySchedulerManipulator::GetEndFrame() const {
  return cut_ != nullptr ? cut_->GetLastEndTime() : 0;
}

std::int32_t LaySchedulerManipulator::GetState() const {
  return cut_ != nullptr ? cut_->GetState() : 0;
}

std::int32_t LaySchedulerManipulator::GetCurrentFrame() const {
  return cut_ != nullptr ? cut_->GetTimeFrames() : 0;
}

Sch::Scheduler* LaySchedulerManipulator::GetScheduler() const {
  return cut_ != nullptr ? cut_->GetScheduler() : nullptr;
}

std::uint32_t LaySchedulerManipulator::GetClipCount() const {
  Sch::Scheduler* scheduler = GetScheduler();
  return scheduler != nullptr && scheduler->GetAllClips() != nullptr ? scheduler->GetAllClips()->GetCount()
                                                                     : 0;
}

Sch::ClipBase* LaySchedulerManipulator::GetClip(std::uint32_t index) const {
  Sch::Scheduler* scheduler = GetScheduler();
  if (scheduler == nullptr || scheduler->GetAllClips() == nullptr || index >= GetClipCount()) return nullptr;
  return scheduler->GetAllClips()->Get(index);
}

void LaySchedulerManipulator::SetClipsLocalTime(std::int32_t ticks) {
  const std::uint32_t count = GetClipCount();
  for (std::uint32_t i = 0; i < count; ++i)
    if (Sch::ClipBase* clip = GetClip(i)) clip->SetLocalTime(ticks);
}

bool LaySchedulerManipulator::AreBoundObjectsReady() const {
  Layout::ILayoutInstanceObject* instance = owner_ != nullptr ? owner_->GetOwner() : nullptr;
  Layout::ILayoutUnitInfo* unit = ActorUnitOf(instance);
  return unit == nullptr || IsUnitReady(*unit);
}

void LaySchedulerManipulator::BindAndStart() {
  if (cut_ == nullptr) return;
  cut_->CallLocked(&BindUnderLock, reinterpret_cast<std::intptr_t>(
                                       dynamic_cast<Layout::ITimeLineInstanceObjectProperty*>(owner_)));
  const std::uint8_t mode = PlayModeOf(owner_);
  if (mode != 0) {
    if (AreBoundObjectsReady()) {
      Play(master_ != nullptr ? static_cast<std::int32_t>(master_->GetCurrentTime()) : 0, -1);
    } else {
      SetWaiting(true);
    }
  }
  SetLoop(mode == kPlayModeLooping);
}

void LaySchedulerManipulator::SetOwner(Layout::ILayoutInstanceObjectProperty* owner) {
  if (cut_ == nullptr) return;
  owner_ = owner;
  BindAndStart();
}

void LaySchedulerManipulator::Rebind() {
  if (cut_ == nullptr || owner_ == nullptr) return;
  BindAndStart();
}

void LaySchedulerManipulator::Update() {
  const std::int64_t masterTime = master_ != nullptr ? master_->GetCurrentTime() : 0;
  if (cut_ == nullptr) return;
  if ((flags_ & kWaitingBit) != 0) {
    if (AreBoundObjectsReady()) {
      Play(static_cast<std::int32_t>(masterTime), -1);
      SetWaiting(false);
    }
    return;
  }
  if (master_ != nullptr && std::llabs(GetCurrentTime() - masterTime) > kSyncTolerance)
    Play(static_cast<std::int32_t>(masterTime), -1);
  if ((flags_ & kRestartBit) != 0) {
    flags_ &= static_cast<std::uint8_t>(~kRestartBit);
    const std::int32_t end = endTime_;
    Play(0, end);
  }
  if (endTime_ > 0 && static_cast<std::int32_t>(GetCurrentTime()) >= endTime_) Stop();
}

ILaySchedulerManipulator* GetTimeLineMemberManipulator(const char* unitTreeName, const char* memberName) {
  Layout::ILayoutInstanceObject* member = Dramo::FindTimeLineMember(unitTreeName, memberName);
  auto* property = member != nullptr
                       ? dynamic_cast<Layout::ITimeLineInstanceObjectProperty*>(member->GetInstanceProperty())
                       : nullptr;
  return property != nullptr ? dynamic_cast<ILaySchedulerManipulator*>(property->GetScheduler()) : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler
