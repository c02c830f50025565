#include "yorb/Crypt/SimpleString.h"

#include <cstring>

namespace Yorb::Crypt {

std::int32_t SimpleString::Encode(const void* text, std::uint32_t length, void* destination,
                                  std::uint32_t capacity) const {
  const auto* in = static_cast<const std::uint8_t*>(text);
  if (in == nullptr || (length != 0 && in[0] == kMarker)) return kBadSource;
  const auto total = static_cast<std::int32_t>(length + 1);
  if (destination == nullptr) return total;
  auto* out = static_cast<std::uint8_t*>(destination);
  // Every output position, the marker's included, must lie below the capacity.
  if (length >= capacity) return kNoRoom;
  // Back to front, so that an output over its own input stays intact.
  for (std::uint32_t i = length; i-- > 0;) out[i + 1] = static_cast<std::uint8_t>(in[i] ^ settings_.key);
  out[0] = kMarker;
  return total;
}

std::int32_t SimpleString::Decode(const void* encoded, std::uint32_t length, void* destination,
                                  std::uint32_t capacity) const {
  const auto* in = static_cast<const std::uint8_t*>(encoded);
  if (in == nullptr || length == 0 || in[0] != kMarker) return kBadSource;
  const auto total = static_cast<std::int32_t>(length - 1);
  if (destination == nullptr) return total;
  if (length - 1 > capacity) return kNoRoom;
  auto* out = static_cast<std::uint8_t*>(destination);
  // Eight bytes at a time, four words a step: a byte loop costs about a
  // cycle a byte, where this runs near the speed of a copy.
  const std::uint8_t key = settings_.key;
  const std::uint64_t wideKey = 0x0101010101010101ull * key;
  const std::uint8_t* from = in + 1;
  const std::uint32_t count = length - 1;
  constexpr std::uint32_t kStep = 4 * sizeof(std::uint64_t);
  std::uint32_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    std::uint64_t words[4];
    std::memcpy(words, from + i, kStep);
    for (std::uint64_t& word : words) word ^= wideKey;
    std::memcpy(out + i, words, kStep);
  }
  for (; i < count; ++i) out[i] = static_cast<std::uint8_t>(from[i] ^ key);
  return total;
}

}  // namespace Yorb::Crypt
