#include "Component/source/Torrent/Tracker/TrackerReply.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/ByteStream.h"

namespace Component::Torrent {

namespace {

constexpr std::size_t kCompactEntrySize = 6;

bool ReadCompactPeers(const BencodeString& peers, std::vector<PreferredPeer>& out) {
  const std::string_view bytes = peers.GetBytes();
  if (bytes.size() % kCompactEntrySize != 0) return false;
  for (std::size_t at = 0; at < bytes.size(); at += kCompactEntrySize) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    std::memcpy(&address.sin_addr.s_addr, bytes.data() + at, 4);
    std::memcpy(&address.sin_port, bytes.data() + at + 4, 2);
    PreferredPeer peer;
    peer.address.SetFromSocketAddress(address);
    out.push_back(std::move(peer));
  }
  return true;
}

bool ReadListedPeers(const BencodeList& peers, std::vector<PreferredPeer>& out) {
  for (const auto& element : peers.GetElements()) {
    if (element->GetType() != BencodeType::Dictionary) break;
    const auto& entry = static_cast<const BencodeDictionary&>(*element);
    const BencodeString* ip = entry.GetString("ip");
    const BencodeString* id = entry.GetString("peer id");
    const BencodeInteger* port = entry.GetInteger("port");
    if (ip == nullptr || id == nullptr || port == nullptr) return false;
    PreferredPeer peer;
    if (!peer.address.SetFromBencode(*ip, *port)) return false;
    if (id->GetLength() == TorrentId::kSize) peer.peerId = TorrentId(id->GetBytes());
    out.push_back(std::move(peer));
  }
  return true;
}

}  // namespace

bool ParseTrackerReply(const std::uint8_t* body, std::size_t size, TrackerReply& reply) {
  if (body == nullptr && size != 0) return false;
  MemoryByteStream stream(static_cast<const void*>(body), size);
  std::unique_ptr<BencodeValue> root;
  if (!ParseBencodeValue(stream, root) || root == nullptr || root->GetType() != BencodeType::Dictionary) {
    return false;
  }
  const auto& dictionary = static_cast<const BencodeDictionary&>(*root);
  TrackerReply parsed;
  if (const BencodeInteger* interval = dictionary.GetInteger("interval"))
    parsed.interval = interval->GetValue();
  if (const BencodeInteger* interval = dictionary.GetInteger("min interval")) {
    parsed.minInterval = interval->GetValue();
  }
  const BencodeValue* peers = dictionary.Find("peers");
  if (peers == nullptr) return false;
  if (peers->GetType() == BencodeType::String) {
    if (!ReadCompactPeers(static_cast<const BencodeString&>(*peers), parsed.peers)) return false;
  } else if (peers->GetType() == BencodeType::List) {
    if (!ReadListedPeers(static_cast<const BencodeList&>(*peers), parsed.peers)) return false;
  } else {
    return false;
  }
  reply = std::move(parsed);
  return true;
}

}  // namespace Component::Torrent
