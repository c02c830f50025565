// A response's raw header block as a server sends it: the status line and
// the field block parsers.
//
// Checked: a parsed status line's length ends on its line end within the
// text; a parsed block's length ends just after its first empty line; every
// stored name is found again, whatever the case of its letters; a
// known-name lookup agrees with the plain lookup of that name; the header
// text's conversion to UTF-8 equals the full conversion, for the bytes
// widened as the transport hands them over and for the bytes taken as
// UTF-16 units.

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Kernel/TextConversion.h"
#include "yorb/Http/HttpHeader.h"
#include "yorb/Http/HttpHeaderText.h"
#include "yorb/Http/HttpStatusLine.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Yorb::Http;
  if (size > 70000) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);  // stops at the first NUL as C text
  const char* c = text.c_str();
  const std::size_t length = std::strlen(c);

  HttpStatusLine line;
  if (line.Parse(c)) {
    const auto end = static_cast<std::size_t>(line.GetLength());
    Check(end > 0 && end <= length);
    Check(end == length || c[end - 1] == '\n');
  }
  const char* lineEnd = std::strstr(c, "\r\n");
  const char* fields = lineEnd != nullptr ? lineEnd + 2 : c;
  HttpHeader header;
  if (header.Parse(fields)) {
    const char* blockEnd = std::strstr(fields, "\r\n\r\n");
    Check(blockEnd != nullptr && header.GetLength() == blockEnd - fields + 4);
  } else {
    Check(header.GetLength() == 0);
  }
  for (const auto& [name, value] : header.GetFields()) {
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string found;
    Check(header.Find(upper.c_str(), found) && found == value);
  }
  for (std::uint32_t index = 0; index < HttpHeader::kKnownCount; ++index) {
    std::string known;
    std::string plain;
    Check(header.FindKnown(index, known) == header.Find(HttpHeader::GetKnownName(index), plain));
    Check(known == plain);
  }
  header.AddLine(c);

  std::u16string widened(length, u'\0');
  for (std::size_t i = 0; i < length; ++i) widened[i] = static_cast<unsigned char>(c[i]);
  Check(HeaderTextToUtf8(widened.c_str()) == Platform::Utf16ToUtf8(widened));
  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
  const std::u16string_view untilZero(units.c_str());
  Check(HeaderTextToUtf8(units.c_str()) == Platform::Utf16ToUtf8(untilZero));
  return 0;
}
