#pragma once

#include "yorb/Crypt/CodecSettings.h"
#include "yorb/Crypt/CryptInterface.h"

namespace Yorb::Crypt {

// The one-byte text scrambler: the marker 0xFF followed by the text's bytes,
// each combined with the key byte (n + 1 bytes in all).
class SimpleString : public CryptInterface {
 public:
  static constexpr std::uint8_t kMarker = 0xFF;

  explicit SimpleString(const SimpleStringSettings& settings = {}) : settings_(settings) {}

  // -1 for a null text or one that already starts with the marker; n + 1.
  std::int32_t Encode(const void* text, std::uint32_t length, void* destination,
                      std::uint32_t capacity) const override;
  // -1 for a null source or one without the leading marker; length - 1. No
  // terminator is written; source and destination may be the same buffer.
  std::int32_t Decode(const void* encoded, std::uint32_t length, void* destination,
                      std::uint32_t capacity) const override;

  const SimpleStringSettings& GetSettings() const { return settings_; }

 private:
  SimpleStringSettings settings_;
};

}  // namespace Yorb::Crypt
