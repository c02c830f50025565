#pragma once

// The eight characters the launcher offers: 28 values each, written into the
// appearance block of the benchmark's character element.

#include <cstdint>

namespace Application::Main {

struct CharacterPreset {
  static constexpr std::uint32_t kCount = 8;
  static constexpr std::uint32_t kValues = 28;
  // The launcher's choice that draws a preset at random.
  static constexpr std::uint32_t kRandom = 8;
  // Appearance words the presets write, and the flags word.
  static constexpr int kGearCount = 6;
  static constexpr int kFirstGearWord = 13;
  static constexpr int kFlagsWord = 28;

  std::int32_t r[kValues];

  static const CharacterPreset& Get(std::uint32_t index);
};

// The appearance words a preset sets: word 0, 2, 3, 4, 5 and 13 to 18, each
// field masked to its width.
struct PresetWords {
  std::uint32_t word0, word2, word3, word4, word5;
  std::uint32_t gear[CharacterPreset::kGearCount];
};
PresetWords PackPreset(const CharacterPreset& preset);

}  // namespace Application::Main
