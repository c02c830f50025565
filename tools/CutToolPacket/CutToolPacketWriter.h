#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tools::CutToolPacket {

using Bytes = std::vector<std::uint8_t>;

// The message id the cut-tool link is carried under.
inline constexpr std::uint32_t kMessageId = 0x08104000;
inline constexpr std::uint32_t kChunkSize = 8192;

// Writes one packet's fields: little-endian, unaligned; string fields carry
// a one-byte length that counts the whole padded field, byte arrays a
// 16-bit length that counts itself.
class PacketWriter {
 public:
  explicit PacketWriter(const std::string& name);
  PacketWriter& Byte(std::uint8_t value);
  PacketWriter& U16(std::uint16_t value);
  PacketWriter& U32(std::uint32_t value);
  PacketWriter& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
  PacketWriter& Float(float value);
  // The writer's padded field; a text over 250 bytes throws std::length_error.
  PacketWriter& String(const std::string& text);
  // A field with a chosen length byte (for malformed packets).
  PacketWriter& RawString(const std::string& text, std::uint8_t n);
  PacketWriter& ByteArray(const void* data, std::size_t size);
  PacketWriter& Raw(const void* data, std::size_t size);
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// The payload of "StartOfSyncTool" and "PlaySchedule".
struct ScheduleHeader {
  std::string path;
  std::string packListPath;
  std::uint8_t option = 0;
  std::uint8_t loop = 0;
  std::uint8_t speed = 1;
  std::uint8_t sixth = 0;
  std::uint8_t syncMode = 0;
  std::int32_t firstFrame = 0;
  std::int32_t lastFrame = 0;
  std::uint32_t fifth = 0;
  std::uint32_t third = 0;
  std::uint32_t fourth = 0;
  std::vector<std::uint16_t> blocks;
};

struct ProxyEntry {
  std::string resourceId;
  std::uint32_t typeCode = 0;
  std::string proxyName;
  std::uint32_t proxyId = 0;
  std::uint32_t flags = 0;
};

Bytes StartOfSyncTool(const ScheduleHeader& header);
Bytes PlaySchedule(const ScheduleHeader& header);
Bytes EndOfSyncTool();
Bytes StopSchedule();
Bytes ReplyEndOfBlock(std::uint32_t value = 0);
// 16 floats of the view matrix, then 16 of the projection.
Bytes SetCameraParameter(const float (&view)[16], const float (&projection)[16]);
Bytes SetCurrentFrame(std::int32_t frame);
Bytes SetDefaultProxyActor(const std::vector<ProxyEntry>& entries);
Bytes ReadPKLFile(const std::string& path, std::uint32_t clearFirst);
Bytes ResetTarget(std::uint32_t value = 0);

struct Chunk {
  std::uint32_t totalSize = 0;
  std::uint32_t key = 0;
  std::uint16_t serial = 0;
  std::uint16_t chunkCount = 0;
  std::uint16_t index = 0;
  std::uint16_t length = 0;
  Bytes bytes;  // the array's data (may differ from length in a malformed chunk)
};
Bytes BinaryData(const Chunk& chunk);
// Every chunk of a transfer of `data` under a key, in order.
std::vector<Bytes> BinaryDataTransfer(std::uint32_t key, std::uint16_t serial, const Bytes& data);
// The key of a parameter block of a kind.
inline std::uint32_t ParameterKey(std::uint32_t kind) {
  return 0x40000000u | ((kind & 0x3FF) << 20);
}

// One packet the program sent: its name and its 32-bit payload values.
struct Reply {
  std::string name;
  std::vector<std::uint32_t> values;
};
// False when the packet is too short to carry a name.
bool ReadReply(const Bytes& packet, Reply& out);

// A wire record of the local transport: message id, channel, length, bytes.
Bytes TransportRecord(std::uint32_t messageId, std::uint32_t channel, const Bytes& payload);

}  // namespace Tools::CutToolPacket
