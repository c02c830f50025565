#pragma once

// Bonus points travel as sixteen 14-bit values packed low bit first into
// seven 32-bit words (224 bits exactly).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Application::Lua::Script::Client::CharaValues {

inline constexpr std::size_t kBonusPointBits = 14;
inline constexpr std::size_t kBonusPointValues = 16;
inline constexpr std::size_t kBonusPointWords = 7;

// Only whole words come out: 16 values give 7 words, 15 give 6.
std::vector<std::int32_t> EncodeBonusPoints(std::span<const std::int64_t> values);
// Missing words count as 0; words beyond seven are not read.
std::array<std::int32_t, kBonusPointValues> DecodeBonusPoints(std::span<const std::int64_t> words);
// Bit (bit - 1) of the word, the shift taken modulo 32.
bool ContainsDamageAttribute(std::int64_t word, std::int64_t bit);

}  // namespace Application::Lua::Script::Client::CharaValues
