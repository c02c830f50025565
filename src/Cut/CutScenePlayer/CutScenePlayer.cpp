#include "src/Cut/CutScenePlayer/CutScenePlayer.h"

#include <algorithm>

#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/BuiltInClips.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerFactory.h"
#include "src/Fw/SceneObject/ReferenceResource.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {

namespace {
// Declared by the player's design: the one process-wide player.
CutScenePlayer* g_player = nullptr;
}  // namespace

CutScenePlayer* CutScenePlayer::GetGlobalInstance() {
  if (g_player == nullptr) g_player = new (kCategory) CutScenePlayer();
  return g_player;
}

void CutScenePlayer::DeleteGlobalInstance() {
  delete g_player;
  g_player = nullptr;
}

CutScenePlayer::~CutScenePlayer() {
  Finalize();
  delete holders_;
  delete parameter_;
  delete preview_;
  delete clipFactory_;
  delete actorFactory_;
}

bool CutScenePlayer::Initialize(Fw::SceneObject::IWorld* world, std::intptr_t value) {
  paused_ = false;
  speed_ = 1.0f;
  auto* parameter = new (kCategory) Scheduler::SchedulerParameter(world, value);
  if (parameter != nullptr) parameter->SetInquiryActor(inquiry_);
  delete parameter_;
  parameter_ = parameter;
  auto* actors = new (kRegistryCategory) Scheduler::ActorFactory();
  delete actorFactory_;
  actorFactory_ = actors;
  auto* clips = new (kRegistryCategory) Scheduler::ClipFactory();
  if (clips != nullptr) Scheduler::RegisterBuiltInClips(*clips);
  delete clipFactory_;
  clipFactory_ = clips;
  auto* preview = new (kCategory) Scheduler::PreviewParameter();
  delete preview_;
  preview_ = preview;
  return true;
}

void CutScenePlayer::Finalize() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  FlushReleasedObjects();
  while (!active_.empty()) {
    CutSceneItemObject* item = active_.back();
    active_.pop_back();
    DestroyItem(item);
  }
  delete parameter_;
  parameter_ = nullptr;
  delete holders_;
  holders_ = nullptr;
}

void CutScenePlayer::Update(Engine::Common::FrameTicks elapsed) {
  Scheduler::IFrameRate* frameRate = GetFrameRate();
  const float rate = frameRate->GetFrameRate();
  Scheduler::SetCutFrameRate(rate);
  if (paused_ || elapsed.IsZero()) return;
  const std::int32_t tpf = Scheduler::GetTicksPerFrame();
  float frames = static_cast<float>(static_cast<double>(elapsed.GetTicks()) / static_cast<double>(tpf));
  frames = static_cast<float>(frames * speed_);

  std::lock_guard<std::recursive_mutex> guard(lock_);
  updating_ = true;
  // By index: clips and listeners may create cuts (appended at the tail) while this runs.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    CutSceneItemObject* item = active_[i];
    Scheduler::Scheduler* scheduler = item->scheduler;
    if (item->handle == nullptr) continue;  // detached: released after the walk
    if (scheduler->IsNotBuilt()) {
      Scheduler::CutDataResourceNode* node = scheduler->GetResourceNode();
      if (node == nullptr || !node->HasData()) continue;
      Scheduler::SchedulerFactory factory(node, parameter_, actorFactory_, clipFactory_, scheduler);
      factory.Build(scheduler);
      scheduler->SetNotBuilt(false);
    }
    float speed = frames * item->handle->GetSpeed();
    if (scheduler->IsSkipping()) speed = kSkipRate;
    scheduler->SetTimerRate(speed < 0.0f ? 0.0f : speed);
    scheduler->Update();
    if (scheduler->GetState() == Scheduler::ScheduleState::kStopped && preview_ != nullptr &&
        preview_->Loops())
      scheduler->SetRequest(Scheduler::ScheduleRequest::kPlay);
  }
  updating_ = false;
  ReleaseOrphans();
}

CutSceneObject* CutScenePlayer::Adopt(Scheduler::Scheduler* scheduler, std::uint32_t userValue) {
  auto* handle = new (kCategory) CutSceneObject(this, scheduler);
  auto* item = handle != nullptr ? new (kCategory) CutSceneItemObject(scheduler, handle, userValue) : nullptr;
  if (item == nullptr) {
    if (handle != nullptr) {
      handle->ClearScheduler();
      delete handle;
    }
    delete scheduler;
    return nullptr;
  }
  scheduler->SetHandle(handle);
  active_.push_back(item);
  if (playerListener_ != nullptr) playerListener_->OnCreated(handle, userValue);
  return handle;
}

CutSceneObject* CutScenePlayer::CreateCutSceneObject(Scheduler::CutDataResourceNode* node,
                                                     std::uint32_t userValue,
                                                     Fw::SceneObject::IReferenceResource* reference) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (node == nullptr || parameter_ == nullptr) {
    delete reference;
    return nullptr;
  }
  if (reference == nullptr)
    reference = new (kCategory) Fw::SceneObject::ReferenceResource(parameter_->GetResourceManager());
  Scheduler::SchedulerFactory factory(node, parameter_, actorFactory_, clipFactory_, holders_, reference,
                                      true);
  Scheduler::Scheduler* scheduler = factory.Create();
  if (scheduler == nullptr) return nullptr;  // the factory deletes the reference resource it still owns
  return Adopt(scheduler, userValue);
}

