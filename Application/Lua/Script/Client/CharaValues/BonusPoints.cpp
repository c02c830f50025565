#include "Application/Lua/Script/Client/CharaValues/BonusPoints.h"

namespace Application::Lua::Script::Client::CharaValues {

namespace {
constexpr std::size_t kWordBits = 32;
}  // namespace

std::vector<std::int32_t> EncodeBonusPoints(std::span<const std::int64_t> values) {
  std::vector<std::int32_t> words;
  words.reserve(values.size() * kBonusPointBits / kWordBits);
  std::uint32_t accumulator = 0;
  std::size_t position = 0;
  for (const std::int64_t value : values) {
    const auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t j = 0; j < kBonusPointBits; ++j) {
      accumulator |= static_cast<std::uint32_t>((bits >> j) & 1u) << position;
      if (++position == kWordBits) {
        words.push_back(static_cast<std::int32_t>(accumulator));
        accumulator = 0;
        position = 0;
      }
    }
  }
  return words;
}

std::array<std::int32_t, kBonusPointValues> DecodeBonusPoints(std::span<const std::int64_t> words) {
  std::array<std::int32_t, kBonusPointValues> values{};
  std::uint32_t accumulator = 0;
  std::size_t position = 0;
  std::size_t next = 0;
  for (std::size_t w = 0; w < kBonusPointWords; ++w) {
    const auto word = w < words.size() ? static_cast<std::uint32_t>(words[w]) : 0u;
    for (std::size_t j = 0; j < kWordBits; ++j) {
      accumulator |= ((word >> j) & 1u) << position;
      if (++position == kBonusPointBits) {
        values[next++] = static_cast<std::int32_t>(accumulator);
        accumulator = 0;
        position = 0;
      }
    }
  }
  return values;
}

bool ContainsDamageAttribute(std::int64_t word, std::int64_t bit) {
  const auto shift = static_cast<std::uint32_t>(bit - 1) % kWordBits;
  return ((static_cast<std::uint32_t>(word) >> shift) & 1u) != 0;
}

}  // namespace Application::Lua::Script::Client::CharaValues
