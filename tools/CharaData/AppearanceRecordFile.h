#pragma once

// Writer of a character's appearance record (29 little-endian 32-bit words,
// 116 bytes) from its fields: the packed words of the body, the weapon and
// equipment slots, the accessories and the flags word. Tests and sample
// data hand it to the character actor as its appearance event.

#include <array>
#include <cstdint>
#include <vector>

namespace CharaDataFiles {

struct AppearanceDescription {
  std::uint32_t modelCode = 0;
  std::uint32_t word1 = 0;
  // Word 2: three 10-bit values.
  std::array<std::uint32_t, 3> body{};
  // Word 3: 15, 6 and 8 bits.
  std::array<std::uint32_t, 3> face{};
  // Word 4: two 10-bit values.
  std::array<std::uint32_t, 2> hair{};
  std::uint32_t voice = 0;
  // Words 6-12: three 10-bit fields each (model, variant, colour).
  std::array<std::array<std::uint32_t, 3>, 7> weapons{};
  // Words 13-18: two 10-bit fields each.
  std::array<std::array<std::uint32_t, 2>, 6> equipment{};
  // Words 19-27: one 10-bit field each (at bit 10).
  std::array<std::uint32_t, 9> accessories{};
  std::uint32_t flags = 0;
};

inline constexpr std::size_t kAppearanceRecordSize = 116;

std::vector<std::uint8_t> WriteAppearanceRecord(const AppearanceDescription& description);

}  // namespace CharaDataFiles
