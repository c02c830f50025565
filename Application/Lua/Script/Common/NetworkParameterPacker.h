#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "Application/Lua/Script/Common/PackedParameterTag.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Common {

// Writes script values into a packed parameter block over a buffer the
// caller owns. The block stays terminated: after construction and after
// every append the byte before the cursor is the end marker. A value that
// does not fit is refused and leaves the block as it was; a text is cut to
// the longest prefix that fits, ending at a character boundary.
class NetworkParameterPacker {
 public:
  // Zero-fills the buffer and writes the end marker into its first byte. The
  // flag word is kept for callers that pass one; the packer does not read it.
  NetworkParameterPacker(std::uint8_t* buffer, std::uint32_t size, std::uint32_t flags = 0);
  NetworkParameterPacker(const NetworkParameterPacker&) = delete;
  NetworkParameterPacker& operator=(const NetworkParameterPacker&) = delete;

  NetworkParameterPacker& AppendInteger(std::int32_t value);
  NetworkParameterPacker& AppendFloat(float value);
  NetworkParameterPacker& AppendBoolean(bool value);
  // The text up to its first zero byte: a zero inside would end the value
  // early for every reader and turn the rest of the text into values.
  NetworkParameterPacker& AppendString(const Yorb::Misc::Utf8String& text);
  NetworkParameterPacker& AppendString(const char* bytes, std::uint32_t length);
  NetworkParameterPacker& AppendActor(Component::Lua::GameEngine::IndividualIndex index);
  NetworkParameterPacker& AppendItem(Component::Lua::GameEngine::IndividualIndex owner, std::uint16_t first,
                                     std::uint8_t second);
  NetworkParameterPacker& AppendWideValue(std::uint32_t first, std::uint32_t second, std::uint8_t third);
  NetworkParameterPacker& AppendLongValue(std::uint64_t value);
  NetworkParameterPacker& AppendNil();

  // Bytes left after the cursor.
  std::uint32_t GetRemaining() const { return remaining_; }
  // Bytes written, the end marker included.
  std::uint32_t GetUsed() const { return static_cast<std::uint32_t>(cursor_ - buffer_); }
  std::uint32_t GetFlags() const { return flags_; }
  // Values refused for want of room, and texts shortened to fit.
  std::uint32_t GetRefusedCount() const { return refused_; }
  std::uint32_t GetCutCount() const { return cut_; }

 private:
  // Writes one value: the tag over the present end marker, the payload
  // (`write` fills `payload` bytes at the address it is given) and the new
  // end marker, when the payload and the marker fit; else the refusal is
  // counted and the block stays as it was. An empty buffer has no room at
  // all. The members are read before the byte stores and written after
  // them: a byte store may alias anything, and would make the compiler
  // reload them between the stores.
  template <class Write>
  void Put(PackedParameterTag tag, std::uint32_t payload, Write write) {
    std::uint8_t* const at = cursor_;
    const std::uint32_t remaining = remaining_;
    if (payload + 1u > remaining) {
      ++refused_;
      return;
    }
    at[-1] = static_cast<std::uint8_t>(tag);
    write(at);
    at[payload] = static_cast<std::uint8_t>(PackedParameterTag::End);
    cursor_ = at + payload + 1;
    remaining_ = remaining - payload - 1;
  }
  // A text without zero bytes.
  NetworkParameterPacker& AppendTerminated(const char* bytes, std::uint32_t length);

  std::uint8_t* buffer_;
  std::uint8_t* cursor_;
  std::uint32_t remaining_ = 0;
  std::uint32_t flags_;
  std::uint32_t refused_ = 0;
  std::uint32_t cut_ = 0;
};

// The fixed-size values: a check, the tag and the payload, inlined into the
// caller's chain of appends.
inline NetworkParameterPacker& NetworkParameterPacker::AppendInteger(std::int32_t value) {
  Put(PackedParameterTag::Integer, kPackedWordSize,
      [value](std::uint8_t* at) { StoreBig32(at, static_cast<std::uint32_t>(value)); });
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendFloat(float value) {
  Put(PackedParameterTag::Float, kPackedWordSize,
      [value](std::uint8_t* at) { StoreBig32(at, std::bit_cast<std::uint32_t>(value)); });
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendBoolean(bool value) {
  Put(value ? PackedParameterTag::True : PackedParameterTag::False, 0, [](std::uint8_t*) {});
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendActor(
    Component::Lua::GameEngine::IndividualIndex index) {
  Put(PackedParameterTag::Actor, kPackedWordSize, [index](std::uint8_t* at) { StoreBig32(at, index); });
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendItem(
    Component::Lua::GameEngine::IndividualIndex owner, std::uint16_t first, std::uint8_t second) {
  Put(PackedParameterTag::Item, kPackedItemSize, [=](std::uint8_t* at) {
    StoreBig32(at, owner);
    StoreBig16(at + 4, first);
    at[6] = second;
  });
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendWideValue(std::uint32_t first,
                                                                       std::uint32_t second,
                                                                       std::uint8_t third) {
  Put(PackedParameterTag::WideValue, kPackedWideValueSize, [=](std::uint8_t* at) {
    StoreBig32(at, first);
    StoreBig32(at + 4, second);
    at[8] = third;
  });
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendLongValue(std::uint64_t value) {
  Put(PackedParameterTag::LongValue, kPackedLongValueSize,
      [value](std::uint8_t* at) { StoreBig64(at, value); });
  return *this;
}

// A text that fits whole is copied here; one to cut or refuse goes the
// long way.
inline NetworkParameterPacker& NetworkParameterPacker::AppendString(const Yorb::Misc::Utf8String& text) {
  // The buffer ends with a zero byte, so the first zero is found by strlen.
  const char* bytes = text.GetBuffer();
  const auto length = static_cast<std::uint32_t>(std::strlen(bytes));
  if (length + 2u > remaining_) return AppendTerminated(bytes, length);
  Put(PackedParameterTag::String, length + 1, [bytes, length](std::uint8_t* at) {
    std::memcpy(at, bytes, length);
    at[length] = 0;
  });
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendNil() {
  Put(PackedParameterTag::Nil, 0, [](std::uint8_t*) {});
  return *this;
}

inline NetworkParameterPacker::NetworkParameterPacker(std::uint8_t* buffer, std::uint32_t size,
                                                      std::uint32_t flags)
    : buffer_(buffer), cursor_(buffer), flags_(flags) {
  if (buffer == nullptr || size == 0) return;
  std::memset(buffer, 0, size);
  buffer[0] = static_cast<std::uint8_t>(PackedParameterTag::End);
  cursor_ = buffer + 1;
  remaining_ = size - 1;
}

}  // namespace Application::Lua::Script::Common
