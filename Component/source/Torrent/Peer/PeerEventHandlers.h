#pragma once

#include <cstdint>
#include <functional>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/BlockRequest.h"
#include "Component/source/Torrent/Peer/PeerState.h"
#include "Component/source/Torrent/PeerWireReceiver.h"
#include "Component/source/Torrent/TorrentId.h"

namespace Component::Torrent {

class TorrentPeer;

// Where a connection reports its events. An empty slot takes the default:
// false for the questions (a violation, or a close for OnConnected), true
// for OnCancel, nothing for the notices. The client binds the handshake and
// state slots until it knows the task; the task then binds them all.
struct PeerEventHandlers {
  std::function<bool(TorrentPeer*)> onConnected;
  // Protocol name (19 bytes, not terminated), info hash, peer id.
  std::function<bool(TorrentPeer*, const char*, const TorrentId&, const TorrentId&)> onHandshake;
  std::function<bool(TorrentPeer*)> onChoke;
  std::function<bool(TorrentPeer*)> onUnchoke;
  std::function<bool(TorrentPeer*)> onInterested;
  std::function<bool(TorrentPeer*)> onNotInterested;
  std::function<bool(TorrentPeer*, std::uint32_t)> onHave;
  std::function<bool(TorrentPeer*, const Bitfield&, std::uint32_t)> onBitfield;
  std::function<bool(TorrentPeer*, const BlockRequest&)> onRequest;
  std::function<bool(TorrentPeer*, const BlockRequest&)> onPieceBegin;
  std::function<void(TorrentPeer*, const BlockRequest&, std::uint32_t, const std::uint8_t*, std::uint32_t)>
      onBlockData;
  std::function<void(TorrentPeer*, const PendingRequest&, bool)> onRequestFinished;
  std::function<bool(TorrentPeer*, const BlockRequest&)> onCancel;
  std::function<void(TorrentPeer*, PeerState)> onStateChanged;
  std::function<void(TorrentPeer*)> onReleased;
};

}  // namespace Component::Torrent
