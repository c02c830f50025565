#pragma once

// Writes what a channel server sends: messages of the chat, zone and lobby
// protocols, segments and bundles. It encodes the bytes itself (little-endian
// fields at their offsets), so tests hold the client's reader against bytes
// it did not write.

#include <cstdint>
#include <string>
#include <vector>

namespace Tools::NetMessage {

using Bytes = std::vector<std::uint8_t>;

enum class Protocol { kChat, kZone, kLobby };

// A message: the 16-byte header (0x14, opcode at 2, time at 8; chat always
// 10) followed by the payload.
Bytes Message(Protocol protocol, std::uint16_t opcode, const Bytes& payload, std::uint32_t time = 0);
// A zone message whose payload has its kind's full size (zero-filled past
// the given bytes) and whose length is rounded up to 8 as senders do.
Bytes ZoneMessage(bool down, std::uint16_t opcode, const Bytes& payload = {}, std::uint32_t time = 0);

// The zone messages addressed to the map layout element.
Bytes ZoneMapAnnounce(std::uint32_t mapId);                     // down 5
Bytes ZoneSubIdValue(std::uint16_t subId, std::uint8_t value);  // down 13
Bytes ZoneMapOrder216();                                        // down 216
Bytes ZoneMapOrder217();                                        // down 217

class BundleBuilder {
 public:
  BundleBuilder& ConnectRequest(std::uint32_t id, std::uint16_t connectionKind, const Bytes& ticket = {});
  BundleBuilder& ConnectGrant(std::uint32_t id);
  BundleBuilder& MessageSegment(std::uint32_t sourceId, std::uint32_t targetId, const Bytes& message);
  BundleBuilder& KeepAliveRequest(std::uint32_t id, std::uint32_t seconds);
  BundleBuilder& KeepAliveReply(std::uint32_t id, std::uint32_t seconds);
  // A segment header of any size and type with the given body.
  BundleBuilder& RawSegment(std::uint16_t size, std::uint16_t type, const Bytes& body = {});
  BundleBuilder& Flags(std::uint16_t flags);
  BundleBuilder& SendTime(std::uint64_t milliseconds);

  // The bundle: header (flags, connection kind, length, segment count, send time) and the segments.
  Bytes Build() const;

 private:
  std::uint16_t flags_ = 0;
  std::uint16_t connectionKind_ = 0;
  std::uint64_t sendTime_ = 0;
  std::uint16_t segmentCount_ = 0;
  Bytes segments_;
};

// Parses "chat", "zone" or "lobby".
bool ParseProtocol(const std::string& text, Protocol& protocol);

}  // namespace Tools::NetMessage
