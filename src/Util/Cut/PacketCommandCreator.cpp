#include "src/Util/Cut/PacketCommandCreator.h"

#include <cstring>

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

void PacketCommandCreator::Attach(char* buffer, std::size_t capacity) {
  buffer_ = buffer;
  capacity_ = buffer != nullptr ? capacity : 0;
}

void PacketCommandCreator::Put(std::uint8_t byte) {
  if (buffer_ != nullptr && position_ < capacity_) buffer_[position_] = static_cast<char>(byte);
  ++position_;
}

void PacketCommandCreator::WriteHeader() {
  if (buffer_ == nullptr || capacity_ < kHeaderSize) return;
  buffer_[0] = static_cast<char>(kMarker);
  buffer_[1] = byteOrder_ == kLittleEndian ? 0 : 1;
  buffer_[2] = 0;
  buffer_[3] = 0;
}

std::size_t PacketCommandCreator::WriteByte(std::uint8_t value) {
  Put(value);
  return 1;
}

std::size_t PacketCommandCreator::WriteUInt16(std::uint16_t value) {
  Put(static_cast<std::uint8_t>(value));
  Put(static_cast<std::uint8_t>(value >> 8));
  return 2;
}

std::size_t PacketCommandCreator::WriteUInt32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) Put(static_cast<std::uint8_t>(value >> shift));
  return 4;
}

std::size_t PacketCommandCreator::WriteFloat(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return WriteUInt32(bits);
}

std::size_t PacketCommandCreator::WriteUInt64(std::uint64_t value) {
  WriteUInt32(static_cast<std::uint32_t>(value));
  WriteUInt32(static_cast<std::uint32_t>(value >> 32));
  return 8;
}

std::size_t PacketCommandCreator::WriteString(const char* text, std::size_t length) {
  if (length > kMaxStringLength) {
    failed_ = true;
    return 0;
  }
  return WriteString(text, length, StringFieldSize(length));
}

std::size_t PacketCommandCreator::WriteString(const char* text) {
  return WriteString(text, text != nullptr ? std::strlen(text) : 0);
}

std::size_t PacketCommandCreator::WriteString(const char* text, std::size_t length, std::size_t n) {
  if (n > 0xFF) {
    failed_ = true;
    return 0;
  }
  Put(static_cast<std::uint8_t>(n));
  for (std::size_t i = 1; i < n; ++i) {
    const std::size_t at = i - 1;
    Put(at < length && text != nullptr ? static_cast<std::uint8_t>(text[at]) : 0);
  }
  return n;
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
