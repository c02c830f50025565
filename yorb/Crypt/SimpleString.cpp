#include "yorb/Crypt/SimpleString.h"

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
  for (std::uint32_t i = 1; i < length; ++i) out[i - 1] = static_cast<std::uint8_t>(in[i] ^ settings_.key);
  return total;
}

}  // namespace Yorb::Crypt
