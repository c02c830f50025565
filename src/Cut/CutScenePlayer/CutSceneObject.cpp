#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"

#include <algorithm>
#include <mutex>

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/ClipIterator.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {

namespace {
constexpr std::int32_t kStopNowOption = 1;
constexpr std::int32_t kDefaultStepTicks = 1000;
constexpr std::int32_t kDefaultSkipMode = 2;
}  // namespace

// The player's lock for the mutating operations (none for sub-schedules).
class CutSceneObject::Lock {
 public:
  explicit Lock(CutScenePlayer* player) : player_(player) {
    if (player_ != nullptr) player_->GetLock().lock();
  }
  ~Lock() {
    if (player_ != nullptr) player_->GetLock().unlock();
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  CutScenePlayer* player_;
};

CutSceneObject::CutSceneObject(CutScenePlayer* player, Scheduler::Scheduler* scheduler)
    : player_(player), scheduler_(scheduler) {
  listeners_.reserve(kReservedListeners);
}

CutSceneObject::~CutSceneObject() {
  if (player_ != nullptr) player_->DetachCutSceneObject(this);
  if (node_ != nullptr) {
    Fw::SceneObject::IResourceSceneGraph* resources =
        player_ != nullptr && player_->GetSchedulerParameter() != nullptr
            ? player_->GetSchedulerParameter()->GetResourceManager()
            : nullptr;
    if (resources != nullptr && node_->GetReferenceCount() <= 1) resources->DetachResourceNode(node_);
    node_->Release();
    node_ = nullptr;
  }
}

std::int32_t CutSceneObject::GetCount() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetCount() : 0;
}
ResourceNode* CutSceneObject::GetAt(std::int32_t index) const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetAt(index) : nullptr;
}
ResourceNode* CutSceneObject::Find(std::uint32_t type, const Fw::SceneObject::ResourceUid& id) {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->Find(type, id) : nullptr;
}
void CutSceneObject::Insert(ResourceNode* node, std::int32_t position) {
  Lock lock(player_);
  if (Scheduler::Scheduler* s = scheduler_.load()) s->Insert(node, position);
}
void CutSceneObject::Remove(ResourceNode* node) {
  Lock lock(player_);
  if (Scheduler::Scheduler* s = scheduler_.load()) s->Remove(node);
}
void CutSceneObject::Clear() {
  Lock lock(player_);
  if (Scheduler::Scheduler* s = scheduler_.load()) s->Clear();
}

void CutSceneObject::Play() {
  SetRequest(static_cast<std::int32_t>(Scheduler::ScheduleRequest::kPlay));
}
void CutSceneObject::Pause() {
  SetRequest(static_cast<std::int32_t>(Scheduler::ScheduleRequest::kPause));
}
void CutSceneObject::Stop() {
  SetRequest(static_cast<std::int32_t>(Scheduler::ScheduleRequest::kStop));
}

ResourceNode* CutSceneObject::GetResourceNode() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetResourceNode() : nullptr;
}

void CutSceneObject::SetRequest(std::int32_t request, std::uint32_t options) {
  Scheduler::Scheduler* s = scheduler_.load();
  if (s == nullptr) return;
  s->SetRequest(static_cast<Scheduler::ScheduleRequest>(request));
  if (request == static_cast<std::int32_t>(Scheduler::ScheduleRequest::kStop) &&
      (options & kStopNowOption) != 0) {
    Lock lock(player_);
    s->StopNow();
  }
}

std::int32_t CutSceneObject::GetState() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? static_cast<std::int32_t>(s->GetState()) : 0;
}

std::int32_t CutSceneObject::GetBlockOrigin() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetBlockOrigin() : 0;
}

void CutSceneObject::SetBlockOrigin(std::int64_t ticks) {
  if (Scheduler::Scheduler* s = scheduler_.load()) s->SetBlockOrigin(ticks);
}

void CutSceneObject::Reset() {
  Lock lock(player_);
  if (Scheduler::Scheduler* s = scheduler_.load()) s->Reset();
}

std::int32_t CutSceneObject::SetCutFrameRate(float framesPerSecond) {
  return Scheduler::SetCutFrameRate(framesPerSecond);
}

