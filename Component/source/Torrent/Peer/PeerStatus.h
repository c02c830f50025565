#pragma once

#include <cstdint>

#include "Component/source/Torrent/HostPort.h"
#include "Component/source/Torrent/Peer/ChokeState.h"
#include "Component/source/Torrent/Peer/PeerState.h"
#include "Component/source/Torrent/TorrentId.h"

namespace Component::Torrent {

// A snapshot of one connection for status displays.
struct PeerStatus {
  PeerState state = PeerState::New;
  HostPort address;
  TorrentId peerId;
  bool incoming = false;
  std::uint32_t pieceCount = 0;
  // Pieces of the peer / pieces of the torrent x 100; 0 while unknown.
  float percent = 0.0f;
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
  std::uint64_t downloadAverage = 0;
  std::uint64_t uploadAverage = 0;
  std::uint64_t downloadPeak = 0;
  std::uint64_t uploadPeak = 0;
  ChokeState ours;
  ChokeState theirs;
};

}  // namespace Component::Torrent