CutSceneObject* CutScenePlayer::CreateCutSceneObjectFromFactory(
    Scheduler::SchedulerFactory* factory, Fw::SceneObject::IReferenceResource* reference) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  delete reference;
  if (factory == nullptr) return nullptr;
  Scheduler::Scheduler* scheduler = factory->Create();
  delete factory;
  return scheduler != nullptr ? Adopt(scheduler, 0) : nullptr;
}

void CutScenePlayer::ReleaseCutSceneObject(CutSceneObject* handle) {
  if (handle == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto it = std::find_if(active_.begin(), active_.end(),
                         [handle](const CutSceneItemObject* item) { return item->handle == handle; });
  if (it != active_.end()) {
    handle->ClearScheduler();
    CutSceneItemObject* item = *it;
    if (updating_) {
      // The walk of Update holds indices into the list: leave the item for
      // the end of the walk (it no longer plays: its handle is cleared).
      item->handle = nullptr;
      item->scheduler->SetHandle(nullptr);
      released_.push_back(item);
      handle->NotifyReleased();
      delete handle;
      return;
    }
    released_.push_back(item);
    active_.erase(it);
  }
  if (!updating_) FlushReleasedObjects();
}

void CutScenePlayer::FlushReleasedObjects() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (updating_) return;
  while (!released_.empty()) {
    CutSceneItemObject* item = released_.back();
    released_.pop_back();
    active_.erase(std::remove(active_.begin(), active_.end(), item), active_.end());
    DestroyItem(item);
  }
}

void CutScenePlayer::DetachCutSceneObject(CutSceneObject* handle) {
  if (handle == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  handle->ClearListeners();
  for (CutSceneItemObject* item : active_) {
    if (item->handle == handle) {
      // The handles of the cut's sub-schedules carry copies of the handle's
      // listeners: they must not be told either while the cut runs on to
      // the end of the walk.
      item->scheduler->ClearActorHandleListeners();
      // Nobody can reach the cut any more: it is released (at the end of
      // the walk when this happens inside Update).
      item->handle = nullptr;
      item->scheduler->SetHandle(nullptr);
    }
  }
  if (!updating_) ReleaseOrphans();
}

void CutScenePlayer::ReleaseOrphans() {
  for (auto it = active_.begin(); it != active_.end();) {
    if ((*it)->handle == nullptr) {
      if (std::find(released_.begin(), released_.end(), *it) == released_.end()) released_.push_back(*it);
      it = active_.erase(it);
    } else {
      ++it;
    }
  }
  FlushReleasedObjects();
}

void CutScenePlayer::DestroyItem(CutSceneItemObject* item) {
  Scheduler::Scheduler* scheduler = item->scheduler;
  CutSceneObject* handle = item->handle;
  scheduler->SetRequest(Scheduler::ScheduleRequest::kStop);
  scheduler->ApplyRequest();
  if (handle != nullptr) handle->ClearScheduler();
  delete scheduler;
  if (handle != nullptr) {
    handle->NotifyReleased();
    item->handle = nullptr;
    delete handle;
  }
  if (playerListener_ != nullptr) playerListener_->OnDestroyed(item->userValue);
  delete item;
}

std::int32_t CutScenePlayer::GetCutSceneObjectCount() const {
  return static_cast<std::int32_t>(active_.size());
}

CutSceneObject* CutScenePlayer::GetCutSceneObject(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= active_.size()) return nullptr;
  return active_[static_cast<std::size_t>(index)]->handle;
}

void CutScenePlayer::PauseClips() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (CutSceneItemObject* item : active_) item->scheduler->PauseClips();
}

void CutScenePlayer::ResumeClips() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (CutSceneItemObject* item : active_) item->scheduler->ResumeClips();
}

void CutScenePlayer::SetClipListenerHolderContainer(Scheduler::ClipListenerHolderContainer* holders) {
  if (holders_ != holders) delete holders_;
  holders_ = holders;
}

void CutScenePlayer::SetPreviewParameter(Scheduler::PreviewParameter* preview) {
  if (preview_ != preview) delete preview_;
  preview_ = preview;
  if (preview_ != nullptr && preview_->UsesFixedFrameRate()) GetFrameRate()->SetFrameRate(kPreviewFrameRate);
}

void CutScenePlayer::SetInquiryGameActor(Scheduler::IInquiryGameActor* inquiry) {
  inquiry_ = inquiry;
  if (parameter_ != nullptr) parameter_->SetInquiryActor(inquiry);
}

Fw::SceneObject::IWorld* CutScenePlayer::GetWorld() const {
  return parameter_ != nullptr ? parameter_->GetWorld() : nullptr;
}

void CutScenePlayer::AddDeferredWork(const DeferredWork& work) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  deferred_.push_back(work);
}

void CutScenePlayer::ClearDeferredList() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  deferred_.clear();
}

void CutSchedulerStep() {
  // Only an existing player: the step never creates one.
  if (g_player != nullptr) g_player->ClearDeferredList();
}

}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