float CutSceneObject::GetCutFrameRate() const {
  return IsValid() ? Scheduler::GetCutFrameRate() : 0.0f;
}

std::int32_t CutSceneObject::GetStepTicks() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetTimer().GetStep() : kDefaultStepTicks;
}

bool CutSceneObject::IsHolding() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr && s->IsHolding();
}

bool CutSceneObject::IsPlaying() const {
  return GetState() == static_cast<std::int32_t>(Scheduler::ScheduleState::kPlaying);
}

std::int32_t CutSceneObject::GetTicksPerFrame() const {
  return IsValid() ? Scheduler::GetTicksPerFrame() : 0;
}

std::int32_t CutSceneObject::GetTicksPerSecond() const {
  return IsValid() ? Scheduler::kTicksPerSecond : 0;
}

std::int64_t CutSceneObject::SetTimeFrames(std::int32_t frames) {
  return SetTime(static_cast<std::int64_t>(frames) * Scheduler::GetTicksPerFrame());
}

std::int64_t CutSceneObject::SetTime(std::int64_t ticks) {
  Scheduler::Scheduler* s = scheduler_.load();
  if (s == nullptr) return 0;
  s->GetTimer().SetTime(ticks);
  return ticks;
}

std::int32_t CutSceneObject::SetSeekTarget(std::int32_t ticks) {
  Scheduler::Scheduler* s = scheduler_.load();
  if (s == nullptr) return 0;
  Lock lock(player_);
  s->SetSeekTarget(ticks);
  return ticks;
}

std::int32_t CutSceneObject::GetTimeFrames() const {
  Scheduler::Scheduler* s = scheduler_.load();
  if (s == nullptr) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(s->GetTimer().GetTime()) /
                                   static_cast<std::uint32_t>(Scheduler::GetTicksPerFrame()));
}

std::int64_t CutSceneObject::GetTime() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetTimer().GetTime() : 0;
}

std::int64_t CutSceneObject::GetHoldOffset() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetHoldOffset() : 0;
}

std::int32_t CutSceneObject::GetPlayTime() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetPlayTime() : 0;
}

std::int32_t CutSceneObject::GetLastEndTime() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetLastEndTime() : 0;
}

const char* CutSceneObject::GetBlockName(std::int32_t index) const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetBlockName(index) : "";
}

const char* CutSceneObject::GetCurrentBlockName() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetBlockName(s->GetCurrentBlockIndex()) : "";
}

std::int32_t CutSceneObject::GetCurrentBlockIndex() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetCurrentBlockIndex() : 0;
}

const Scheduler::Block* CutSceneObject::GetBlockAtTime(std::int64_t ticks) const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetBlockAtTime(ticks) : nullptr;
}

void CutSceneObject::JumpToBlock(const char* name) {
  if (Scheduler::Scheduler* s = scheduler_.load())
    s->SetSkipRequest(Scheduler::SkipRequest::kToNamedBlock, name);
}

void CutSceneObject::Skip() {
  if (Scheduler::Scheduler* s = scheduler_.load()) s->SetSkipRequest(Scheduler::SkipRequest::kToEnd);
}

void CutSceneObject::SkipBlock() {
  if (Scheduler::Scheduler* s = scheduler_.load()) s->SetSkipRequest(Scheduler::SkipRequest::kBlock);
}

bool CutSceneObject::IsSkipping() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr && s->IsSkipping();
}

bool CutSceneObject::TestSkipMask(std::uint8_t mask) const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr && (s->GetSkipMask() & mask) != 0;
}

void CutSceneObject::SkipDefault() {
  Scheduler::Scheduler* s = scheduler_.load();
  if (s == nullptr) return;
  if (s->GetSkipMode() == kDefaultSkipMode) {
    SkipBlock();
  } else {
    Skip();
  }
}

Scheduler::ScheduleRegister* CutSceneObject::GetScheduleRegister() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? &s->GetRegisters() : nullptr;
}

void CutSceneObject::SetEffectParameter(Scheduler::IScheduleParameter* record) {
  if (Scheduler::ScheduleRegister* registers = GetScheduleRegister()) registers->SetParameter(record);
}

