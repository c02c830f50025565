#include "Component/source/Patch/PatchInstallImpl.h"

#include <exception>

#include "Component/source/Patch/PatchInstall.h"
#include "Component/source/Patch/StageErrors.h"
#include "Component/source/Patch/ZuDudezApply.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Patch {

using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

namespace {

constexpr float kFullPercent = 100.0f;
constexpr std::int32_t kInstallStepDone = 1;

}  // namespace

PatchInstallImpl::PatchInstallImpl(PatchInstall& owner)
    : StageThread(false, "PatchInstallImpl", static_cast<std::int32_t>(PatchInstallStatus::kFinished)),
      owner_(owner) {}

PatchInstallImpl::~PatchInstallImpl() {
  StopWorker();
}

bool PatchInstallImpl::Start(const Utf8String& name, const std::vector<PatchInstallContext>& patches,
                             std::int32_t patchType, const Utf8String& root, bool async) {
  if (!Claim(StageError::kInstallBusy)) return false;
  name_ = name;
  patches_ = patches;
  patchType_ = patchType;
  root_ = root;
  failedEntries_.clear();
  checkPercent_.store(0.0f);
  applyPercent_.store(0.0f);
  index_ = 0;
  return Launch(async);
}

void PatchInstallImpl::GetProgress(float& checkPercent, float& applyPercent) const {
  const std::int32_t status = GetStatus();
  if (status < static_cast<std::int32_t>(PatchInstallStatus::kWorking)) return;
  checkPercent = checkPercent_.load();
  applyPercent = applyPercent_.load();
}

bool PatchInstallImpl::Initialize() {
  std::uint64_t total = 0;
  for (const PatchInstallContext& patch : patches_) total += patch.length;
  weights_.assign(patches_.size(), 0.0f);
  for (std::size_t i = 0; i < patches_.size(); ++i) {
    // Patches of no announced size share the run evenly rather than divide by zero.
    weights_[i] =
        total == 0 ? static_cast<float>(1.0 / static_cast<double>(patches_.size()))
                   : static_cast<float>(static_cast<double>(patches_[i].length) / static_cast<double>(total));
  }
  if (!EnterRunning()) {
    ErrorStack::Set(StageError::kInstallFailed);
    FinishWithErrors();
    return false;
  }
  return true;
}

std::int32_t PatchInstallImpl::Execute() {
  const auto starting = static_cast<std::int32_t>(PatchInstallStatus::kStarting);
  const auto working = static_cast<std::int32_t>(PatchInstallStatus::kWorking);
  while (!MoveStatus(starting, working)) Platform::Sleep(0);
  try {
    InstallAll();
    CloseControl();
    FinishCleanly();
  } catch (const ErrorStack::Code&) {
    applier_.reset();
    FinishWithErrors();
  } catch (const std::exception&) {
    applier_.reset();
    ErrorStack::Push(StageError::kInstallFailed);
    FinishWithErrors();
  }
  return kInstallStepDone;
}

void PatchInstallImpl::Finalize() {
  applier_.reset();
  CloseControl();
  FinishIfUnfinished(StageError::kInstallFailed);
}

void PatchInstallImpl::InstallAll() {
  weightBefore_ = 0.0f;
  for (index_ = 0; index_ < patches_.size(); ++index_) {
    InstallOne(index_ + 1 == patches_.size());
    weightBefore_ += weights_[index_];
  }
}

