#pragma once

#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::Misc {

// Splits at every occurrence of a separator text (whole text, not a set of
// characters), left to right without overlaps, and appends the pieces to
// `pieces`: n separators give n + 1 pieces, empty pieces included. An empty
// text gives no piece; an empty separator gives the whole text as one piece.
// Answers the number of pieces appended.
int SplitAtSeparator(const Utf8String& text, const Utf8String& separator, std::vector<Utf8String>& pieces);
std::vector<Utf8String> SplitAtSeparator(const Utf8String& text, const Utf8String& separator);

}  // namespace Yorb::Misc
