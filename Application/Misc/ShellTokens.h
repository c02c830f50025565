#pragma once

// The tokens of a slash-command line: runs of characters between the
// delimiters '"' and ' '. A token that follows a delimiter runs to the next
// occurrence of that same delimiter, so words inside a pair of quotes make
// one token; a token at the very start ends at the first delimiter of either
// kind.

#include <string_view>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Application::Misc {

// No byte of the line is above 0x7F: each byte is a character.
bool IsAsciiLine(const Yorb::Misc::Utf8String& line);

void SplitShellLine(const Yorb::Misc::Utf8String& line, std::vector<Yorb::Misc::Utf8String>& tokens);
// The same as views into the line's buffer, valid while the line is
// unchanged: a parse makes strings only of the tokens it hands on. True
// for an ASCII line (IsAsciiLine), which the walk finds out anyway.
bool SplitShellLine(const Yorb::Misc::Utf8String& line, std::vector<std::string_view>& tokens);

}  // namespace Application::Misc