void PatchInstallImpl::InstallOne(bool last) {
  MoveStatus(static_cast<std::int32_t>(PatchInstallStatus::kChecked),
             static_cast<std::int32_t>(PatchInstallStatus::kWorking));
  if (patchType_ == kPatchTypeRtPatch) ErrorStack::SetAndThrow(StageError::kInstallUnsupportedType);
  if (patchType_ != kPatchTypeZuDudez) ErrorStack::SetAndThrow(StageError::kInstallFailed);

  entryCount_ = 0;
  applyDone_ = 0;
  checkDone_ = 0;
  applier_ = std::make_unique<ZuDudezApply>(Current().path, root_, Apply::kUndecided, Apply::kUndecided);
  Attach(*applier_);
  bool ok = false;
  try {
    ok = applier_->ApplyPatch(Apply::kModeCheckThenApply, nullptr);
  } catch (const ErrorStack::Code&) {
    ok = false;
  }
  bool reported = ok;
  if (ok && !failedEntries_.empty()) {
    ErrorStack::Set(StageError::kInstallEntriesLeft);
    reported = false;
  }
  if (!owner_.OnPatchApplied.Invoke(name_, Current(), index_, reported)) {
    if (!ErrorStack::HasError()) ErrorStack::Push(StageError::kInstallRefused);
    throw ErrorStack::GetLast();
  }
  if (!ok) {
    applier_.reset();
    if (!ErrorStack::HasError()) ErrorStack::Push(StageError::kInstallFailed);
    throw ErrorStack::GetLast();
  }
  if (!failedEntries_.empty() && last) ErrorStack::SetAndThrow(StageError::kInstallEntriesLeft);
  applier_.reset();
}

void PatchInstallImpl::Attach(ZuDudezApply& applier) {
  applier.IsCanceled.Set(this, &PatchInstallImpl::HandleCanceled);
  applier.OnFileHeader.Set(this, &PatchInstallImpl::HandleFileHeader);
  applier.OnEntryBegin.Set(this, &PatchInstallImpl::HandleEntryBegin);
  applier.OnEntryEnd.Set(this, &PatchInstallImpl::HandleEntryEnd);
  applier.OnCheckEntryBegin.Set(this, &PatchInstallImpl::HandleCheckEntryBegin);
  applier.OnCheckEntryEnd.Set(this, &PatchInstallImpl::HandleCheckEntryEnd);
  applier.OnCheckResult.Set(this, &PatchInstallImpl::HandleCheckResult);
}

float PatchInstallImpl::Percent(float fractionOfCurrent) const {
  return weightBefore_ * kFullPercent + weights_[index_] * fractionOfCurrent;
}

bool PatchInstallImpl::HandleCanceled(void*) {
  if (TakeCancelRequest() || GetState() == kStopRequested)
    ErrorStack::SetAndThrow(StageError::kInstallCanceled);
  return false;
}

bool PatchInstallImpl::HandleFileHeader(unsigned int entries, void*) {
  entryCount_ = entries;
  owner_.OnPatchHeader.Invoke(name_, Current(), index_, entries);
  return true;
}

bool PatchInstallImpl::HandleEntryBegin(const Utf8String& path, void*) {
  owner_.OnEntryApply.Invoke(name_, Current(), index_, path);
  return true;
}

void PatchInstallImpl::HandleEntryEnd(const Utf8String& path, bool success, std::uint64_t, std::int64_t,
                                      std::int64_t, void*) {
  ++applyDone_;
  const float fraction =
      entryCount_ == 0 ? kFullPercent
                       : static_cast<float>(applyDone_) / static_cast<float>(entryCount_) * kFullPercent;
  applyPercent_.store(Percent(fraction));
  const std::string entry(path.GetBuffer(), path.GetByteLength());
  if (success) {
    failedEntries_.erase(entry);
  } else {
    failedEntries_.insert(entry);
  }
}

bool PatchInstallImpl::HandleCheckEntryBegin(const Utf8String& path, void*) {
  owner_.OnEntryCheck.Invoke(name_, Current(), index_, path);
  return true;
}

void PatchInstallImpl::HandleCheckEntryEnd(const Utf8String&, bool, std::uint64_t, std::int64_t, std::int64_t,
                                           void*) {
  ++checkDone_;
  const float fraction =
      entryCount_ == 0 ? kFullPercent
                       : static_cast<float>(checkDone_) / static_cast<float>(entryCount_) * kFullPercent;
  checkPercent_.store(Percent(fraction));
}

bool PatchInstallImpl::HandleCheckResult(const ApplyCheckResult& result, void*) {
  const bool answer = owner_.OnCheckResult.Invoke(name_, Current(), index_, result);
  MoveStatus(static_cast<std::int32_t>(PatchInstallStatus::kWorking),
             static_cast<std::int32_t>(PatchInstallStatus::kChecked));
  return answer;
}

}  // namespace Component::Patch
