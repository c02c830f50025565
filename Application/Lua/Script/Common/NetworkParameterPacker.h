#pragma once

#include <cstdint>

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
  // Room for a tag, the payload and the end marker, counting the end
  // marker that the append writes over; a refusal is counted.
  bool HasRoom(std::uint32_t payload);
  // Writes the tag over the end marker; answers where the payload goes.
  std::uint8_t* Begin(std::uint8_t tag);
  // Advances past the payload and writes the end marker.
  void Finish(std::uint32_t payload);

  std::uint8_t* buffer_;
  std::uint8_t* cursor_;
  std::uint32_t remaining_ = 0;
  std::uint32_t flags_;
  std::uint32_t refused_ = 0;
  std::uint32_t cut_ = 0;
};

}  // namespace Application::Lua::Script::Common
