#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Torrent/BlockRequest.h"
#include "Component/source/Torrent/PieceIoJob.h"

namespace Component::Torrent {

class PiecePeer;
class TorrentStorage;

// One 16 KiB block of a piece in progress.
struct PieceBlock {
  // Peers the block was requested from that have not delivered or given it up.
  std::vector<PiecePeer*> requesters;
  BlockRequest request;
  bool cancelSent = false;
  bool received = false;
  // The tick word when it was last requested.
  std::uint32_t lastRequestTime = 0;

  bool IsRequestedFrom(const PiecePeer* peer) const;
};

// A piece being downloaded: its blocks, the buffer they arrive in and,
// once the piece is verified, the job that writes it.
class PieceDownload final : public PieceIoJob {
 public:
  static constexpr std::uint32_t kBlockShift = 14;
  static constexpr std::uint32_t kBlockSize = std::uint32_t{1} << kBlockShift;
  // A block requested longer ago than this may go to a second peer.
  static constexpr std::uint32_t kRerequestMilliseconds = 10000;

  PieceDownload(std::uint32_t piece, std::uint32_t length, TorrentStorage* storage);

  // The next block to ask `peer` for: a free one, one requested more than
  // 10 s ago from others (while no cancel went out for it), or in end game
  // the one with the fewest requesters when the peer is not one of them.
  bool PickBlock(PiecePeer* peer, bool endGame, BlockRequest& request);
  // The peer is done with the request; with `received` (and a request that
  // is exactly the block's) the block counts as arrived.
  void Release(const PiecePeer* peer, const BlockRequest& request, bool received);
  bool IsComplete() const { return receivedCount_ == blocks_.size(); }
  bool VerifyHash() const;
  // Every block back to not requested, not received (requesters stay).
  void ResetBlocks();

  // The block of an offset, or null when outside the piece.
  PieceBlock* BlockAt(std::uint32_t offset);
  std::uint32_t GetPiece() const { return piece_; }
  std::uint32_t GetLength() const { return length_; }
  std::uint32_t GetReceivedCount() const { return receivedCount_; }
  const std::vector<PieceBlock>& GetBlocks() const { return blocks_; }
  std::uint8_t* GetData() { return data_.data(); }
  const std::uint8_t* GetData() const { return data_.data(); }

 protected:
  bool Execute() override;

 private:
  std::uint32_t piece_;
  std::vector<PieceBlock> blocks_;
  std::uint32_t length_;
  std::vector<std::uint8_t> data_;
  std::uint32_t receivedCount_ = 0;
};

}  // namespace Component::Torrent
