#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

// Names a work variable in work-change and sync messages: two names and,
// when the first flag is set, two 16-bit values.
struct WorkUpdateRequest {
  Yorb::Misc::Utf8String firstName;
  Yorb::Misc::Utf8String secondName;
  std::uint16_t valueA = 0;
  std::uint16_t valueB = 0;
  std::uint8_t flags[3] = {0, 0, 0};

  WorkUpdateRequest() = default;
  WorkUpdateRequest(const Yorb::Misc::Utf8String& first, const Yorb::Misc::Utf8String& second)
      : firstName(first), secondName(second) {}

  bool HasValues() const { return flags[0] != 0; }
};

namespace Work::Memory {

// The marker byte of a request text that carries its two values.
inline constexpr std::uint8_t kRequestValuesMarker = 0x09;
// Marker and the two 16-bit values.
inline constexpr std::size_t kRequestValuesHeader = 5;

// Parses the text form: an optional header (0x09, value A, value B, both
// little-endian) and "first/second" (a text without "/" names both). Clears
// the values and flags first. A header cut short is refused: false, with
// the names left as they were.
bool ParseWorkUpdateRequest(const std::uint8_t* text, std::size_t length, WorkUpdateRequest& out);

// The text form of a request that carries values: 0x09, A, B, first, "/",
// second, no terminator. Requests without values get no text here (empty).
std::vector<std::uint8_t> WriteWorkUpdateRequest(const WorkUpdateRequest& request);

}  // namespace Work::Memory
}  // namespace Component::Lua::GameEngine
