#pragma once

// Builders of outgoing messages: a builder lives on the caller's stack for
// one message (construct, begin through a target entity, fill, commit).

#include <cstdint>

#include "Component/source/Network/ChannelWire.h"
#include "Component/source/Network/NetBuffer.h"

namespace Component::Network::IpcChannel {

struct PacketInfo {
  std::uint16_t size = 0;  // message length to allocate, header included
  std::uint16_t flag = 0;  // the caller's, not read by the framework
  std::uint32_t keyA = 0;  // coalescing key A (0 = none)
  std::uint32_t keyB = 0;
  std::uint32_t opcode = 0;
};

template <typename Up>
class PacketDataBuilder {
 public:
  using Buffer = NetBufferTmpl<Up>;

  PacketDataBuilder() = default;
  virtual ~PacketDataBuilder() = default;
  PacketDataBuilder(const PacketDataBuilder&) = delete;
  PacketDataBuilder& operator=(const PacketDataBuilder&) = delete;

  virtual const PacketInfo& GetPacketInfo() const = 0;
  virtual void WriteHeader(std::uint8_t* /*message*/) {}
  // Brings the message to wire order; answers the header bytes covered. The
  // wire is little-endian like every host of this program, so nothing moves.
  virtual std::uint32_t ConvertByteOrder(std::uint8_t* /*message*/, std::uint32_t /*length*/) {
    return kMessageHeaderSize;
  }

  PacketBufferTmpl<Up>& GetHolder() { return holder_; }
  const PacketBufferTmpl<Up>& GetHolder() const { return holder_; }

  // The payload (message byte 16) when the held message has this opcode, else null.
  std::uint8_t* PayloadFor(std::uint16_t opcode) const {
    Buffer* buffer = holder_.Get();
    if (buffer == nullptr || buffer->GetLength() < kMessageHeaderSize) return nullptr;
    if (MessageOpcode(buffer->GetBytes(), buffer->GetLength()) != opcode) return nullptr;
    return buffer->GetBytes() + kMessageHeaderSize;
  }
  // Payload bytes available in the held message (0 without one).
  std::uint32_t PayloadCapacity() const {
    Buffer* buffer = holder_.Get();
    return buffer == nullptr || buffer->GetLength() < kMessageHeaderSize
               ? 0
               : buffer->GetLength() - kMessageHeaderSize;
  }

 private:
  PacketBufferTmpl<Up> holder_;
};

// Writes the message header: magic, opcode and the time value the protocol
// puts at offset 8.
inline void WriteMessageHeader(std::uint8_t* message, std::uint16_t opcode, std::uint32_t time) {
  message[0] = kMessageMagic;
  message[1] = 0;
  StoreWire<std::uint16_t>(message + 2, opcode);
  StoreWire<std::uint32_t>(message + 8, time);
}

}  // namespace Component::Network::IpcChannel
