#pragma once

#include <string>

namespace Yorb::Http {

// The raw header block as the transport hands it over (UTF-16 text, up to
// its first zero unit) in UTF-8. A block of ASCII only, which is what
// servers send, is narrowed unit by unit; any other goes through the full
// conversion, so the result is the same either way.
std::string HeaderTextToUtf8(const char16_t* text);

}  // namespace Yorb::Http
