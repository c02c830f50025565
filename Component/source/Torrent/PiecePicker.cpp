#include "Component/source/Torrent/PiecePicker.h"

#include <algorithm>
#include <cstring>

#include "Component/source/Torrent/PiecePeer.h"
#include "Component/source/Torrent/TorrentStorage.h"
#include "platform/Kernel/KernelThread.h"

namespace Component::Torrent {

PiecePicker::PiecePicker(const Bitfield& have, TorrentStorage& storage) : have_(have), storage_(storage) {}

PiecePicker::~PiecePicker() {
  // A piece still queued or being written belongs to the I/O thread until it
  // is done: freeing it earlier would leave the thread writing freed memory.
  CancelAll();
}

void PiecePicker::SetPieceLengths(std::uint32_t pieceLength, std::uint32_t lastPieceLength) {
  pieceLength_ = pieceLength;
  lastPieceLength_ = lastPieceLength;
}

PieceDownload* PiecePicker::Find(std::uint32_t piece) {
  for (auto& download : active_)
    if (download->GetPiece() == piece) return download.get();
  return nullptr;
}

const PieceDownload* PiecePicker::FindActive(std::uint32_t piece) const {
  for (const auto& download : active_)
    if (download->GetPiece() == piece) return download.get();
  return nullptr;
}

PieceDownload* PiecePicker::StartPiece(std::uint32_t piece) {
  const std::uint32_t count = have_.GetBitCount();
  if (piece >= count || Find(piece) != nullptr) return nullptr;
  const std::uint32_t length = piece + 1 == count ? lastPieceLength_ : pieceLength_;
  if (length == 0) return nullptr;
  active_.push_back(std::make_unique<PieceDownload>(piece, length, &storage_));
  return active_.back().get();
}

void PiecePicker::RequestBlocks(PieceDownload& piece, PiecePeer* peer, bool endGame) {
  while (!peer->IsRequestPipelineFull()) {
    BlockRequest request;
    if (!piece.PickBlock(peer, endGame, request)) return;
    if (!peer->SendRequest(request)) {
      piece.Release(peer, request, false);
      return;
    }
  }
}

bool PiecePicker::Schedule(const std::vector<PiecePeer*>& peers, bool endGame) {
  if (peers.empty()) return true;
  std::vector<PiecePeer*> sorted(peers);
  std::stable_sort(sorted.begin(), sorted.end(), FewerOutstandingRequests);

  bool visitedAll = true;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (active_.size() >= kMaxActivePieces) {
      visitedAll = false;
      break;
    }
    PiecePeer* peer = sorted[i];
    PieceDownload* piece = StartPiece(peer->PickRandomPiece(have_));
    if (piece != nullptr) RequestBlocks(*piece, peer, endGame);
  }
  if (visitedAll) {
    while (active_.size() < kMaxActivePieces) {
      const std::uint32_t missing =
          random_ ? have_.PickRandom(Bitfield::kClearBit, random_) : have_.PickRandom(Bitfield::kClearBit);
      if (StartPiece(missing) == nullptr) break;
    }
  }

  bool failed = false;
  for (auto it = active_.begin(); it != active_.end() && !failed;) {
    PieceDownload& piece = **it;
    if (piece.IsComplete()) {
      if (!piece.IsDone()) {
        ++it;
        continue;
      }
      if (piece.HasErrors()) {
        piece.RestoreErrors();
        failed = true;
      } else if (written_) {
        written_(piece.GetPiece());
      }
      it = active_.erase(it);
      continue;
    }
    for (PiecePeer* peer : sorted) {
      if (peer->HasPiece(piece.GetPiece()) && !peer->IsRequestPipelineFull())
        RequestBlocks(piece, peer, endGame);
    }
    ++it;
  }
  return !failed;
}

void PiecePicker::OnPieceBegin(PiecePeer* peer, const BlockRequest& request) {
  PieceDownload* piece = Find(request.piece);
  if (piece == nullptr) return;
  PieceBlock* block = piece->BlockAt(request.offset);
  if (block == nullptr || block->cancelSent) return;
  block->cancelSent = true;
  // The list may change under a send (a failing peer gives up its requests),
  // so the cancels go to a copy.
  const std::vector<PiecePeer*> others(block->requesters);
  for (PiecePeer* other : others)
    if (other != peer) other->SendCancel(block->request);
}

void PiecePicker::OnBlockData(PiecePeer* /*peer*/, const BlockRequest& request, std::uint32_t offsetInBlock,
                              const std::uint8_t* bytes, std::uint32_t count) {
  PieceDownload* piece = Find(request.piece);
  if (piece == nullptr || bytes == nullptr || count == 0) return;
  // A complete piece is verified and may be queued or being written: a late
  // copy of one of its blocks must not touch the buffer the disk gets.
  if (piece->IsComplete() || piece->GetState() != PieceIoJob::kIdle) return;
  const PieceBlock* block = piece->BlockAt(request.offset);
  if (block == nullptr || !(block->request == request)) return;
  if (offsetInBlock > request.length || count > request.length - offsetInBlock) return;
  std::memcpy(piece->GetData() + request.offset + offsetInBlock, bytes, count);
}

void PiecePicker::OnRequestFinished(PiecePeer* peer, const BlockRequest& request, bool received) {
  PieceDownload* piece = Find(request.piece);
  if (piece == nullptr) return;
  // A piece that was already complete has been verified (and handed over);
  // a late answer only leaves the requester list.
  const bool wasComplete = piece->IsComplete();
  piece->Release(peer, request, received && !wasComplete);
  if (wasComplete || !piece->IsComplete()) return;
  if (piece->VerifyHash()) {
    if (verified_) verified_(*piece);
  } else {
    piece->ResetBlocks();
  }
}

void PiecePicker::CancelAll() {
  for (auto& piece : active_) piece->RequestCancel();
  for (auto& piece : active_) piece->WaitWhileBusy();
  active_.clear();
}

}  // namespace Component::Torrent
