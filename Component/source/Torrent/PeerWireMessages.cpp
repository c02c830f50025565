#include "Component/source/Torrent/PeerWireMessages.h"

#include <algorithm>
#include <cstring>

#include "Component/source/Torrent/PeerIdentity.h"

namespace Component::Torrent {

namespace {

void PutWord(WireBytes& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value >> 24));
  bytes.push_back(static_cast<std::uint8_t>(value >> 16));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes.push_back(static_cast<std::uint8_t>(value));
}

WireBytes Begin(std::uint32_t length, PeerMessageId id) {
  WireBytes bytes;
  bytes.reserve(4 + std::size_t{length});
  PutWord(bytes, length);
  bytes.push_back(static_cast<std::uint8_t>(id));
  return bytes;
}

WireBytes BlockMessage(PeerMessageId id, const BlockRequest& request) {
  WireBytes bytes = Begin(13, id);
  PutWord(bytes, request.piece);
  PutWord(bytes, request.offset);
  PutWord(bytes, request.length);
  return bytes;
}

}  // namespace

WireBytes BuildHandshake(std::string_view protocolName, const TorrentId& infoHash, const TorrentId& peerId) {
  WireBytes bytes(PeerWire::kHandshakeSize, 0);
  bytes[0] = static_cast<std::uint8_t>(PeerWire::kProtocolNameLength);
  const std::string name = MakeProtocolName(protocolName);
  std::memcpy(bytes.data() + 1, name.data(), PeerWire::kProtocolNameLength);
  std::memcpy(bytes.data() + PeerWire::kInfoHashOffset, infoHash.GetData(), TorrentId::kSize);
  std::memcpy(bytes.data() + PeerWire::kPeerIdOffset, peerId.GetData(), TorrentId::kSize);
  return bytes;
}

WireBytes BuildKeepAlive() {
  return WireBytes(4, 0);
}

WireBytes BuildStateMessage(PeerMessageId id) {
  return Begin(1, id);
}

WireBytes BuildHave(std::uint32_t piece) {
  WireBytes bytes = Begin(5, PeerMessageId::Have);
  PutWord(bytes, piece);
  return bytes;
}

WireBytes BuildBitfield(const Bitfield& bitfield) {
  const std::uint32_t count = bitfield.GetByteCount();
  WireBytes bytes = Begin(count + 1, PeerMessageId::Bitfield);
  if (count != 0) bytes.insert(bytes.end(), bitfield.GetData(), bitfield.GetData() + count);
  return bytes;
}

WireBytes BuildRequest(const BlockRequest& request) {
  return BlockMessage(PeerMessageId::Request, request);
}

WireBytes BuildCancel(const BlockRequest& request) {
  return BlockMessage(PeerMessageId::Cancel, request);
}

WireBytes BuildPiece(const BlockRequest& request, const std::uint8_t* data) {
  WireBytes bytes = Begin(9 + request.length, PeerMessageId::Piece);
  PutWord(bytes, request.piece);
  PutWord(bytes, request.offset);
  if (request.length != 0 && data != nullptr) bytes.insert(bytes.end(), data, data + request.length);
  bytes.resize(4 + std::size_t{9} + request.length, 0);
  return bytes;
}

}  // namespace Component::Torrent
