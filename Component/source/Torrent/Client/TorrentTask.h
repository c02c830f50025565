#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "Component/source/Torrent/Client/TorrentTaskBase.h"
#include "Component/source/Torrent/Client/TorrentTaskRecords.h"
#include "Component/source/Torrent/Client/TorrentTaskThreads.h"
#include "Component/source/Torrent/HostPort.h"
#include "Component/source/Torrent/Peer/TaskCommand.h"
#include "Component/source/Torrent/Tracker/TrackerClient.h"
#include "yorb/Misc/Function.h"
#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Mutex.h"
#include "yorb/Thread/Queue.h"

namespace Yorb::Http {
class HttpClient;
}

namespace Component::Torrent {

class TorrentClient;

// One torrent inside a client: loads the metainfo, owns the storage,
// tracker client, picker and peers (through the base) and moves through the
// status machine. Its status changes only on the client thread, while it
// drains its command queue; the starting and stopping threads report back
// through that queue.
class TorrentTask final : public TorrentTaskBase {
 public:
  // Task command kinds.
  static constexpr std::uint32_t kCommandStart = 0;
  static constexpr std::uint32_t kCommandStop = 1;
  static constexpr std::uint32_t kCommandRemove = 2;
  static constexpr std::uint32_t kCommandStarted = 3;
  static constexpr std::uint32_t kCommandStartFailed = 4;
  static constexpr std::uint32_t kCommandStopped = 5;
  static constexpr std::uint32_t kCommandAnnounceNow = 6;
  // 20-byte peer id and a value: a value of 0 sets that peer's damage flag
  // (builds with the tests only; elsewhere the command does nothing).
  static constexpr std::uint32_t kCommandDamagePeer = 7;
  static constexpr std::int32_t kCommandCapacity = 64;

  // Lifecycle words.
  static constexpr std::int32_t kLifeNew = 0;
  static constexpr std::int32_t kLifeLoaded = 1;
  static constexpr std::int32_t kLifeRemoveRequested = 3;
  static constexpr std::int32_t kLifeRemoving = 4;

  static constexpr std::uint64_t kAutoPrioritySeconds = 60;
  static constexpr std::uint64_t kRefillSeconds = 180;
  static constexpr std::uint32_t kCacheUnit = 16384;

  using LogCallback = std::function<void(TorrentTask*, int, const char*)>;
  using PeerAcceptedCallback =
      std::function<void(TorrentTask*, const TorrentId&, PeerDirection, const HostPort&, const TorrentId&)>;
  using TaskCallback = std::function<void(TorrentTask*)>;
  using StatusChangedCallback =
      Yorb::Misc::Function3<void, TorrentTask*, TorrentTaskStatus, TorrentTaskStatus>;

  TorrentTask(const TorrentTaskConfig& config, TorrentClient* client, Yorb::Http::HttpClient* http);
  ~TorrentTask() override;

  // Callbacks; the owner replaces them after the task was added.
  LogCallback onLog;
  PeerAcceptedCallback onPeerAccepted;
  TaskCallback onStarted;
  TaskCallback onStopped;
  TaskCallback onCompleted;
  StatusChangedCallback onStatusChanged;
  TaskCallback onFailure;

  // Reads the metainfo and lays out the storage (inside AddTask).
  bool Load();
  // Any thread.
  void Start();
  void Stop(bool sendStopped);
  bool Remove(bool deleteData, bool sendStopped);
  // Posts a command of kind 6 or 7 (tests and tools).
  void Post(const TaskCommand& command);

  // Client thread, under the client lock: drains the commands and runs the
  // step of the status. Answers the status after the step.
  TorrentTaskStatus Update();

  // Any thread; take the client lock.
  bool GetInfo(TaskInfo& info) const;
  bool GetStatus(TaskStatusInfo& status, std::vector<PeerStatus>* peers = nullptr) const;
  // TaskInfo without the lock (the caller holds it).
  void FillInfo(TaskInfo& info) const;

  // Client thread.
  void SetCacheShare(std::uint32_t share);
  void SetConnectionShare(float share);
  // The tracker's peers.
  void SetCandidates(const std::vector<PreferredPeer>& peers);

