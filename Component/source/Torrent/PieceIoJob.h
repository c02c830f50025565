#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Component/source/Torrent/BlockRequest.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

class PiecePeer;
class TorrentStorage;

// Disk work of a task, run on the piece I/O thread. The job state and the
// cancel word are the only fields both threads touch; everything else (the
// buffer above all) belongs to the I/O thread from queued until done.
class PieceIoJob {
 public:
  // Job states.
  static constexpr std::int32_t kIdle = 0;
  static constexpr std::int32_t kQueued = 1;
  static constexpr std::int32_t kRunning = 2;
  static constexpr std::int32_t kDone = 3;
  // Cancel words.
  static constexpr std::int32_t kActive = 1;
  static constexpr std::int32_t kCancelRequested = 3;
  static constexpr std::int32_t kCancelAcknowledged = 4;

  explicit PieceIoJob(TorrentStorage* storage) : storage_(storage) {}
  virtual ~PieceIoJob();
  PieceIoJob(const PieceIoJob&) = delete;
  PieceIoJob& operator=(const PieceIoJob&) = delete;

  // queued -> running, Execute with a clear error stack, keep its codes on
  // failure, running -> done. A job that is not queued is left alone.
  void Run();

  std::int32_t GetState() const { return state_.load(); }
  bool IsDone() const { return GetState() == kDone; }
  bool IsBusy() const {
    const std::int32_t state = GetState();
    return state == kQueued || state == kRunning;
  }
  // Read these only once the job is done.
  bool HasErrors() const { return !errors_.empty(); }
  std::int32_t FirstError() const { return errors_.empty() ? 0 : errors_.front(); }
  const Yorb::Misc::ErrorStack::Codes& GetErrors() const { return errors_; }
  void RestoreErrors() const { Yorb::Misc::ErrorStack::Restore(errors_); }
  // idle -> queued; false when the job was not idle.
  bool MarkQueued();
  // Waits (yielding) while the job is queued or running.
  void WaitWhileBusy() const;

  // active -> cancel requested; true when this call changed it.
  bool RequestCancel();
  bool IsCancelRequested() const { return cancel_.load() == kCancelRequested; }
  std::int32_t GetCancelWord() const { return cancel_.load(); }

 protected:
  virtual bool Execute() = 0;
  // cancel requested -> acknowledged; true when the work must be skipped.
  bool AcknowledgeCancel();
  TorrentStorage* GetStorage() const { return storage_; }

 private:
  TorrentStorage* storage_;
  std::atomic<std::int32_t> state_{kIdle};
  std::atomic<std::int32_t> cancel_{kActive};
  Yorb::Misc::ErrorStack::Codes errors_;
};

// Waits until the job is neither queued nor running, then frees it.
void WaitAndDestroy(std::unique_ptr<PieceIoJob> job);

// Reads one block a peer asked for into the job's own buffer.
class BlockReadJob final : public PieceIoJob {
 public:
  // Refuses (null, 20018) a request of no bytes or one that reaches past its
  // piece or the torrent's end: such a request never becomes a job.
  static std::unique_ptr<BlockReadJob> Create(PiecePeer* peer, const BlockRequest& request,
                                              TorrentStorage& storage);

  PiecePeer* GetPeer() const { return peer_; }
  const BlockRequest& GetRequest() const { return request_; }
  const std::uint8_t* GetData() const { return data_.data(); }

 protected:
  bool Execute() override;

 private:
  BlockReadJob(PiecePeer* peer, const BlockRequest& request, TorrentStorage& storage);

  PiecePeer* peer_;
  BlockRequest request_;
  std::vector<std::uint8_t> data_;
};

// The task's read jobs in the order the requests came; it owns them.
class FinishedReads {
 public:
  FinishedReads() = default;
  ~FinishedReads();
  FinishedReads(const FinishedReads&) = delete;
  FinishedReads& operator=(const FinishedReads&) = delete;

  void PushBack(std::unique_ptr<BlockReadJob> job);
  BlockReadJob* Front() const { return jobs_.empty() ? nullptr : jobs_.front().get(); }
  // Frees the front job; it must not be queued or running.
  void PopFront();
  bool IsEmpty() const { return jobs_.empty(); }
  std::size_t GetCount() const { return jobs_.size(); }
  // With a request: the oldest job of the peer with that request is
  // cancelled; without: every job of the peer. True when any was.
  bool CancelForPeer(const PiecePeer* peer, const BlockRequest* request);
  std::size_t CancelAll();
  // CancelAll, then waits for and frees every job.
  void Clear();

 private:
  std::deque<std::unique_ptr<BlockReadJob>> jobs_;
};

}  // namespace Component::Torrent
