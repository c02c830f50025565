#include "tools/CutToolPacket/CutToolPacketWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Tools::CutToolPacket {

PacketWriter::PacketWriter(const std::string& name) : bytes_{0x20, 0, 0, 0} {
  String(name);
}

PacketWriter& PacketWriter::Byte(std::uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

PacketWriter& PacketWriter::U16(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  return *this;
}

PacketWriter& PacketWriter::U32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
  return *this;
}

PacketWriter& PacketWriter::Float(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return U32(bits);
}

PacketWriter& PacketWriter::String(const std::string& text) {
  if (text.size() > 250) throw std::length_error("string field over 250 bytes");
  const std::size_t n = (text.size() + 2 + 3) & ~static_cast<std::size_t>(3);
  return RawString(text, static_cast<std::uint8_t>(n));
}

PacketWriter& PacketWriter::RawString(const std::string& text, std::uint8_t n) {
  bytes_.push_back(n);
  for (std::size_t i = 1; i < n; ++i)
    bytes_.push_back(i - 1 < text.size() ? static_cast<std::uint8_t>(text[i - 1]) : 0);
  return *this;
}

PacketWriter& PacketWriter::ByteArray(const void* data, std::size_t size) {
  if (size + 2 > 0xFFFF) throw std::length_error("byte array over 65533 bytes");
  U16(static_cast<std::uint16_t>(size + 2));
  return Raw(data, size);
}

PacketWriter& PacketWriter::Raw(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (size > 0) bytes_.insert(bytes_.end(), bytes, bytes + size);
  return *this;
}

namespace {

Bytes Schedule(const char* name, const ScheduleHeader& h) {
  PacketWriter w(name);
  w.String("").String("").String(h.path).String(h.packListPath);
  w.Byte(h.option).Byte(h.loop).Byte(h.speed).Byte(h.sixth).Byte(h.syncMode).Byte(0).Byte(0).Byte(0);
  w.I32(h.firstFrame).I32(h.lastFrame).U32(h.fifth).U32(h.third).U32(h.fourth).U32(0).U32(0).U32(0);
  w.U16(static_cast<std::uint16_t>(h.blocks.size()));
  for (std::uint16_t block : h.blocks) w.U16(block);
  w.U16(0);
  return w.bytes();
}

}  // namespace

Bytes StartOfSyncTool(const ScheduleHeader& header) {
  return Schedule("StartOfSyncTool", header);
}
Bytes PlaySchedule(const ScheduleHeader& header) {
  return Schedule("PlaySchedule", header);
}
Bytes EndOfSyncTool() {
  return PacketWriter("EndOfSyncTool").bytes();
}
Bytes StopSchedule() {
  return PacketWriter("StopSchedule").bytes();
}
Bytes ReplyEndOfBlock(std::uint32_t value) {
  return PacketWriter("ReplyEndOfBlock").U32(value).bytes();
}

Bytes SetCameraParameter(const float (&view)[16], const float (&projection)[16]) {
  std::uint8_t matrices[128];
  std::memcpy(matrices, view, 64);
  std::memcpy(matrices + 64, projection, 64);
  return PacketWriter("SetCameraParameter").ByteArray(matrices, sizeof(matrices)).bytes();
}

Bytes SetCurrentFrame(std::int32_t frame) {
  return PacketWriter("SetCurrentFrame").I32(frame).bytes();
}

Bytes SetDefaultProxyActor(const std::vector<ProxyEntry>& entries) {
  PacketWriter w("SetDefaultProxyActor");
  w.U32(static_cast<std::uint32_t>(entries.size()));
  for (const ProxyEntry& e : entries) {
    std::string id = e.resourceId;
    id.push_back('\0');
    w.ByteArray(id.data(), id.size()).U32(e.typeCode).String(e.proxyName).U32(e.proxyId).U32(e.flags);
  }
  return w.bytes();
}

Bytes ReadPKLFile(const std::string& path, std::uint32_t clearFirst) {
  return PacketWriter("ReadPKLFile").String(path).U32(clearFirst).bytes();
}

Bytes ResetTarget(std::uint32_t value) {
  return PacketWriter("ResetTarget").U32(value).bytes();
}

Bytes BinaryData(const Chunk& c) {
  PacketWriter w("BinaryData");
  w.U32(c.totalSize).U32(c.key).U16(c.serial).U16(c.chunkCount).U16(c.index).U16(c.length);
  w.ByteArray(c.bytes.data(), c.bytes.size());
  return w.bytes();
}

std::vector<Bytes> BinaryDataTransfer(std::uint32_t key, std::uint16_t serial, const Bytes& data) {
  std::vector<Bytes> packets;
  const std::size_t count = (data.size() + kChunkSize - 1) / kChunkSize;
  for (std::size_t i = 0; i < count; ++i) {
    Chunk c;
    c.totalSize = static_cast<std::uint32_t>(data.size());
    c.key = key;
    c.serial = serial;
    c.chunkCount = static_cast<std::uint16_t>(count);
    c.index = static_cast<std::uint16_t>(i);
    const std::size_t begin = i * kChunkSize;
    const std::size_t end = std::min(data.size(), begin + kChunkSize);
    c.length = static_cast<std::uint16_t>(end - begin);
    c.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(begin),
                   data.begin() + static_cast<std::ptrdiff_t>(end));
    packets.push_back(BinaryData(c));
  }
  return packets;
}

bool ReadReply(const Bytes& packet, Reply& out) {
  out = Reply{};
  if (packet.size() < 5) return false;
  const std::size_t n = packet[4];
  const std::size_t fieldEnd = std::min(packet.size(), 4 + std::max<std::size_t>(n, 1));
  for (std::size_t i = 5; i < fieldEnd && packet[i] != 0; ++i)
    out.name.push_back(static_cast<char>(packet[i]));
  for (std::size_t at = 4 + n; at + 4 <= packet.size(); at += 4) {
    out.values.push_back(static_cast<std::uint32_t>(packet[at]) |
                         (static_cast<std::uint32_t>(packet[at + 1]) << 8) |
                         (static_cast<std::uint32_t>(packet[at + 2]) << 16) |
                         (static_cast<std::uint32_t>(packet[at + 3]) << 24));
  }
  return true;
}

Bytes TransportRecord(std::uint32_t messageId, std::uint32_t channel, const Bytes& payload) {
  Bytes record;
  auto put = [&](std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) record.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  put(messageId);
  put(channel);
  put(static_cast<std::uint32_t>(payload.size()));
  record.insert(record.end(), payload.begin(), payload.end());
  return record;
}

}  // namespace Tools::CutToolPacket
