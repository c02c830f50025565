#pragma once

// One datagram of the first reliable-UDP protocol: a 7-byte big-endian header
// {type, sequence number, acknowledgement number, 16-bit connection id,
// 16-bit payload length} and the payload. Sequence numbers run modulo 64.

#include <array>
#include <cstdint>

namespace Yorb::Socket {

enum class RudpPacketType : std::uint8_t { Syn = 0, SynAck = 1, Ack = 2, Nak = 3, Data = 4, Fin = 5 };

inline constexpr int kRudpHeaderSize = 7;
// The most data one DATA packet carries; a datagram declaring more is dropped.
inline constexpr int kRudpMaxPayload = 1393;
inline constexpr int kRudpMaxDatagram = kRudpHeaderSize + kRudpMaxPayload;
inline constexpr int kRudpSequenceCount = 64;

struct RudpPacket {
  RudpPacketType type = RudpPacketType::Syn;
  std::uint8_t sequence = 0;
  std::uint8_t acknowledgement = 0;
  std::uint16_t connectionId = 0;
  std::uint16_t length = 0;
  std::array<std::uint8_t, kRudpMaxPayload> payload{};
};

// Reads a datagram: false (the packet untouched) when it is shorter than the
// header, its length is not 7 plus the declared payload, the payload is longer
// than 1393 bytes or the type is unknown.
bool ReadRudpPacket(const std::uint8_t* bytes, int length, RudpPacket* packet);
// Writes header and payload; answers the bytes written, or 0 when the capacity is too small.
int WriteRudpPacket(const RudpPacket& packet, std::uint8_t* out, int capacity);
const char* RudpPacketTypeName(RudpPacketType type);

}  // namespace Yorb::Socket
