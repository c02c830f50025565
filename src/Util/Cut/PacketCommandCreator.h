#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

// Base of the link's packet writers.
class ByteDataCreator : public LinkObject {
 public:
  ~ByteDataCreator() override = default;
};

// Writes one outgoing packet. Every write advances the position, and stores
// its bytes only while a buffer is attached and the position is inside it,
// so the same calls first measure the packet and then write it.
class PacketCommandCreator : public ByteDataCreator {
 public:
  static constexpr std::size_t kHeaderSize = 4;
  static constexpr std::uint8_t kMarker = 0x20;
  static constexpr std::uint8_t kLittleEndian = 1;
  // The longest text a one-byte string field can carry with its length
  // byte, a zero byte and the padding to four bytes.
  static constexpr std::size_t kMaxStringLength = 250;

  PacketCommandCreator() = default;

  void Attach(char* buffer, std::size_t capacity);
  void SetPosition(std::size_t position) { position_ = position; }
  std::size_t GetPosition() const { return position_; }
  // A text too long for a string field was refused.
  bool Failed() const { return failed_; }
  void WriteHeader();

  std::size_t WriteByte(std::uint8_t value);
  std::size_t WriteUInt16(std::uint16_t value);
  std::size_t WriteUInt32(std::uint32_t value);
  std::size_t WriteFloat(float value);
  std::size_t WriteUInt64(std::uint64_t value);
  // A text over kMaxStringLength bytes is refused: nothing is counted and
  // the creator fails.
  std::size_t WriteString(const char* text, std::size_t length);
  std::size_t WriteString(const char* text);
  std::size_t WriteString(const std::string& text) { return WriteString(text.data(), text.size()); }
  // The string field with an explicit length byte n.
  std::size_t WriteString(const char* text, std::size_t length, std::size_t n);

  // The field length the writer chooses for a text.
  static std::size_t StringFieldSize(std::size_t length) {
    return (length + 2 + 3) & ~static_cast<std::size_t>(3);
  }

 private:
  void Put(std::uint8_t byte);

  char* buffer_ = nullptr;
  std::size_t position_ = kHeaderSize;
  std::size_t capacity_ = 0;
  std::uint8_t byteOrder_ = kLittleEndian;
  bool failed_ = false;
};

// Builds a whole packet: `writeFields` is called twice with the creator,
// once to measure and once to write the name and payload. Empty when a
// field was refused.
template <typename Fields>
std::vector<char> BuildPacket(const char* name, Fields&& writeFields) {
  PacketCommandCreator creator;
  creator.SetPosition(PacketCommandCreator::kHeaderSize);
  creator.WriteString(name);
  writeFields(creator);
  if (creator.Failed()) return {};
  std::vector<char> bytes(creator.GetPosition());
  creator.Attach(bytes.data(), bytes.size());
  creator.WriteHeader();
  creator.SetPosition(PacketCommandCreator::kHeaderSize);
  creator.WriteString(name);
  writeFields(creator);
  return bytes;
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
