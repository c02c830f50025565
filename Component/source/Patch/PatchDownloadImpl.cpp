#include "Component/source/Patch/PatchDownloadImpl.h"

#include "Component/source/Patch/StageErrors.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Patch {

using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

PatchDownloadImpl::PatchDownloadImpl(PatchDownloadBase& owner)
    : StageThread(false, "PatchDownloadImpl", static_cast<std::int32_t>(PatchDownloadStatus::kFinished)),
      owner_(owner) {}

bool PatchDownloadImpl::Start(const Utf8String& name, const std::vector<PatchDownloadContext>& patches,
                              const Utf8String& directory, bool async) {
  if (patches.empty()) {
    ErrorStack::Set(StageError::kDownloadEmptyList);
    return false;
  }
  const auto finished = static_cast<std::int32_t>(PatchDownloadStatus::kFinished);
  const auto idle = static_cast<std::int32_t>(PatchDownloadStatus::kIdle);
  const auto starting = static_cast<std::int32_t>(PatchDownloadStatus::kStarting);
  if (MoveStatus(finished, idle)) {
    NotifyStatus(finished, idle);
    Wait();
  }
  if (!MoveStatus(idle, starting)) {
    ErrorStack::Set(StageError::kDownloadFailed);
    return false;
  }
  NotifyStatus(idle, starting);
  name_ = name;
  patches_ = patches;
  directory_ = directory;
  allDone_ = false;
  results_.clear();
  index_ = 0;
  totalLength_ = LengthBefore(patches_.size());
  const bool started = Launch(async);
  // A thread that never started left the stage idle again.
  if (!started && GetStatus() == idle) NotifyStatus(starting, idle);
  return started;
}

bool PatchDownloadImpl::GetResult(bool& success, std::vector<PatchInstallContext>& installs) {
  switch (TakeOutcome(StageError::kDownloadNeverRan, StageError::kDownloadFailed)) {
    case Outcome::kNeverRan:
    case Outcome::kBusy:
      return false;
    case Outcome::kFailed:
      success = false;
      installs.clear();
      return true;
    case Outcome::kSucceeded:
      success = true;
      installs = results_;
      return true;
  }
  return false;
}

bool PatchDownloadImpl::ChangeStatus(PatchDownloadStatus from, PatchDownloadStatus to) {
  if (!MoveStatus(static_cast<std::int32_t>(from), static_cast<std::int32_t>(to))) return false;
  NotifyStatus(static_cast<std::int32_t>(from), static_cast<std::int32_t>(to));
  return true;
}

void PatchDownloadImpl::NotifyStatus(std::int32_t from, std::int32_t to) {
  if (from == to) return;
  owner_.OnStatusChanged.Invoke(name_, static_cast<PatchDownloadStatus>(from),
                                static_cast<PatchDownloadStatus>(to));
}

std::uint64_t PatchDownloadImpl::LengthBefore(std::size_t index) const {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < index && i < patches_.size(); ++i) sum += patches_[i].length;
  return sum;
}

}  // namespace Component::Patch
