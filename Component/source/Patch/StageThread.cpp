#include "Component/source/Patch/StageThread.h"

#include "platform/Kernel/KernelThread.h"

namespace Component::Patch {

using Yorb::Misc::ErrorStack;

StageThread::StageThread(bool yieldBetweenSteps, const char* name, std::int32_t finishedStatus)
    : Thread(yieldBetweenSteps, name), finishedStatus_(finishedStatus) {}

bool StageThread::IsBusy() const {
  const std::int32_t status = GetStatus();
  return status != kStatusIdle && status != finishedStatus_;
}

bool StageThread::Claim(ErrorStack::Code busyCode) {
  if (MoveStatus(finishedStatus_, kStatusIdle)) Wait();
  if (!MoveStatus(kStatusIdle, kStatusStarting)) {
    ErrorStack::Set(busyCode);
    return false;
  }
  return true;
}

bool StageThread::Launch(bool async) {
  control_.store(kControlReset);
  saved_.clear();
  if (!Restart()) {
    // Nothing runs: the stage is free again, and the caller has the cause.
    status_.store(kStatusIdle);
    return false;
  }
  if (async) return true;
  while (!IsFinished()) Platform::Sleep(kSyncPollMs);
  Wait();
  if (!saved_.empty()) {
    ErrorStack::Restore(saved_);
    return false;
  }
  return true;
}

bool StageThread::RequestCancel(bool async) {
  if (!MoveControl(kControlRunning, kControlCancelRequested)) return false;
  if (!async) {
    while (IsBusy()) Platform::Sleep(kSyncPollMs);
    Wait();
  }
  return true;
}

StageThread::Outcome StageThread::TakeOutcome(ErrorStack::Code neverRanCode, ErrorStack::Code busyCode) {
  const std::int32_t status = GetStatus();
  if (status == kStatusIdle) {
    ErrorStack::Set(neverRanCode);
    return Outcome::kNeverRan;
  }
  if (status != finishedStatus_) {
    ErrorStack::Set(busyCode);
    return Outcome::kBusy;
  }
  if (!saved_.empty()) {
    ErrorStack::Restore(saved_);
    return Outcome::kFailed;
  }
  return Outcome::kSucceeded;
}

bool StageThread::MoveStatus(std::int32_t from, std::int32_t to) {
  return status_.compare_exchange_strong(from, to);
}

bool StageThread::MoveControl(std::int32_t from, std::int32_t to) {
  return control_.compare_exchange_strong(from, to);
}

bool StageThread::EnterRunning() {
  return MoveControl(kControlReset, kControlRunning) || MoveControl(kControlClosed, kControlRunning) ||
         MoveControl(kControlCanceling, kControlRunning);
}

void StageThread::CloseControl() {
  if (!MoveControl(kControlReset, kControlClosed)) MoveControl(kControlRunning, kControlClosed);
}

bool StageThread::TakeCancelRequest() {
  return MoveControl(kControlCancelRequested, kControlCanceling);
}

void StageThread::FinishWithErrors() {
  ErrorStack::Save(saved_);
  status_.store(finishedStatus_);
}

void StageThread::FinishCleanly() {
  saved_.clear();
  status_.store(finishedStatus_);
}

void StageThread::FinishIfUnfinished(ErrorStack::Code genericCode) {
  if (IsFinished()) return;
  if (!ErrorStack::HasError()) ErrorStack::Push(genericCode);
  FinishWithErrors();
}

void StageThread::StopWorker() {
  Stop();
  Wait();
}

}  // namespace Component::Patch