  // The client routes a handshake of a connection without a task here.
  bool OnHandshake(TorrentPeer* peer, const char* protocolName, const TorrentId& infoHash,
                   const TorrentId& peerId) override;
  void ConnectMorePeers() override;
  TorrentId OwnPeerId() const override;

  TorrentTaskStatus GetTaskStatus() const { return static_cast<TorrentTaskStatus>(status_.load()); }
  TaskPriority GetPriority() const { return priority_; }
  void SetAutoPriority(bool on) { autoPriority_ = on; }
  // Client thread (or while the task is not started).
  void SetPriority(TaskPriority priority) { priority_ = priority; }
  std::uint32_t GetConnectionLimit() const { return connectionLimit_; }
  const Yorb::Misc::Utf8String& GetTorrentPath() const { return torrentPath_; }
  const Yorb::Misc::Utf8String& GetAnnounceUrl() const { return announceUrl_; }
  TrackerClient& GetTracker() { return tracker_; }
  TorrentClient* GetClient() const { return client_; }
  std::int32_t GetLifecycle() const { return lifecycle_.load(); }
  std::uint64_t GetCompletedTime() const { return completedTime_; }
  std::size_t GetCandidateCount() const { return toTry_.size(); }
  std::size_t GetTriedCount() const { return tried_.size(); }

  // The worker threads' bodies.
  bool RunStart();
  void RunStop();
  void PostFromThread(std::uint32_t kind) { Post(TaskCommand::Make(kind)); }

  void Log(int level, const char* format, ...) override;

 protected:
  void OnPieceCompleted(std::uint32_t piece) override;
  void OnFatalError() override;
  bool IsStarted() const override { return GetTaskStatus() == TorrentTaskStatus::Started; }
  bool IsStopRequested() const override { return GetTaskStatus() == TorrentTaskStatus::StartCancelRequested; }
  bool PostIoJob(PieceIoJob* job) override;
  bool Reconnect(TorrentPeer* peer) override;
  bool IsDownloadLimitReached() const override;
  bool IsUploadLimitReached() const override;
  bool SendHandshake(TorrentPeer* peer) override;

 private:
  bool SetStatus(TorrentTaskStatus from, TorrentTaskStatus to);
  void ForceStatus(TorrentTaskStatus to);
  void Handle(const TaskCommand& command);
  void HandleStopped();
  void FinishRemoval();
  void UpdateTimers();
  float HaveProgress() const;
  std::uint32_t CacheWeight() const;
  float ConnectionWeight() const;
  void ChangePriority(TaskPriority priority);

  Yorb::Thread::Mutex* clientLock_;
  TorrentClient* client_;
  Yorb::Misc::Utf8String torrentPath_;
  Yorb::Misc::Utf8String targetDirectory_;
  std::atomic<std::uint32_t> status_{0};
  TaskPriority priority_ = TaskPriority::Middle;
  bool autoPriority_ = true;
  Yorb::Misc::Utf8String announceUrl_;
  std::uint64_t startRequestedTime_ = 0;
  std::uint64_t stoppedTime_ = 0;
  std::uint64_t startedTime_ = 0;
  std::uint64_t completedTime_ = 0;
  std::uint64_t completeWithoutPeersSince_ = 0;
  std::uint64_t atConnectionLimitSince_ = 0;
  std::uint64_t withoutEstablishedSince_ = 0;
  std::uint64_t idleLimit_ = 0;
  float progressAtStart_ = 0.0f;
  float progressAtStop_ = 0.0f;
  std::uint32_t connectionLimit_ = 1;
  TrackerClient tracker_;
  TorrentStartingThread startingThread_;
  TorrentStoppingThread stoppingThread_;
  std::atomic<std::int32_t> lifecycle_{kLifeNew};
  bool deleteData_ = false;
  bool sendStopped_ = true;
  std::list<PreferredPeer> toTry_;
  std::list<PreferredPeer> tried_;
  std::list<PreferredPeer> initial_;
  std::uint64_t lastRefill_ = 0;
  Yorb::Thread::Queue<TaskCommand> commands_;
  std::atomic<std::int32_t> unfinished_{0};
  std::uint64_t totalLength_ = 0;
};

}  // namespace Component::Torrent
