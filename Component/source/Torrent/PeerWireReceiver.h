#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/BlockRequest.h"
#include "Component/source/Torrent/PeerWireMessages.h"
#include "Component/source/Torrent/TorrentId.h"

namespace Component::Torrent {

// One of our requests to the peer, oldest first in the outstanding list.
struct PendingRequest {
  enum class State : std::uint8_t { Requested = 0, Cancelled = 1, Receiving = 2 };
  BlockRequest request;
  State state = State::Requested;
  bool completed = false;
  std::uint32_t issuedMs = 0;
};

// What one connection knows of both sides, read and changed by the receiver
// and by whoever sends on the connection.
struct PeerWireState {
  bool peerChoking = true;
  bool peerInterested = false;
  bool weChoke = true;
  // Seconds (time of day) of our last choke.
  std::uint64_t weChokedAt = 0;
  // Requests of the peer accepted (or ignored after a choke) and not answered.
  std::uint32_t peerPendingRequests = 0;
  std::deque<PendingRequest> outstanding;
  Bitfield peerBitfield;
  bool pieceCountKnown = false;
};

// The owner of a connection: it decides on what the peer sends. A false
// answer is a violation and closes the connection.
class PeerWireEvents {
 public:
  virtual ~PeerWireEvents() = default;
  virtual bool OnHandshake(const char* protocolName, const TorrentId& infoHash, const TorrentId& peerId) = 0;
  virtual bool OnChoke() = 0;
  virtual bool OnUnchoke() = 0;
  virtual bool OnInterested() = 0;
  virtual bool OnNotInterested() = 0;
  virtual bool OnHave(std::uint32_t piece) = 0;
  virtual bool OnBitfield(const Bitfield& bitfield, std::uint32_t setCount) = 0;
  virtual bool OnRequest(const BlockRequest& request) = 0;
  virtual bool OnPieceBegin(const BlockRequest& block) = 0;
  // Block bytes in arrival order, `offset` counted from the block's start.
  virtual void OnBlockData(const BlockRequest& block, std::uint32_t offset, const std::uint8_t* bytes,
                           std::uint32_t count) = 0;
  virtual void OnRequestFinished(const PendingRequest& request, bool completed) = 0;
  // True when the owner dropped the peer's request.
  virtual bool OnCancel(const BlockRequest& request) = 0;
};

// The receive side of the peer wire protocol over a byte stream: bytes go in
// as they arrive, cut anywhere, and come out as the owner's events. Nothing
// the peer sends is allocated for beyond a bitfield of the torrent's size;
// piece data is handed on as it comes. A violation ends the stream: Feed
// then answers Close and takes nothing more.
class PeerWireReceiver {
 public:
  enum class Result { Continue, Close };
  enum class ReceivePhase : std::uint8_t {
    Handshake = 0,
    Length = 1,
    Message = 2,
    BitfieldBody = 3,
    BlockBody = 4,
    Closed = 5
  };

  // Block bytes reach the owner at most this many at a time; bitfield bytes
  // are taken in steps of at most kBitfieldStep.
  static constexpr std::uint32_t kBlockDataStep = 2048;
  static constexpr std::uint32_t kBitfieldStep = 1024;
  // A request that arrives this long after our choke or sooner is ignored;
  // a later one is a violation.
  static constexpr std::uint64_t kChokeGraceSeconds = 5;

  explicit PeerWireReceiver(PeerWireEvents& events) : events_(events) {}

  // Sizes the peer's bitfield for the torrent's piece count.
  void SetPieceCount(std::uint32_t pieceCount);
  // `nowSeconds` is the time of day, for the choke grace.
  Result Feed(const std::uint8_t* bytes, std::size_t count, std::uint64_t nowSeconds);

  PeerWireState& GetState() { return state_; }
  const PeerWireState& GetState() const { return state_; }
  ReceivePhase GetPhase() const { return phase_; }

 private:
  Result Violation();
  // Collects bytes into the header buffer until `needed` are there.
  bool Collect(const std::uint8_t*& bytes, std::size_t& count, std::size_t needed);
  bool OnHandshake();
  bool OnLength();
  bool BeginMessage(std::uint8_t id);
  bool OnFixedMessage();
  bool BeginPiece();
  bool TakeBitfield(const std::uint8_t*& bytes, std::size_t& count);
  bool TakeBlock(const std::uint8_t*& bytes, std::size_t& count);
  bool OnChoke();
  bool OnRequest(const BlockRequest& request);
  void DropOutstanding();

  PeerWireEvents& events_;
  PeerWireState state_;
  ReceivePhase phase_ = ReceivePhase::Handshake;
  std::uint64_t now_ = 0;
  std::uint8_t header_[PeerWire::kHandshakeSize] = {};
  std::size_t headerFill_ = 0;
  std::uint32_t messageLength_ = 0;
  // The bitfield or block being received.
  std::uint32_t bodyDone_ = 0;
  std::uint32_t bodyLength_ = 0;
  std::vector<std::uint8_t> bitfieldBytes_;
  BlockRequest block_;
};

}  // namespace Component::Torrent
