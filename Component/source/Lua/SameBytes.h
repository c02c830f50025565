#pragma once

#include <cstdint>
#include <cstring>

namespace Component::Lua::GameEngine {

// Whether two byte runs of the same length are equal. The engine compares
// member and function names, which are short: eight to sixteen bytes
// compare as two (overlapping) words, without a call.
inline bool SameBytes(const char* a, const char* b, std::uint32_t bytes) {
  constexpr std::uint32_t kWord = sizeof(std::uint64_t);
  if (bytes < kWord || bytes > 2 * kWord) return std::memcmp(a, b, bytes) == 0;
  const auto word = [](const char* at) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  return word(a) == word(b) && word(a + bytes - kWord) == word(b + bytes - kWord);
}

}  // namespace Component::Lua::GameEngine
