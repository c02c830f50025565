#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/BlockRequest.h"
#include "Component/source/Torrent/PieceDownload.h"

namespace Component::Torrent {

class PiecePeer;
class TorrentStorage;

// Decides which pieces a task downloads and from whom: keeps up to 20 pieces
// in progress, hands out their 16 KiB blocks to the peers that unchoke the
// task, gathers the arriving data, verifies each completed piece and hands
// it over for writing. Runs on the client thread; only a piece's job state
// and cancel word are shared with the I/O thread.
class PiecePicker {
 public:
  static constexpr std::size_t kMaxActivePieces = 20;

  using PieceVerified = std::function<void(PieceDownload&)>;
  using PieceWritten = std::function<void(std::uint32_t)>;

  PiecePicker(const Bitfield& have, TorrentStorage& storage);
  // CancelAll: waits for pieces the I/O thread still holds, then frees them.
  ~PiecePicker();
  PiecePicker(const PiecePicker&) = delete;
  PiecePicker& operator=(const PiecePicker&) = delete;

  void SetPieceLengths(std::uint32_t pieceLength, std::uint32_t lastPieceLength);
  // Called with a piece whose data matched its digest (the task posts it).
  void SetPieceVerified(PieceVerified callback) { verified_ = std::move(callback); }
  // Called with the index of a piece whose write finished well.
  void SetPieceWritten(PieceWritten callback) { written_ = std::move(callback); }
  // The random source of the fill phase (tests); null: the per-thread one.
  void SetRandomSource(Bitfield::RandomSource random) { random_ = std::move(random); }

  // Once per task tick with the peers that unchoke the task. False when a
  // piece write failed; that write's codes are then on the error stack.
  bool Schedule(const std::vector<PiecePeer*>& peers, bool endGame);
  // A new piece in progress, or null for an index outside the torrent or one
  // already in progress.
  PieceDownload* StartPiece(std::uint32_t piece);

  // A block starts arriving from `peer`: the first time, every other
  // requester of it gets a cancel.
  void OnPieceBegin(PiecePeer* peer, const BlockRequest& request);
  // Bytes of a block at `offsetInBlock`. Data that does not fit the block as
  // it was asked for, or that arrives once the piece is complete (its buffer
  // may be with the I/O thread), is dropped.
  void OnBlockData(PiecePeer* peer, const BlockRequest& request, std::uint32_t offsetInBlock,
                   const std::uint8_t* bytes, std::uint32_t count);
  // The peer is done with the request; `received`: the block arrived whole.
  void OnRequestFinished(PiecePeer* peer, const BlockRequest& request, bool received);
  // Cancels every piece's write, waits for the busy ones and frees them all.
  void CancelAll();

  std::size_t GetActiveCount() const { return active_.size(); }
  const PieceDownload* FindActive(std::uint32_t piece) const;

 private:
  PieceDownload* Find(std::uint32_t piece);
  // Requests blocks of `piece` from `peer` until its pipeline is full, no
  // block is left or a send fails.
  void RequestBlocks(PieceDownload& piece, PiecePeer* peer, bool endGame);

  PieceVerified verified_;
  PieceWritten written_;
  const Bitfield& have_;
  TorrentStorage& storage_;
  std::vector<std::unique_ptr<PieceDownload>> active_;
  std::uint32_t pieceLength_ = 0;
  std::uint32_t lastPieceLength_ = 0;
  Bitfield::RandomSource random_;
};

}  // namespace Component::Torrent
