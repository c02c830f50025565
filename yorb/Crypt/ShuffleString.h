#pragma once

#include "yorb/Crypt/CodecSettings.h"
#include "yorb/Crypt/CryptInterface.h"

namespace Yorb::Crypt {

// The shuffle text scrambler: 16-bit little-endian words of the text are
// combined with two key words derived from the length, bytes are exchanged
// between the front and the back, and the marker 0xF1 is appended (n + 1
// bytes in all). Source and destination may be the same buffer.
class ShuffleString : public CryptInterface {
 public:
  static constexpr std::uint8_t kMarker = 0xF1;

  explicit ShuffleString(const ShuffleStringSettings& settings = {}) : settings_(settings) {}

  // -1 for a null text or one whose last byte is already the marker; -2 when
  // the capacity is below n + 1; n + 1.
  std::int32_t Encode(const void* text, std::uint32_t length, void* destination,
                      std::uint32_t capacity) const override;
  // -1 for a null source or one whose last byte is not the marker (the data
  // is then left untouched); -2 when the capacity is below n; n = length - 1.
  std::int32_t Decode(const void* scrambled, std::uint32_t length, void* destination,
                      std::uint32_t capacity) const override;

  // The two key words for a text of n bytes.
  void KeyWords(std::uint32_t n, std::uint16_t& first, std::uint16_t& second) const;
  const ShuffleStringSettings& GetSettings() const { return settings_; }

 private:
  ShuffleStringSettings settings_;
};

}  // namespace Yorb::Crypt
