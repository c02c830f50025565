#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {

// Replaces character references ("&amp;", "&#65;", "&#x41;") in UTF-8 text.
// A reference that gives 0 ends the text there; an unknown name or an
// ampersand without a following ";" stays as written.
std::string DecodeReferences(const char* bytes, std::uint32_t length);
// The same, appended to `out` (whose storage a caller may reuse).
void AppendDecodedReferences(const char* bytes, std::uint32_t length, std::string& out);
// The same, written over the text itself (a reference is never shorter than
// what it stands for); answers the new length.
std::uint32_t DecodeReferencesInPlace(char* bytes, std::uint32_t length);

// "#AARRGGBB" or "#RRGGBB" (the "#" optional); alpha is 255 with six digits
// or fewer.
void ParseColour(const Yorb::Misc::Utf8String& text, std::uint8_t& alpha, std::uint8_t& red,
                 std::uint8_t& green, std::uint8_t& blue);

// Cuts at every separator code point; empty pieces are kept and the piece
// after the last separator is always added.
std::vector<Yorb::Misc::Utf8String> SplitAt(const Yorb::Misc::Utf8String& text, std::uint32_t separator);

}  // namespace Component::Xml
