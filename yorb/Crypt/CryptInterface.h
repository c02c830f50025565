#pragma once

#include <cstdint>

namespace Yorb::Crypt {

// Common interface of the byte-block codecs that hide texts in data files
// from casual reading. Both operations take (source, source length,
// destination or null, destination capacity) and answer a length, -1 (no
// source, or the source is not in the state the operation expects) or -2
// (the destination is too small). With a null destination they answer the
// length they would write and write nothing.
class CryptInterface {
 public:
  static constexpr std::int32_t kBadSource = -1;
  static constexpr std::int32_t kNoRoom = -2;

  virtual ~CryptInterface() = default;
  virtual std::int32_t Encode(const void* source, std::uint32_t length, void* destination,
                              std::uint32_t capacity) const = 0;
  virtual std::int32_t Decode(const void* source, std::uint32_t length, void* destination,
                              std::uint32_t capacity) const = 0;
};

}  // namespace Yorb::Crypt
