#pragma once

#include <bit>
#include <cstdint>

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
  // Room for the payload and the end marker after the tag, which takes the
  // place of the present end marker; a refusal is counted. An empty buffer
  // has no room at all.
  bool HasRoom(std::uint32_t payload) {
    if (payload + 1u <= remaining_) return true;
    ++refused_;
    return false;
  }
  // Writes the tag over the end marker; answers where the payload goes.
  std::uint8_t* Begin(PackedParameterTag tag) {
    cursor_[-1] = static_cast<std::uint8_t>(tag);
    return cursor_;
  }
  // Moves past the payload and writes the new end marker.
  void Finish(std::uint32_t payload) {
    cursor_ += payload + 1;
    cursor_[-1] = static_cast<std::uint8_t>(PackedParameterTag::End);
    remaining_ -= payload + 1;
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
  if (HasRoom(kPackedWordSize)) {
    StoreBig32(Begin(PackedParameterTag::Integer), static_cast<std::uint32_t>(value));
    Finish(kPackedWordSize);
  }
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendFloat(float value) {
  if (HasRoom(kPackedWordSize)) {
    StoreBig32(Begin(PackedParameterTag::Float), std::bit_cast<std::uint32_t>(value));
    Finish(kPackedWordSize);
  }
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendBoolean(bool value) {
  if (HasRoom(0)) {
    Begin(value ? PackedParameterTag::True : PackedParameterTag::False);
    Finish(0);
  }
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendActor(
    Component::Lua::GameEngine::IndividualIndex index) {
  if (HasRoom(kPackedWordSize)) {
    StoreBig32(Begin(PackedParameterTag::Actor), index);
    Finish(kPackedWordSize);
  }
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendItem(
    Component::Lua::GameEngine::IndividualIndex owner, std::uint16_t first, std::uint8_t second) {
  if (HasRoom(kPackedItemSize)) {
    std::uint8_t* at = Begin(PackedParameterTag::Item);
    StoreBig32(at, owner);
    StoreBig16(at + 4, first);
    at[6] = second;
    Finish(kPackedItemSize);
  }
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendWideValue(std::uint32_t first,
                                                                       std::uint32_t second,
                                                                       std::uint8_t third) {
  if (HasRoom(kPackedWideValueSize)) {
    std::uint8_t* at = Begin(PackedParameterTag::WideValue);
    StoreBig32(at, first);
    StoreBig32(at + 4, second);
    at[8] = third;
    Finish(kPackedWideValueSize);
  }
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendLongValue(std::uint64_t value) {
  if (HasRoom(kPackedLongValueSize)) {
    StoreBig64(Begin(PackedParameterTag::LongValue), value);
    Finish(kPackedLongValueSize);
  }
  return *this;
}

inline NetworkParameterPacker& NetworkParameterPacker::AppendNil() {
  if (HasRoom(0)) {
    Begin(PackedParameterTag::Nil);
    Finish(0);
  }
  return *this;
}

}  // namespace Application::Lua::Script::Common
