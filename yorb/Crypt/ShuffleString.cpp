#include "yorb/Crypt/ShuffleString.h"

#include <cstring>

namespace Yorb::Crypt {

namespace {

// Words at offsets 0, 4, 8, ... take the first key word, those at 2, 6, 10,
// ... the second. An odd last byte is not part of the pattern.
void ApplyWordPattern(std::uint8_t* bytes, std::uint32_t n, std::uint16_t first, std::uint16_t second) {
  for (std::uint32_t offset = 0; offset + 1 < n; offset += 2) {
    const std::uint16_t key = (offset % 4 == 0) ? first : second;
    bytes[offset] ^= static_cast<std::uint8_t>(key);
    bytes[offset + 1] ^= static_cast<std::uint8_t>(key >> 8);
  }
}

// Byte 0 trades places with the last byte, byte 2 with the third from last,
// and so on; its own inverse.
void Exchange(std::uint8_t* bytes, std::uint32_t n) {
  if (n < 2) return;
  std::uint32_t front = 0;
  std::uint32_t back = n - 1;
  while (front < back) {
    const std::uint8_t held = bytes[front];
    bytes[front] = bytes[back];
    bytes[back] = held;
    front += 2;
    if (back < 2) break;
    back -= 2;
  }
}

}  // namespace

void ShuffleString::KeyWords(std::uint32_t n, std::uint16_t& first, std::uint16_t& second) const {
  first = static_cast<std::uint16_t>(n * settings_.multiplier);
  const std::uint32_t raised = static_cast<std::uint32_t>(first) + settings_.increment;
  second = static_cast<std::uint16_t>(~(raised >> (first & settings_.shiftMask)));
}

std::int32_t ShuffleString::Encode(const void* text, std::uint32_t n, void* destination,
                                   std::uint32_t capacity) const {
  const auto* in = static_cast<const std::uint8_t*>(text);
  if (in == nullptr || (n != 0 && in[n - 1] == kMarker)) return kBadSource;
  if (destination == nullptr) return static_cast<std::int32_t>(n + 1);
  if (capacity < n + 1) return kNoRoom;
  auto* out = static_cast<std::uint8_t*>(destination);
  std::uint16_t first;
  std::uint16_t second;
  KeyWords(n, first, second);
  if (out != in) std::memmove(out, in, n);
  ApplyWordPattern(out, n, first, second);
  // The odd last byte is combined with the low byte of the second key word.
  if (n % 2 == 1) out[n - 1] ^= static_cast<std::uint8_t>(second);
  out[n] = kMarker;
  Exchange(out, n);
  return static_cast<std::int32_t>(n + 1);
}

std::int32_t ShuffleString::Decode(const void* scrambled, std::uint32_t length, void* destination,
                                   std::uint32_t capacity) const {
  const auto* in = static_cast<const std::uint8_t*>(scrambled);
  if (in == nullptr || length == 0 || in[length - 1] != kMarker) return kBadSource;
  const std::uint32_t n = length - 1;
  if (destination == nullptr) return static_cast<std::int32_t>(n);
  if (capacity < n) return kNoRoom;
  auto* out = static_cast<std::uint8_t*>(destination);
  if (out != in) std::memmove(out, in, n);
  Exchange(out, n);
  std::uint16_t first;
  std::uint16_t second;
  KeyWords(n, first, second);
  ApplyWordPattern(out, n, first, second);
  // Undo exactly what encoding did to an odd last byte, so that every length
  // round-trips.
  if (n % 2 == 1) out[n - 1] ^= static_cast<std::uint8_t>(second);
  return static_cast<std::int32_t>(n);
}

}  // namespace Yorb::Crypt
