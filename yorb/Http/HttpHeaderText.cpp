#include "yorb/Http/HttpHeaderText.h"

#include <cstddef>
#include <string_view>

#include "platform/Kernel/TextConversion.h"

namespace Yorb::Http {

std::string HeaderTextToUtf8(const char16_t* text) {
  if (text == nullptr) return {};
  constexpr char16_t kFirstNonAscii = 0x80;
  std::size_t length = 0;
  bool ascii = true;
  for (; text[length] != u'\0'; ++length) ascii = ascii && text[length] < kFirstNonAscii;
  if (!ascii) return Platform::Utf16ToUtf8(std::u16string_view(text, length));
  std::string narrowed(length, '\0');
  for (std::size_t i = 0; i < length; ++i) narrowed[i] = static_cast<char>(text[i]);
  return narrowed;
}

}  // namespace Yorb::Http
