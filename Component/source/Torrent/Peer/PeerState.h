#pragma once

#include <cstdint>

namespace Component::Torrent {

// The life of a peer connection. ConnectTimedOut, SocketError and Dropped
// are closed states from which the owner may reconnect; Closing is final
// until the owner releases the peer.
enum class PeerState : std::int32_t {
  New = 0,
  Connecting = 1,
  ReconnectWait = 2,
  Connected = 3,
  Handshaking = 4,
  Established = 5,
  ConnectTimedOut = 6,
  SocketError = 7,
  Dropped = 8,
  Closing = 9,
  Released = 10,
};

inline bool IsReconnectableState(PeerState state) {
  return state == PeerState::ConnectTimedOut || state == PeerState::SocketError ||
         state == PeerState::Dropped;
}

// Who opened the connection.
enum class PeerDirection : std::uint32_t { Outgoing = 0, Incoming = 1 };

}  // namespace Component::Torrent
