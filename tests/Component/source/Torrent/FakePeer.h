#pragma once

// A peer for the picker's tests: which pieces it has, how many requests it
// takes before its pipeline is full, and a record of what it was sent.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/PiecePeer.h"
#include "Component/source/Torrent/PiecePicker.h"

namespace Component::Torrent::TorrentTest {

class FakePeer : public PiecePeer {
 public:
  explicit FakePeer(std::set<std::uint32_t> pieces, std::uint32_t pipeline = 1000)
      : pieces_(std::move(pieces)), pipeline_(pipeline) {}

  std::uint32_t GetOutstandingRequestCount() const override {
    return static_cast<std::uint32_t>(outstanding.size());
  }
  bool IsRequestPipelineFull() const override { return outstanding.size() >= pipeline_; }
  bool HasPiece(std::uint32_t piece) const override { return pieces_.count(piece) != 0; }
  // Each call starts one piece further on (with wrap), as a random start does.
  std::uint32_t PickRandomPiece(const Bitfield& have) override {
    const std::uint32_t count = have.GetBitCount();
    if (count == 0) return 0;
    const std::uint32_t start = cursor_++ % count;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t piece = (start + i) % count;
      if (HasPiece(piece) && !have.Test(piece)) return piece;
    }
    return count;
  }
  bool SendRequest(const BlockRequest& request) override {
    if (refuseSends) return false;
    outstanding.push_back(request);
    requests.push_back(request);
    return true;
  }
  bool SendCancel(const BlockRequest& request) override {
    cancels.push_back(request);
    return true;
  }

  // Answers the oldest outstanding request with `payload`'s bytes, in
  // chunks as the wire receiver hands them over.
  bool AnswerOldest(PiecePicker& picker, const std::string& payload, std::uint32_t pieceLength,
                    std::uint8_t corruptWith = 0) {
    if (outstanding.empty()) return false;
    const BlockRequest request = outstanding.front();
    outstanding.erase(outstanding.begin());
    std::string bytes =
        payload.substr(std::uint64_t{request.piece} * pieceLength + request.offset, request.length);
    if (corruptWith != 0) bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ corruptWith);
    picker.OnPieceBegin(this, request);
    for (std::uint32_t at = 0; at < request.length; at += kChunk) {
      const std::uint32_t n = request.length - at < kChunk ? request.length - at : kChunk;
      picker.OnBlockData(this, request, at, reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, n);
    }
    picker.OnRequestFinished(this, request, true);
    return true;
  }

  static constexpr std::uint32_t kChunk = 2048;
  std::vector<BlockRequest> outstanding;
  std::vector<BlockRequest> requests;
  std::vector<BlockRequest> cancels;
  bool refuseSends = false;

 private:
  std::set<std::uint32_t> pieces_;
  std::uint32_t pipeline_;
  std::uint32_t cursor_ = 0;
};

}  // namespace Component::Torrent::TorrentTest
