#pragma once

#include <cstdint>

namespace Application::Lua::Script::Common {

// The tag byte in front of each value of a packed parameter block. Numbers
// after a tag are big-endian whatever the host's byte order.
enum class PackedParameterTag : std::uint8_t {
  Integer = 0,    // 4 bytes, signed
  Float = 1,      // 4 bytes, IEEE 754 single-precision bit pattern
  String = 2,     // UTF-8 bytes and a zero byte
  True = 3,       // no payload
  False = 4,      // no payload
  Nil = 5,        // no payload
  Actor = 6,      // 4 bytes, an IndividualIndex
  Item = 7,       // 4 bytes owner index, 2 bytes, 1 byte
  WideValue = 8,  // two 4-byte values, then 1 byte
  LongValue = 9,  // 8 bytes
  End = 10,       // ends the block
};

// Payload sizes of the fixed-size values (the tag not counted).
inline constexpr std::uint32_t kPackedWordSize = 4;
inline constexpr std::uint32_t kPackedItemSize = 7;
inline constexpr std::uint32_t kPackedWideValueSize = 9;
inline constexpr std::uint32_t kPackedLongValueSize = 8;

// The block sizes the client exchanges: event parameters and the
// initialisation data of an actor.
inline constexpr std::uint32_t kEventParameterBlockSize = 64;
inline constexpr std::uint32_t kInitialisationBlockSize = 192;

// Big-endian stores and loads by shifts, so the host's byte order never
// matters.
inline void StoreBig16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 8);
  at[1] = static_cast<std::uint8_t>(value);
}
inline void StoreBig32(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}
inline void StoreBig64(std::uint8_t* at, std::uint64_t value) {
  StoreBig32(at, static_cast<std::uint32_t>(value >> 32));
  StoreBig32(at + 4, static_cast<std::uint32_t>(value));
}
inline std::uint16_t LoadBig16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}
inline std::uint32_t LoadBig32(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}
inline std::uint64_t LoadBig64(const std::uint8_t* at) {
  return (std::uint64_t{LoadBig32(at)} << 32) | LoadBig32(at + 4);
}

}  // namespace Application::Lua::Script::Common
