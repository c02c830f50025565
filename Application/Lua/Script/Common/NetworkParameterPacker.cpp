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

NetworkParameterPacker& NetworkParameterPacker::AppendString(const char* bytes, std::uint32_t length) {
  return AppendTerminated(bytes, bytes == nullptr ? 0 : TextLength(bytes, length));
}

NetworkParameterPacker& NetworkParameterPacker::AppendTerminated(const char* bytes, std::uint32_t length) {
  // The zero byte after the text is part of the payload.
  if (remaining_ < 2) {
    ++refused_;
    return *this;
  }
  // The room after the tag, less the zero byte and the end marker.
  const std::uint32_t room = remaining_ - 2;
  if (length > room) {
    length = room;
    while (length > 0 && IsContinuationByte(bytes[length])) --length;
    ++cut_;
  }
  Put(PackedParameterTag::String, length + 1, [bytes, length](std::uint8_t* at) {
    if (length > 0) std::memcpy(at, bytes, length);
    at[length] = 0;
  });
  return *this;
}

}  // namespace Application::Lua::Script::Common
