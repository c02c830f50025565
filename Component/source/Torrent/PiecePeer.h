#pragma once

#include <cstdint>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/BlockRequest.h"

namespace Component::Torrent {

// What the piece picker asks of a peer connection: its place in the order in
// which peers are served, whether more requests may go to it, which pieces
// it has, and the request and cancel messages. The peer connection
// implements it; tests drive the picker with fake peers.
class PiecePeer {
 public:
  virtual ~PiecePeer() = default;

  // Requests sent to the peer and not yet answered.
  virtual std::uint32_t GetOutstandingRequestCount() const = 0;
  virtual bool IsRequestPipelineFull() const = 0;
  virtual bool HasPiece(std::uint32_t piece) const = 0;
  // A piece the peer has and `have` lacks, from a random start with wrap;
  // the bit count of `have` when there is none.
  virtual std::uint32_t PickRandomPiece(const Bitfield& have) = 0;
  // False when the message cannot be queued.
  virtual bool SendRequest(const BlockRequest& request) = 0;
  virtual bool SendCancel(const BlockRequest& request) = 0;
};

// The order in which the picker serves peers: fewer outstanding requests
// first.
inline bool FewerOutstandingRequests(const PiecePeer* a, const PiecePeer* b) {
  return a->GetOutstandingRequestCount() < b->GetOutstandingRequestCount();
}

}  // namespace Component::Torrent
