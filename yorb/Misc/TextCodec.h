#pragma once

#include <cstddef>
#include <string>

namespace Yorb::Misc {

// Conversions with the system code page (UTF-8 on this platform) through the
// platform's text conversion, as the string's ANSI operations use them: the
// lenient forms turn each undecodable sequence into U+FFFD, the strict form
// rejects the whole text.
namespace TextCodec {

std::u16string SystemToUtf16(const char* text, std::size_t length);
bool SystemToUtf16Strict(const char* text, std::size_t length, std::u16string& out);
bool Utf16ToSystem(const std::u16string& text, std::string& out);

}  // namespace TextCodec

}  // namespace Yorb::Misc
