#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/BlockRequest.h"
#include "Component/source/Torrent/TorrentId.h"

namespace Component::Torrent {

enum class PeerMessageId : std::uint8_t {
  Choke = 0,
  Unchoke = 1,
  Interested = 2,
  NotInterested = 3,
  Have = 4,
  Bitfield = 5,
  Request = 6,
  Piece = 7,
  Cancel = 8,
  Port = 9,
};

// The bytes on the wire: every integer unsigned 32-bit big-endian.
struct PeerWire {
  static constexpr std::size_t kHandshakeSize = 68;
  static constexpr std::size_t kProtocolNameLength = 19;
  static constexpr std::size_t kReservedOffset = 20;
  static constexpr std::size_t kInfoHashOffset = 28;
  static constexpr std::size_t kPeerIdOffset = 48;
  // Largest length prefix a receiver takes.
  static constexpr std::uint32_t kMaxMessageLength = 0x100000;
  // Largest block a peer may request.
  static constexpr std::uint32_t kMaxRequestLength = 0x8000;
  static constexpr std::uint8_t kLastMessageId = 9;
};

using WireBytes = std::vector<std::uint8_t>;

// The 68-byte handshake: 19, the name cut or padded to 19 bytes, 8 zero
// bytes, the info hash and the sender's peer id.
WireBytes BuildHandshake(std::string_view protocolName, const TorrentId& infoHash, const TorrentId& peerId);
WireBytes BuildKeepAlive();
// Choke, unchoke, interested or not interested: no payload.
WireBytes BuildStateMessage(PeerMessageId id);
WireBytes BuildHave(std::uint32_t piece);
WireBytes BuildBitfield(const Bitfield& bitfield);
WireBytes BuildRequest(const BlockRequest& request);
WireBytes BuildCancel(const BlockRequest& request);
// The block's piece and offset, then the data.
WireBytes BuildPiece(const BlockRequest& request, const std::uint8_t* data);

}  // namespace Component::Torrent
