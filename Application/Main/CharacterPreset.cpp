#include "Application/Main/CharacterPreset.h"

namespace Application::Main {

namespace {

// Rows: r0; r1 r2 r3; r4 r5; r6 r7 r8; r9; gear 1 to 6 as (a, b, c).
constexpr CharacterPreset kPresets[CharacterPreset::kCount] = {
    {{9, 58, 78, 66, 3, 9, 2, 0, 3, 13, 1, 0, 0, 1, 0, 2, 16, 1, 5, 1, 0, 0, 8, 1, 5, 180, 0, 0}},
    {{2, 2, 26, 10, 1, 9, 9, 0, 0, 3, 1, 0, 5, 10, 0, 5, 1, 0, 10, 10, 1, 5, 9, 0, 9, 122, 0, 0}},
    {{3, 7, 31, 16, 3, 0, 2, 0, 0, 9, 1, 0, 0, 33, 0, 4, 9, 0, 23, 5, 1, 5, 25, 0, 3, 14, 0, 0}},
    {{4, 63, 79, 60, 7, 0, 7, 0, 1, 11, 1, 0, 0, 32, 0, 2, 15, 0, 4, 25, 1, 0, 2, 1, 6, 1, 0, 0}},
    {{5, 2, 24, 13, 1, 0, 1, 0, 0, 5, 6, 6, 0, 6, 2, 6, 6, 2, 4, 1, 0, 0, 6, 6, 2, 161, 0, 0}},
    {{6, 54, 67, 63, 4, 0, 2, 0, 0, 7, 1, 0, 0, 7, 4, 1, 4, 0, 4, 1, 0, 0, 6, 1, 2, 4, 0, 0}},
    {{7, 54, 52, 56, 6, 22, 6, 0, 3, 17, 1, 0, 0, 15, 4, 1, 8, 0, 0, 25, 0, 4, 15, 0, 1, 14, 0, 0}},
    {{8, 2, 24, 4, 1, 0, 4, 0, 0, 15, 1, 0, 0, 31, 4, 4, 1, 0, 4, 25, 4, 2, 6, 9, 2, 9, 0, 0}},
};

constexpr std::uint32_t Field(std::int32_t value, std::uint32_t bits, std::uint32_t shift) {
  return (static_cast<std::uint32_t>(value) & ((1u << bits) - 1u)) << shift;
}

}  // namespace

const CharacterPreset& CharacterPreset::Get(std::uint32_t index) {
  return kPresets[index % kCount];
}

PresetWords PackPreset(const CharacterPreset& preset) {
  const std::int32_t* r = preset.r;
  PresetWords words{};
  words.word0 = static_cast<std::uint32_t>(r[0]);
  words.word2 = Field(r[1], 10, 0) | Field(r[2], 10, 10) | Field(r[3], 10, 20);
  words.word3 = Field(r[5], 8, 0) | Field(r[4], 6, 8);
  words.word4 = Field(r[7], 5, 0) | Field(r[8], 5, 5) | Field(r[6], 10, 10);
  words.word5 = static_cast<std::uint32_t>(r[9]);
  for (int k = 0; k < CharacterPreset::kGearCount; ++k) {
    const std::int32_t a = r[10 + 3 * k];
    const std::int32_t b = r[11 + 3 * k];
    const std::int32_t c = r[12 + 3 * k];
    words.gear[k] = Field(b, 5, 0) | Field(c, 5, 5) | Field(a, 10, 10);
  }
  return words;
}

}  // namespace Application::Main
