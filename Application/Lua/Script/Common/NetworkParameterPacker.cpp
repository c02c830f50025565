#include "Application/Lua/Script/Common/NetworkParameterPacker.h"

#include <bit>
#include <cstring>

#include "Application/Lua/Script/Common/PackedParameterTag.h"

namespace Application::Lua::Script::Common {

namespace {

constexpr std::uint8_t kEnd = static_cast<std::uint8_t>(PackedParameterTag::End);

std::uint8_t TagByte(PackedParameterTag tag) {
  return static_cast<std::uint8_t>(tag);
}

bool IsContinuationByte(char byte) {
  return (static_cast<std::uint8_t>(byte) & 0xC0u) == 0x80u;
}

}  // namespace

NetworkParameterPacker::NetworkParameterPacker(std::uint8_t* buffer, std::uint32_t size, std::uint32_t flags)
    : buffer_(buffer), cursor_(buffer), flags_(flags) {
  if (buffer == nullptr || size == 0) return;
  std::memset(buffer, 0, size);
  buffer[0] = kEnd;
  cursor_ = buffer + 1;
  remaining_ = size - 1;
}

bool NetworkParameterPacker::HasRoom(std::uint32_t payload) {
  // After stepping back over the end marker the room is remaining + 1; the
  // tag, the payload and the new end marker must fit in it.
  if (cursor_ != buffer_ && std::uint64_t{payload} + 2 <= std::uint64_t{remaining_} + 1) return true;
  ++refused_;
  return false;
}

std::uint8_t* NetworkParameterPacker::Begin(std::uint8_t tag) {
  --cursor_;
  ++remaining_;
  *cursor_ = tag;
  return cursor_ + 1;
}

void NetworkParameterPacker::Finish(std::uint32_t payload) {
  cursor_ += 1 + payload;
  remaining_ -= 1 + payload;
  *cursor_ = kEnd;
  ++cursor_;
  --remaining_;
}

NetworkParameterPacker& NetworkParameterPacker::AppendInteger(std::int32_t value) {
  if (!HasRoom(kPackedWordSize)) return *this;
  StoreBig32(Begin(TagByte(PackedParameterTag::Integer)), static_cast<std::uint32_t>(value));
  Finish(kPackedWordSize);
  return *this;
}

NetworkParameterPacker& NetworkParameterPacker::AppendFloat(float value) {
  if (!HasRoom(kPackedWordSize)) return *this;
  StoreBig32(Begin(TagByte(PackedParameterTag::Float)), std::bit_cast<std::uint32_t>(value));
  Finish(kPackedWordSize);
  return *this;
}

NetworkParameterPacker& NetworkParameterPacker::AppendBoolean(bool value) {
  if (!HasRoom(0)) return *this;
  Begin(TagByte(value ? PackedParameterTag::True : PackedParameterTag::False));
  Finish(0);
  return *this;
}

NetworkParameterPacker& NetworkParameterPacker::AppendString(const Yorb::Misc::Utf8String& text) {
  return AppendString(text.GetBuffer(), text.GetByteLength());
}

NetworkParameterPacker& NetworkParameterPacker::AppendString(const char* bytes, std::uint32_t length) {
  if (bytes == nullptr) length = 0;
  if (length > 0) {
    const void* zero = std::memchr(bytes, 0, length);
    if (zero != nullptr) length = static_cast<std::uint32_t>(static_cast<const char*>(zero) - bytes);
  }
  // The zero byte after the text is part of the payload.
  if (!HasRoom(1)) return *this;
  // The room after stepping back, less the tag, the zero byte and the end marker.
  const std::uint32_t room = remaining_ + 1 - 3;
  if (length > room) {
    length = room;
    while (length > 0 && IsContinuationByte(bytes[length])) --length;
    ++cut_;
  }
  std::uint8_t* at = Begin(TagByte(PackedParameterTag::String));
  if (length > 0) std::memcpy(at, bytes, length);
  at[length] = 0;
  Finish(length + 1);
  return *this;
}

NetworkParameterPacker& NetworkParameterPacker::AppendActor(
    Component::Lua::GameEngine::IndividualIndex index) {
  if (!HasRoom(kPackedWordSize)) return *this;
  StoreBig32(Begin(TagByte(PackedParameterTag::Actor)), index);
  Finish(kPackedWordSize);
  return *this;
}

NetworkParameterPacker& NetworkParameterPacker::AppendItem(Component::Lua::GameEngine::IndividualIndex owner,
                                                           std::uint16_t first, std::uint8_t second) {
  if (!HasRoom(kPackedItemSize)) return *this;
  std::uint8_t* at = Begin(TagByte(PackedParameterTag::Item));
  StoreBig32(at, owner);
  StoreBig16(at + 4, first);
  at[6] = second;
  Finish(kPackedItemSize);
  return *this;
}

NetworkParameterPacker& NetworkParameterPacker::AppendWideValue(std::uint32_t first, std::uint32_t second,
                                                                std::uint8_t third) {
  if (!HasRoom(kPackedWideValueSize)) return *this;
  std::uint8_t* at = Begin(TagByte(PackedParameterTag::WideValue));
  StoreBig32(at, first);
  StoreBig32(at + 4, second);
  at[8] = third;
  Finish(kPackedWideValueSize);
  return *this;
}

NetworkParameterPacker& NetworkParameterPacker::AppendLongValue(std::uint64_t value) {
  if (!HasRoom(kPackedLongValueSize)) return *this;
  StoreBig64(Begin(TagByte(PackedParameterTag::LongValue)), value);
  Finish(kPackedLongValueSize);
  return *this;
}

NetworkParameterPacker& NetworkParameterPacker::AppendNil() {
  if (!HasRoom(0)) return *this;
  Begin(TagByte(PackedParameterTag::Nil));
  Finish(0);
  return *this;
}

}  // namespace Application::Lua::Script::Common
