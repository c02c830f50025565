#pragma once

#include <cstdint>
#include <cstring>

namespace Component::Lua::GameEngine {

// The longest and shortest runs SameWordBytes compares.
inline constexpr std::uint32_t kSameWordBytesMin = 4;
inline constexpr std::uint32_t kSameWordBytesMax = 32;

// Whether two runs of 4 to 32 bytes are equal: whole (overlapping) words
// read inside the runs, their differences gathered before one test.
inline bool SameWordBytes(const char* a, const char* b, std::uint32_t bytes) {
  constexpr std::uint32_t kHalf = sizeof(std::uint32_t);
  constexpr std::uint32_t kWord = sizeof(std::uint64_t);
  const auto half = [](const char* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  const auto word = [](const char* at) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  if (bytes < kWord) return ((half(a) ^ half(b)) | (half(a + bytes - kHalf) ^ half(b + bytes - kHalf))) == 0;
  std::uint64_t differ = (word(a) ^ word(b)) | (word(a + bytes - kWord) ^ word(b + bytes - kWord));
  if (bytes > 2 * kWord) {
    differ |=
        (word(a + kWord) ^ word(b + kWord)) | (word(a + bytes - 2 * kWord) ^ word(b + bytes - 2 * kWord));
  }
  return differ == 0;
}

// Whether two byte runs of the same length are equal. The engine compares
// member and function names, which are short: those compare without a call.
inline bool SameBytes(const char* a, const char* b, std::uint32_t bytes) {
  if (bytes < kSameWordBytesMin) {
    // One to three bytes: the first, middle and last byte are all of them.
    if (bytes == 0) return true;
    const std::uint32_t middle = bytes / 2;
    const std::uint32_t last = bytes - 1;
    return ((a[0] ^ b[0]) | (a[middle] ^ b[middle]) | (a[last] ^ b[last])) == 0;
  }
  if (bytes > kSameWordBytesMax) return std::memcmp(a, b, bytes) == 0;
  return SameWordBytes(a, b, bytes);
}

}  // namespace Component::Lua::GameEngine
