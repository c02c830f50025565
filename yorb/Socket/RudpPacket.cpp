#include "yorb/Socket/RudpPacket.h"

#include <cstring>

namespace Yorb::Socket {

bool ReadRudpPacket(const std::uint8_t* bytes, int length, RudpPacket* packet) {
  if (bytes == nullptr || packet == nullptr || length < kRudpHeaderSize) return false;
  if (bytes[0] > static_cast<std::uint8_t>(RudpPacketType::Fin)) return false;
  const int declared = (bytes[5] << 8) | bytes[6];
  if (declared > kRudpMaxPayload || length != kRudpHeaderSize + declared) return false;
  packet->type = static_cast<RudpPacketType>(bytes[0]);
  packet->sequence = bytes[1];
  packet->acknowledgement = bytes[2];
  packet->connectionId = static_cast<std::uint16_t>((bytes[3] << 8) | bytes[4]);
  packet->length = static_cast<std::uint16_t>(declared);
  if (declared > 0)
    std::memcpy(packet->payload.data(), bytes + kRudpHeaderSize, static_cast<std::size_t>(declared));
  return true;
}

int WriteRudpPacket(const RudpPacket& packet, std::uint8_t* out, int capacity) {
  const int total = kRudpHeaderSize + packet.length;
  if (out == nullptr || packet.length > kRudpMaxPayload || capacity < total) return 0;
  out[0] = static_cast<std::uint8_t>(packet.type);
  out[1] = packet.sequence;
  out[2] = packet.acknowledgement;
  out[3] = static_cast<std::uint8_t>(packet.connectionId >> 8);
  out[4] = static_cast<std::uint8_t>(packet.connectionId & 0xff);
  out[5] = static_cast<std::uint8_t>(packet.length >> 8);
  out[6] = static_cast<std::uint8_t>(packet.length & 0xff);
  if (packet.length > 0) std::memcpy(out + kRudpHeaderSize, packet.payload.data(), packet.length);
  return total;
}

const char* RudpPacketTypeName(RudpPacketType type) {
  switch (type) {
    case RudpPacketType::Syn:
      return "SYN";
    case RudpPacketType::SynAck:
      return "SYNACK";
    case RudpPacketType::Ack:
      return "ACK";
    case RudpPacketType::Nak:
      return "NAK";
    case RudpPacketType::Data:
      return "DATA";
    case RudpPacketType::Fin:
      return "FIN";
  }
  return "?";
}

}  // namespace Yorb::Socket
