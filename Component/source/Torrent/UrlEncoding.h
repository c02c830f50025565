#pragma once

#include <cstddef>
#include <string>

#include "yorb/Misc/Utf8String.h"

namespace Component::Torrent {

// Percent-encoding for tracker URLs: "-._~", digits and ASCII letters stay,
// every other byte becomes "%" and two upper-case hexadecimal digits.
bool UrlEncode(const void* bytes, std::size_t count, std::string& text);
bool UrlEncode(const void* bytes, std::size_t count, Yorb::Misc::Utf8String& text);
// "%" with two hexadecimal digits (either case) becomes that byte, anything
// else is copied ("+" too). A "%" without two digits fails with no output.
bool UrlDecode(const char* text, std::string& bytes);
// The bytes up to the first NUL.
bool UrlDecode(const char* text, Yorb::Misc::Utf8String& bytes);

// The reason phrase of an HTTP status code, null for a code not known.
const char* GetStatusReasonPhrase(int statusCode);

}  // namespace Component::Torrent
