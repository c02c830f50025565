#include "src/Util/Cut/SyncToolSchedulerListener.h"

#include <cmath>

#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Frame/ApplicationConfiguration.h"
#include "src/Util/Cut/BlockInstanceHistory.h"
#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/Cut/Reports.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

namespace {

using Engine::Cut::CutScenePlayer::CutSceneObject;

CutSceneObject* HandleOf(Engine::Cut::Scheduler::ICutSceneObject* cut) {
  return dynamic_cast<CutSceneObject*>(cut);
}

std::uint32_t BlockIndexOf(Engine::Cut::Scheduler::ICutSceneObject* cut) {
  CutSceneObject* handle = HandleOf(cut);
  return handle != nullptr ? static_cast<std::uint32_t>(handle->GetCurrentBlockIndex()) : 0;
}

}  // namespace

SyncToolSchedulerListener::SyncToolSchedulerListener(const PacketSender* sender,
                                                     Engine::Fw::SceneObject::IWorld* world,
                                                     CutScenePlayerControl* control)
    : sender_(sender), world_(world), control_(control) {}

bool SyncToolSchedulerListener::Synchronised() const {
  return control_ != nullptr && control_->GetSyncMode() == 1;
}

void SyncToolSchedulerListener::OnStartSchedule(ICutSceneObject* cut, std::uint32_t frame) {
  std::lock_guard<std::mutex> guard(lock_);
  waiting_ = false;
  replyReceived_ = false;
  lastFrame_ = -1;
  SendValues(sender_, "StartOfSchedule", {frame, BlockIndexOf(cut)});
}

void SyncToolSchedulerListener::OnEndSchedule(ICutSceneObject* cut, std::uint32_t frame) {
  (void)cut;
  const auto* preview = control_ != nullptr ? control_->GetPreviewParameter() : nullptr;
  SendValues(sender_, "EndOfSchedule", {frame, preview != nullptr && preview->Loops() ? 1u : 0u});
}

void SyncToolSchedulerListener::OnEndBlock(ICutSceneObject* cut, std::uint32_t frame, std::int32_t nextBlock,
                                           std::int32_t nextBlockTicks) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    lastFrame_ = -1;
  }
  if (!Synchronised()) return;
  SendValues(sender_, "EndOfBlock",
             {frame, BlockIndexOf(cut), static_cast<std::uint32_t>(nextBlock),
              static_cast<std::uint32_t>(nextBlockTicks)});
  std::lock_guard<std::mutex> guard(lock_);
  waiting_ = true;
}

void SyncToolSchedulerListener::OnFrameBegin(ICutSceneObject* cut, std::uint32_t frame) {
  (void)cut;
  if (!Synchronised()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    lastFrame_ = static_cast<std::int32_t>(frame);
  }
  SendValues(sender_, "CurrentFrame", {frame, 0});
}

std::int32_t SyncToolSchedulerListener::ChooseNextBlock(ICutSceneObject* cut, std::int32_t defaultBlock) {
  (void)cut;
  BlockInstanceHistory* history = control_ != nullptr ? control_->GetBlockInstanceHistory() : nullptr;
  const int next = history != nullptr ? history->Next() : -1;
  return next < 0 ? defaultBlock : next;
}

bool SyncToolSchedulerListener::WaitAtEndOfBlock(ICutSceneObject* cut) {
  std::unique_lock<std::mutex> guard(lock_);
  bool result = false;
  if (Synchronised()) {
    if (replyReceived_) {
      replyReceived_ = false;
      waiting_ = false;
    }
    result = waiting_;
  }
  CutSceneObject* handle = HandleOf(cut);
  if (handle == nullptr || handle->IsHolding()) return result;
  auto* configuration = world_ != nullptr ? world_->GetApplicationConfiguration() : nullptr;
  const float rate = configuration != nullptr && configuration->GetFrameRate() > 0.0f
                         ? configuration->GetFrameRate()
                         : CutScenePlayerControl::kDefaultFrameRate;
  const std::int64_t now = handle->GetTime();
  const auto* preview = control_ != nullptr ? control_->GetPreviewParameter() : nullptr;

  if (now == 0 && target_ < 0 && control_ != nullptr && preview != nullptr) {
    const std::int32_t first = preview->values[0];
    if (CutScenePlayerControl::FrameToTicks(first, rate) > 0) {
      // The control sets the target through this listener: leave the lock.
      guard.unlock();
      control_->SeekAndKeepState(first, handle->GetState());
      guard.lock();
    }
  }
  if (target_ >= 0) {
    if (now >= target_) {
      guard.unlock();
      if (control_ != nullptr) control_->ApplyRequestedState();
      guard.lock();
      result = configuration != nullptr && configuration->IsPaused();
    } else {
      Engine::Cut::Scheduler::Scheduler* scheduler = handle->GetScheduler();
      const bool clipRunning = scheduler != nullptr && scheduler->GetRunningCount() > 0;
      if (!clipRunning && handle->GetState() == CutScenePlayerControl::kStatePaused && now >= 0 &&
          configuration != nullptr)
        configuration->SetStepTicks(static_cast<std::int32_t>(target_ - now));
    }
  }
  if (preview != nullptr) {
    const std::int64_t end = CutScenePlayerControl::FrameToTicks(preview->values[1], rate);
    if (now >= end) {
      handle->SetRequest(CutScenePlayerControl::kStateStopped);
      result = true;
    }
  }
  return result;
}

void SyncToolSchedulerListener::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  waiting_ = false;
  replyReceived_ = false;
  lastFrame_ = -1;
}

void SyncToolSchedulerListener::OnReplyEndOfBlock(std::uint32_t value) {
  (void)value;
  std::lock_guard<std::mutex> guard(lock_);
  replyReceived_ = true;
}

void SyncToolSchedulerListener::SetTarget(std::int32_t ticks) {
  std::lock_guard<std::mutex> guard(lock_);
  target_ = ticks;
}

std::int32_t SyncToolSchedulerListener::GetTarget() const {
  std::lock_guard<std::mutex> guard(lock_);
  return target_;
}

bool SyncToolSchedulerListener::IsWaitingForReply() const {
  std::lock_guard<std::mutex> guard(lock_);
  return waiting_;
}

std::int32_t SyncToolSchedulerListener::GetLastFrame() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lastFrame_;
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
