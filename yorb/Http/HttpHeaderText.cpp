#include "yorb/Http/HttpHeaderText.h"

#include <cstddef>
#include <string_view>

#include "platform/Kernel/TextConversion.h"

namespace Yorb::Http {

std::string HeaderTextToUtf8(const char16_t* text) {
  if (text == nullptr) return {};
  constexpr char16_t kFirstNonAscii = 0x80;
  const std::u16string_view view(text);
  // Narrowed in one pass without a test per unit (which the compiler can
  // widen to many units a step); the units seen tell after it whether any
  // was not ASCII.
  std::string narrowed(view.size(), '\0');
  char* out = narrowed.data();
  char16_t seen = 0;
  for (std::size_t i = 0; i < view.size(); ++i) {
    seen = static_cast<char16_t>(seen | view[i]);
    out[i] = static_cast<char>(view[i]);
  }
  if (seen >= kFirstNonAscii) return Platform::Utf16ToUtf8(view);
  return narrowed;
}

}  // namespace Yorb::Http
