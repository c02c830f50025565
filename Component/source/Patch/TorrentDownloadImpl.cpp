#include "Component/source/Patch/TorrentDownloadImpl.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Component/source/Patch/StageErrors.h"
#include "Component/source/Torrent/Client/TorrentClient.h"
#include "Component/source/Torrent/Client/TorrentTask.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Time.h"

namespace Component::Patch {

using Torrent::TaskStatusInfo;
using Torrent::TorrentClient;
using Torrent::TorrentTask;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

namespace {

constexpr double kDownloadFullPercent = 100.0;

bool AcceptPatchProtocol(const TorrentClient*, const char* name) {
  return name != nullptr && CheckPatchProtocol(name, static_cast<std::uint32_t>(std::strlen(name)));
}

bool DownloadFileExists(const Utf8String& path) {
  struct stat info {};
  return ::stat(path.GetBuffer(), &info) == 0;
}

}  // namespace

TorrentDownloadImpl::TorrentDownloadImpl(PatchDownloadBase& owner, TorrentClient& client)
    : PatchDownloadImpl(owner), client_(client) {}

TorrentDownloadImpl::~TorrentDownloadImpl() {
  StopWorker();
  RemoveCurrentTask();
}

bool TorrentDownloadImpl::GetFilePaths(TorrentTask& task, std::vector<Utf8String>& paths) {
  TorrentClient* client = task.GetClient();
  Yorb::Thread::MutexLock lock(client->GetLock());
  Torrent::TorrentStorage& storage = task.GetStorage();
  for (std::size_t i = 0; i < storage.FileCount(); ++i) paths.push_back(storage.FileAt(i).GetPath());
  return true;
}

void TorrentDownloadImpl::GetProgress(PatchDownloadStatus& status, float& percent, std::uint64_t& bytesDone,
                                      std::uint64_t& bytesPerSecond) const {
  Yorb::Thread::ReadLock lock(progressLock_);
  status = GetDownloadStatus();
  percent = percent_;
  const bool moving =
      status == PatchDownloadStatus::kCheckingData || status == PatchDownloadStatus::kDownloading;
  bytesDone = moving ? bytesDone_ : 0;
  bytesPerSecond = status == PatchDownloadStatus::kDownloading ? snapshot_.downloadRate : 0;
}

void TorrentDownloadImpl::GetTaskStatus(PatchDownloadStatus& status, float& percent,
                                        TaskStatusInfo& snapshot) const {
  Yorb::Thread::ReadLock lock(progressLock_);
  status = GetDownloadStatus();
  percent = percent_;
  snapshot = snapshot_;
}

bool TorrentDownloadImpl::Initialize() {
  {
    Yorb::Thread::MutexLock lock(client_.GetLock());
    client_.protocolCheck.Bind(&AcceptPatchProtocol);
  }
  {
    Yorb::Thread::WriteLock lock(progressLock_);
    snapshot_ = TaskStatusInfo{};
    bytesDone_ = 0;
    percent_ = 0.0f;
    hasSnapshot_ = false;
  }
  lastUpdateTick_ = 0;
  taskState_.store(kTaskNone);
  failCodes_.clear();
  failed_ = false;
  try {
    if (!EnterRunning()) ErrorStack::SetAndThrow(StageError::kDownloadIncomplete);
    StartTask();
    return true;
  } catch (const ErrorStack::Code&) {
    ErrorStack::Save(failCodes_);
    failed_ = true;
    RemoveCurrentTask();
    CloseControl();
    // Finalize does not run after a failed Initialize: the run ends here, or
    // the stage would read busy for ever.
    FinishFailed();
    return false;
  }
}

void TorrentDownloadImpl::StartTask() {
  const PatchDownloadContext& patch = patches_[static_cast<std::size_t>(index_)];
  Torrent::TorrentTaskConfig config;
  config.torrentPath = patch.path;
  config.targetDirectory = directory_;
  config.maxPeers = kMaxPeers;
  config.maxUnchoked = kMaxUnchoked;
  config.idleLimit = kIdleLimitSeconds;
  task_ = client_.AddTask(config);
  if (task_ == nullptr) ErrorStack::Throw(StageError::kDownloadNoTask);
  {
    Yorb::Thread::MutexLock lock(client_.GetLock());
    const std::int32_t index = index_;
    task_->onStarted = [this](TorrentTask* task) { OnTaskStarted(task); };
    task_->onStopped = [this](TorrentTask* task) { OnTaskStopped(task); };
    task_->onCompleted = [this](TorrentTask* task) { OnTaskCompleted(task); };
    task_->onFailure = [this, index](TorrentTask* task) { OnTaskFailure(task, index); };
  }
  Torrent::TaskInfo info;
  if (!task_->GetInfo(info)) ErrorStack::SetAndThrow(StageError::kDownloadIncomplete);
  {
    Yorb::Thread::WriteLock lock(progressLock_);
    taskInfo_ = info;
    hasSnapshot_ = false;
  }
  std::int32_t expected = kTaskNone;
  if (!taskState_.compare_exchange_strong(expected, kTaskRunning)) {
    expected = kTaskHandlingStop;
    if (!taskState_.compare_exchange_strong(expected, kTaskRunning)) {
      ErrorStack::SetAndThrow(StageError::kDownloadIncomplete);
    }
  }
  {
    Yorb::Thread::MutexLock lock(taskErrorsLock_);
    taskErrors_.clear();
  }
  std::vector<Utf8String> paths;
  GetFilePaths(*task_, paths);
  if (paths.empty()) ErrorStack::SetAndThrow(StageError::kDownloadIncomplete);
  const PatchDownloadStatus wanted = DownloadFileExists(paths.front()) ? PatchDownloadStatus::kCheckingData
                                                                       : PatchDownloadStatus::kDownloading;
  if (GetDownloadStatus() != wanted && !ChangeStatus(PatchDownloadStatus::kCheckingData, wanted) &&
      !ChangeStatus(PatchDownloadStatus::kDownloading, wanted) &&
      !ChangeStatus(PatchDownloadStatus::kStarting, wanted)) {
    ErrorStack::SetAndThrow(StageError::kDownloadIncomplete);
  }
  task_->Start();
  owner_.OnPatchBegin.Invoke(name_, patch, static_cast<unsigned int>(index_));
}

std::int32_t TorrentDownloadImpl::Execute() {
  std::int32_t expected = kTaskStopped;
  if (!taskState_.compare_exchange_strong(expected, kTaskHandlingStop)) {
    UpdateProgress();
    if (TakeCancelRequest() && task_ != nullptr) task_->Stop(true);
    Platform::Sleep(kPollPauseMs);
    return 0;
  }
  try {
    return FinishTask();
  } catch (const ErrorStack::Code&) {
    Fail(false);
    return 1;
  }
}

std::int32_t TorrentDownloadImpl::FinishTask() {
  TaskStatusInfo status;
  if (task_ == nullptr || !task_->GetStatus(status)) return 1;
  if (GetControl() == kControlCanceling) ErrorStack::SetAndThrow(StageError::kDownloadCanceled);
  Yorb::Misc::ErrorStack::Codes codes;
  {
    Yorb::Thread::MutexLock lock(taskErrorsLock_);
    codes.swap(taskErrors_);
  }
  if (!codes.empty()) {
    ErrorStack::Restore(codes);
    throw ErrorStack::GetLast();
  }
  if (!status.complete) ErrorStack::SetAndThrow(StageError::kDownloadIncomplete);
  std::vector<Utf8String> paths;
  if (!GetFilePaths(*task_, paths) || paths.empty()) ErrorStack::SetAndThrow(StageError::kDownloadNoFileList);
  const auto index = static_cast<std::size_t>(index_);
  results_.push_back(MakeInstallContext(paths.front(), patches_[index].length));
  {
    // The whole patch counts as done: the task's figures end with it.
    Yorb::Thread::WriteLock lock(progressLock_);
    snapshot_ = status;
    bytesDone_ = std::max(bytesDone_, LengthBefore(index + 1));
    percent_ = totalLength_ == 0
                   ? static_cast<float>(kDownloadFullPercent * static_cast<double>(index + 1) /
                                        static_cast<double>(patches_.size()))
                   : static_cast<float>(static_cast<double>(bytesDone_) / static_cast<double>(totalLength_) *
                                        kDownloadFullPercent);
  }
  RemoveCurrentTask();
  ++index_;
  if (static_cast<std::size_t>(index_) < patches_.size()) {
    StartTask();
    return 0;
  }
  allDone_ = true;
  if (!ChangeStatus(PatchDownloadStatus::kDownloading, PatchDownloadStatus::kStopping) &&
      !ChangeStatus(PatchDownloadStatus::kCheckingData, PatchDownloadStatus::kStopping)) {
    ErrorStack::SetAndThrow(StageError::kDownloadIncomplete);
  }
  return 1;
}

void TorrentDownloadImpl::UpdateProgress() {
  const std::uint32_t now = Platform::GetTickCount();
  if (lastUpdateTick_ != 0 && now - lastUpdateTick_ < kProgressIntervalMs) return;
  if (task_ == nullptr) return;
  TaskStatusInfo status;
  if (!task_->GetStatus(status)) return;
  Yorb::Thread::WriteLock lock(progressLock_);
  snapshot_ = status;
  hasSnapshot_ = true;
  lastUpdateTick_ = now == 0 ? 1 : now;
  // Bytes still missing are unknown while the task checks its data or after
  // it stopped; the figures then keep their last value, so they never fall.
  if (status.bytesMissing == TaskStatusInfo::kUnknown) return;
  const std::uint64_t total = taskInfo_.totalLength;
  const std::uint64_t current = total - std::min(status.bytesMissing, total);
  const std::uint64_t done = LengthBefore(static_cast<std::size_t>(index_)) + current;
  if (done <= bytesDone_) return;
  bytesDone_ = done;
  if (totalLength_ != 0) {
    percent_ = static_cast<float>(
        std::min(kDownloadFullPercent,
                 static_cast<double>(bytesDone_) / static_cast<double>(totalLength_) * kDownloadFullPercent));
  }
}

void TorrentDownloadImpl::RemoveCurrentTask() {
  if (task_ == nullptr) return;
  {
    // A removed task still runs until it stopped; it must not call into this
    // stage any more, which may be gone by then.
    Yorb::Thread::MutexLock lock(client_.GetLock());
    task_->onStarted = nullptr;
    task_->onStopped = nullptr;
    task_->onCompleted = nullptr;
    task_->onFailure = nullptr;
  }
  // Keep the worker's codes: removal clears the stack.
  Yorb::Misc::ErrorStack::Codes codes;
  ErrorStack::Save(codes);
  client_.RemoveTask(task_, false, true);
  task_ = nullptr;
  ErrorStack::Restore(codes);
}

void TorrentDownloadImpl::Finalize() {
  RemoveCurrentTask();
  CloseControl();
  if (IsFinished()) return;
  if (!failed_ && GetDownloadStatus() == PatchDownloadStatus::kStopping && allDone_) {
    FinishCleanly();
    NotifyStatus(static_cast<std::int32_t>(PatchDownloadStatus::kStopping),
                 static_cast<std::int32_t>(PatchDownloadStatus::kFinished));
    return;
  }
  if (!failed_) {
    if (!ErrorStack::HasError()) ErrorStack::Push(StageError::kDownloadIncomplete);
    ErrorStack::Save(failCodes_);
    failed_ = true;
  }
  FinishFailed();
}

void TorrentDownloadImpl::Fail(bool finished) {
  ErrorStack::Save(failCodes_);
  failed_ = true;
  CloseControl();
  if (finished) {
    FinishFailed();
    return;
  }
  const auto stopping = static_cast<std::int32_t>(PatchDownloadStatus::kStopping);
  for (;;) {
    std::int32_t status = GetStatus();
    if (status == kStatusIdle || status == stopping ||
        status == static_cast<std::int32_t>(PatchDownloadStatus::kFinished)) {
      return;
    }
    if (MoveStatus(status, stopping)) {
      NotifyStatus(status, stopping);
      return;
    }
  }
}

void TorrentDownloadImpl::FinishFailed() {
  const std::int32_t before = GetStatus();
  ErrorStack::Restore(failCodes_);
  if (ErrorStack::IsEmpty()) ErrorStack::Push(StageError::kDownloadIncomplete);
  FinishWithErrors();
  NotifyStatus(before, static_cast<std::int32_t>(PatchDownloadStatus::kFinished));
}

void TorrentDownloadImpl::OnTaskStarted(TorrentTask* task) {
  TaskStatusInfo status;
  task->GetStatus(status);
  if (status.complete) {
    task->Stop(true);
    return;
  }
  ChangeStatus(PatchDownloadStatus::kCheckingData, PatchDownloadStatus::kDownloading);
}

void TorrentDownloadImpl::OnTaskStopped(TorrentTask*) {
  std::int32_t expected = kTaskRunning;
  taskState_.compare_exchange_strong(expected, kTaskStopped);
}

void TorrentDownloadImpl::OnTaskCompleted(TorrentTask* task) {
  task->Stop(true);
}

void TorrentDownloadImpl::OnTaskFailure(TorrentTask* task, std::int32_t index) {
  if (ErrorStack::GetLast() == kTorrentIdleCode) ErrorStack::Push(StageError::kDownloadIdleLimit);
  const PatchDownloadContext& patch = patches_[static_cast<std::size_t>(index)];
  if (owner_.OnPatchError.Invoke(name_, patch, static_cast<unsigned int>(index))) return;
  {
    Yorb::Thread::MutexLock lock(taskErrorsLock_);
    ErrorStack::Save(taskErrors_);
  }
  task->Stop(true);
}

}  // namespace Component::Patch
