#include "Application/Main/Bootup/ScreenSupport.h"

#include <cstring>

namespace Application::Main::Bootup {

Yorb::Misc::Utf8String FixedText(const std::uint8_t* bytes, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(bytes);
  return Yorb::Misc::Utf8String(text, static_cast<int>(strnlen(text, size)));
}

std::size_t Utf8PrefixLength(const char* text, std::size_t length, std::size_t maxBytes) {
  if (length <= maxBytes) return length;
  // Step back over continuation bytes (10xxxxxx) to the start of the
  // character the cut would split; a character has at most three, so text
  // that is not UTF-8 is cut within three bytes of the limit.
  constexpr std::size_t kMaxContinuation = 3;
  std::size_t cut = maxBytes;
  while (cut > 0 && maxBytes - cut < kMaxContinuation &&
         (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
    --cut;
  return (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u ? maxBytes : cut;
}

}  // namespace Application::Main::Bootup
