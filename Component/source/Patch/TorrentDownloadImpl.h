#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Component/source/Patch/PatchDownloadImpl.h"
#include "Component/source/Torrent/Client/TorrentTaskRecords.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Mutex.h"
#include "yorb/Thread/ReadWriteLock.h"

namespace Component::Torrent {
class TorrentClient;
class TorrentTask;
}  // namespace Component::Torrent

namespace Component::Patch {

// The download through the program's own torrent client: one task per
// patch, one after the other. The worker adds the task, waits until the task
// reports that it stopped, takes the file when every piece is there and goes
// on with the next patch. The task callbacks run on the client's thread under
// the client lock; they reach the worker only through the task-state word
// and the task's saved codes.
class TorrentDownloadImpl final : public PatchDownloadImpl {
 public:
  // Task configuration of every patch.
  static constexpr std::uint32_t kMaxPeers = 60;
  static constexpr std::uint32_t kMaxUnchoked = 4;
  static constexpr std::uint64_t kIdleLimitSeconds = 300;
  // The progress snapshot is refreshed at most this often.
  static constexpr std::uint32_t kProgressIntervalMs = 30;
  // The worker's pause between two looks at a running task.
  static constexpr std::uint32_t kPollPauseMs = 1;

  // Task-state word.
  static constexpr std::int32_t kTaskNone = 0;
  static constexpr std::int32_t kTaskRunning = 1;
  static constexpr std::int32_t kTaskStopped = 3;
  static constexpr std::int32_t kTaskHandlingStop = 4;

  // The code the client leaves when a task reached its idle limit.
  static constexpr Yorb::Misc::ErrorStack::Code kTorrentIdleCode = 20049;

  TorrentDownloadImpl(PatchDownloadBase& owner, Torrent::TorrentClient& client);
  ~TorrentDownloadImpl() override;

  void GetProgress(PatchDownloadStatus& status, float& percent, std::uint64_t& bytesDone,
                   std::uint64_t& bytesPerSecond) const override;
  void GetTaskStatus(PatchDownloadStatus& status, float& percent, Torrent::TaskStatusInfo& snapshot) const;

  // The full path of every file of the task, in torrent order (under the
  // client lock). Always true; the list may stay empty.
  static bool GetFilePaths(Torrent::TorrentTask& task, std::vector<Yorb::Misc::Utf8String>& paths);

 protected:
  bool Initialize() override;
  std::int32_t Execute() override;
  void Finalize() override;

 private:
  // Adds and starts the task of patch index_; throws a code on failure.
  void StartTask();
  // Ends the finished task: its file becomes a result, the next patch starts.
  std::int32_t FinishTask();
  void UpdateProgress();
  // Detaches the callbacks under the client lock, then removes the task.
  void RemoveCurrentTask();
  // Saves the worker's codes and moves the status to stopping, or to
  // finished when `finished`.
  void Fail(bool finished);
  void FinishFailed();

  void OnTaskStarted(Torrent::TorrentTask* task);
  void OnTaskStopped(Torrent::TorrentTask* task);
  void OnTaskCompleted(Torrent::TorrentTask* task);
  void OnTaskFailure(Torrent::TorrentTask* task, std::int32_t index);

  Torrent::TorrentClient& client_;
  Torrent::TorrentTask* task_ = nullptr;
  Torrent::TaskInfo taskInfo_;
  std::atomic<std::int32_t> taskState_{kTaskNone};

  // Guards the progress figures and the snapshot: the owner reads them
  // (shared) while the worker updates them (exclusive).
  mutable Yorb::Thread::ReadWriteLock progressLock_;
  Torrent::TaskStatusInfo snapshot_;
  std::uint64_t bytesDone_ = 0;
  float percent_ = 0.0f;
  std::uint32_t lastUpdateTick_ = 0;
  bool hasSnapshot_ = false;

  // Codes a task's failure callback saved on the client's thread.
  Yorb::Thread::Mutex taskErrorsLock_;
  Yorb::Misc::ErrorStack::Codes taskErrors_;
  // The worker's own codes of a failure, kept across the task's removal.
  Yorb::Misc::ErrorStack::Codes failCodes_;
  bool failed_ = false;
};

}  // namespace Component::Patch