Scheduler::IScheduleParameter* CutSceneObject::GetEffectParameter() const {
  const Scheduler::ScheduleRegister* registers = GetScheduleRegister();
  return registers != nullptr ? registers->GetParameter() : nullptr;
}

std::intptr_t CutSceneObject::GetUserData() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr ? s->GetUserData() : 0;
}

void CutSceneObject::SetUserData(std::intptr_t value) {
  if (Scheduler::Scheduler* s = scheduler_.load()) s->SetUserData(value);
}

bool CutSceneObject::IsSubSchedule() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr && s->IsSubSchedule();
}

bool CutSceneObject::GetRunWhilePaused() const {
  Scheduler::Scheduler* s = scheduler_.load();
  return s != nullptr && s->GetRunWhilePaused();
}

void CutSceneObject::SetRunWhilePaused(bool on) {
  if (Scheduler::Scheduler* s = scheduler_.load()) s->SetRunWhilePaused(on);
}

void CutSceneObject::ResumeClips() {
  Lock lock(player_);
  if (Scheduler::Scheduler* s = scheduler_.load()) s->ResumeClips();
}

void CutSceneObject::PauseClips() {
  Lock lock(player_);
  if (Scheduler::Scheduler* s = scheduler_.load()) s->PauseClips();
}

void CutSceneObject::SetResourceResolver(Scheduler::IClipResourceResolver* resolver) {
  Scheduler::Scheduler* s = scheduler_.load();
  if (s == nullptr || s->GetCutData() == nullptr) return;
  s->GetCutData()->GetCurveTable().resolver = resolver;
  s->GetCutData()->GetLightTable().resolver = resolver;
}

bool CutSceneObject::AddListener(ISchedulerListener* listener) {
  Lock lock(player_);
  if (!IsValid() || listener == nullptr) return false;
  if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return false;
  listeners_.push_back(listener);
  return true;
}

bool CutSceneObject::RemoveListener(ISchedulerListener* listener) {
  Lock lock(player_);
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

void CutSceneObject::CallLocked(void (*function)(Scheduler::Scheduler*, std::intptr_t), std::intptr_t value) {
  Lock lock(player_);
  // An invalid handle does nothing: the function would get no scheduler.
  Scheduler::Scheduler* s = scheduler_.load();
  if (function != nullptr && s != nullptr) function(s, value);
}

Math::Matrix CutSceneObject::GetRootMatrix() const {
  Lock lock(player_);
  Math::Matrix matrix;
  matrix.SetIdentity();
  if (Scheduler::Scheduler* s = scheduler_.load()) s->GetRootMatrix(matrix);
  return matrix;
}

void CutSceneObject::SetRootMatrix(const Math::Matrix& matrix) {
  Lock lock(player_);
  if (Scheduler::Scheduler* s = scheduler_.load()) s->SetRootMatrix(matrix);
}

void CutSceneObject::SetRootRotation(const Math::Vector& angles) {
  Lock lock(player_);
  if (Scheduler::Scheduler* s = scheduler_.load()) s->SetRootRotation(angles);
}

void CutSceneObject::SetRootPosition(const Math::Vector& position) {
  Lock lock(player_);
  if (Scheduler::Scheduler* s = scheduler_.load()) s->SetRootPosition(position);
}

void CutSceneObject::InitClipIterator(Scheduler::ClipIterator& iterator, const char* clipClassName) {
  Lock lock(player_);
  Scheduler::Scheduler* s = scheduler_.load();
  iterator.Init(s != nullptr ? s->GetAllClips() : nullptr,
                s != nullptr ? s->FindClipClass(clipClassName) : -1);
}

void CutSceneObject::SnapshotListeners(Scheduler::SchedulerListenerList& out) const {
  out.assign(listeners_.begin(), listeners_.end());
}

std::size_t CutSceneObject::CopyListeners(ISchedulerListener** out, std::size_t capacity) const {
  const std::size_t count = listeners_.size();
  for (std::size_t i = 0; i < count && i < capacity; ++i) out[i] = listeners_[i];
  return count;
}

void CutSceneObject::NotifyReleased() {
  Scheduler::SchedulerListenerList snapshot(listeners_.begin(), listeners_.end());
  for (ISchedulerListener* listener : snapshot) listener->OnHandleReleased(this);
}

}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
