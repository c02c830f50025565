#include "Component/source/Torrent/PieceIoJob.h"

#include <utility>

#include "Component/source/Torrent/TorrentErrors.h"
#include "Component/source/Torrent/TorrentStorage.h"
#include "platform/Kernel/KernelThread.h"

namespace Component::Torrent {

using Yorb::Misc::ErrorStack;

PieceIoJob::~PieceIoJob() = default;

void PieceIoJob::Run() {
  std::int32_t expected = kQueued;
  if (!state_.compare_exchange_strong(expected, kRunning)) return;
  ErrorStack::Clear();
  errors_.clear();
  if (!Execute()) ErrorStack::Save(errors_);
  state_.store(kDone);
}

bool PieceIoJob::MarkQueued() {
  std::int32_t expected = kIdle;
  return state_.compare_exchange_strong(expected, kQueued);
}

void PieceIoJob::WaitWhileBusy() const {
  while (IsBusy()) Platform::SwitchToThread();
}

bool PieceIoJob::RequestCancel() {
  std::int32_t expected = kActive;
  return cancel_.compare_exchange_strong(expected, kCancelRequested);
}

bool PieceIoJob::AcknowledgeCancel() {
  std::int32_t expected = kCancelRequested;
  return cancel_.compare_exchange_strong(expected, kCancelAcknowledged);
}

void WaitAndDestroy(std::unique_ptr<PieceIoJob> job) {
  if (job) job->WaitWhileBusy();
}

BlockReadJob::BlockReadJob(PiecePeer* peer, const BlockRequest& request, TorrentStorage& storage)
    : PieceIoJob(&storage), peer_(peer), request_(request), data_(request.length, 0) {}

std::unique_ptr<BlockReadJob> BlockReadJob::Create(PiecePeer* peer, const BlockRequest& request,
                                                   TorrentStorage& storage) {
  if (!storage.IsValidRequest(request)) return nullptr;
  return std::unique_ptr<BlockReadJob>(new BlockReadJob(peer, request, storage));
}

bool BlockReadJob::Execute() {
  if (AcknowledgeCancel()) {
    ErrorStack::Set(TorrentErrors::kJobCancelled);
    return false;
  }
  std::uint32_t got = 0;
  if (!GetStorage()->Read(request_.piece, request_.offset, data_.data(), request_.length, &got)) return false;
  if (got == request_.length) return true;
  ErrorStack::Set(TorrentErrors::kShortRead);
  return false;
}

FinishedReads::~FinishedReads() {
  Clear();
}

void FinishedReads::PushBack(std::unique_ptr<BlockReadJob> job) {
  if (job) jobs_.push_back(std::move(job));
}

void FinishedReads::PopFront() {
  if (jobs_.empty()) return;
  std::unique_ptr<BlockReadJob> front = std::move(jobs_.front());
  jobs_.pop_front();
  WaitAndDestroy(std::move(front));
}

bool FinishedReads::CancelForPeer(const PiecePeer* peer, const BlockRequest* request) {
  bool any = false;
  for (auto& job : jobs_) {
    if (job->GetPeer() != peer) continue;
    if (request != nullptr) {
      if (!(job->GetRequest() == *request)) continue;
      job->RequestCancel();
      return true;
    }
    job->RequestCancel();
    any = true;
  }
  return any;
}

std::size_t FinishedReads::CancelAll() {
  std::size_t count = 0;
  for (auto& job : jobs_)
    if (job->RequestCancel()) ++count;
  return count;
}

void FinishedReads::Clear() {
  CancelAll();
  for (auto& job : jobs_) WaitAndDestroy(std::move(job));
  jobs_.clear();
}

}  // namespace Component::Torrent
