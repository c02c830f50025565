#include "Application/Lua/Script/Common/NetworkParameterPacker.h"

#include <cstring>

namespace Application::Lua::Script::Common {

namespace {

bool IsContinuationByte(char byte) {
  return (static_cast<std::uint8_t>(byte) & 0xC0u) == 0x80u;
}

// The length of the text up to its first zero byte. Texts are a few bytes
// long: a plain loop costs less than a library call there.
std::uint32_t TextLength(const char* bytes, std::uint32_t length) {
  std::uint32_t n = 0;
  while (n < length && bytes[n] != 0) ++n;
  return n;
}

}  // namespace

NetworkParameterPacker::NetworkParameterPacker(std::uint8_t* buffer, std::uint32_t size, std::uint32_t flags)
    : buffer_(buffer), cursor_(buffer), flags_(flags) {
  if (buffer == nullptr || size == 0) return;
  std::memset(buffer, 0, size);
  buffer[0] = static_cast<std::uint8_t>(PackedParameterTag::End);
  cursor_ = buffer + 1;
  remaining_ = size - 1;
}

NetworkParameterPacker& NetworkParameterPacker::AppendString(const Yorb::Misc::Utf8String& text) {
  // The buffer ends with a zero byte, so the first zero is found by strlen.
  return AppendTerminated(text.GetBuffer(), static_cast<std::uint32_t>(std::strlen(text.GetBuffer())));
}

NetworkParameterPacker& NetworkParameterPacker::AppendString(const char* bytes, std::uint32_t length) {
  return AppendTerminated(bytes, bytes == nullptr ? 0 : TextLength(bytes, length));
}

NetworkParameterPacker& NetworkParameterPacker::AppendTerminated(const char* bytes, std::uint32_t length) {
  // The zero byte after the text is part of the payload.
  if (!HasRoom(1)) return *this;
  // The room after the tag, less the zero byte and the end marker.
  const std::uint32_t room = remaining_ - 2;
  if (length > room) {
    length = room;
    while (length > 0 && IsContinuationByte(bytes[length])) --length;
    ++cut_;
  }
  std::uint8_t* at = Begin(PackedParameterTag::String);
  if (length > 0) std::memcpy(at, bytes, length);
  at[length] = 0;
  Finish(length + 1);
  return *this;
}

}  // namespace Application::Lua::Script::Common
