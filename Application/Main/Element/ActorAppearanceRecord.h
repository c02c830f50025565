#pragma once

// The character's appearance as its element keeps and sends it (event 8):
// 29 words, 116 bytes. Words 0-27 describe body and equipment, word 28
// holds flags. The packers mask every field to its width before shifting,
// so a field never spills into its neighbour; the scene side reads the
// words back with the appearance readers of its visuals.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Application::Main::Element {

struct ActorAppearanceRecord {
  static constexpr std::size_t kWordCount = 29;
  static constexpr std::size_t kSize = kWordCount * sizeof(std::uint32_t);
  static constexpr std::size_t kFlagsWord = 28;
  // Flags word: high-resolution textures, sent by the server, display option.
  static constexpr std::uint32_t kFlagHighResolution = 1u << 0;
  static constexpr std::uint32_t kFlagFromServer = 1u << 1;
  static constexpr std::uint32_t kFlagDisplayOption = 1u << 2;

  std::array<std::uint32_t, kWordCount> words{};
};
static_assert(sizeof(ActorAppearanceRecord) == ActorAppearanceRecord::kSize);

namespace Appearance {

constexpr std::uint32_t Field(std::uint32_t value, std::uint32_t bits, std::uint32_t shift) {
  return (value & ((1u << bits) - 1u)) << shift;
}

// Word 3: bits 14-28, 8-13, 0-7.
constexpr std::uint32_t PackTriple15(std::uint32_t high, std::uint32_t middle, std::uint32_t low) {
  return Field(high, 15, 14) | Field(middle, 6, 8) | Field(low, 8, 0);
}
// Word 4 and slots 13-18: bits 10-19, 0-9.
constexpr std::uint32_t PackPair(std::uint32_t high, std::uint32_t low) {
  return Field(high, 10, 10) | Field(low, 10, 0);
}
// Slots 19-27: bits 10-19.
constexpr std::uint32_t PackSingle(std::uint32_t value) {
  return Field(value, 10, 10);
}
// Word 2 and slots 6-12: bits 20-29, 10-19, 0-9.
constexpr std::uint32_t PackTriple10(std::uint32_t high, std::uint32_t middle, std::uint32_t low) {
  return Field(high, 10, 20) | Field(middle, 10, 10) | Field(low, 10, 0);
}

}  // namespace Appearance

}  // namespace Application::Main::Element
