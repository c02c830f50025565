#pragma once

// XML escaping of the texts and attribute values the markup writer writes,
// and the name rule of its tags and attribute names.
//
// Both escapes write "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;" for the
// five markup characters and a character reference for DEL and the C1
// controls (U+007F to U+009F). A tab, line feed or carriage return becomes a
// reference in an attribute value (a parser would turn it into a blank) and
// a carriage return in a text (a parser would drop it before a line feed).
// What XML cannot carry at all, the other C0 controls (NUL included),
// U+FFFE, U+FFFF and bytes that are no UTF-8, becomes U+FFFD, so the output
// is always well-formed UTF-8.

#include <string>
#include <string_view>

namespace Tools::UiMarkup {

std::string EscapeText(std::string_view text);
std::string EscapeAttributeValue(std::string_view value);
void AppendEscapedText(std::string_view text, std::string& out);
void AppendEscapedAttributeValue(std::string_view value, std::string& out);

// An XML name the writer accepts for a tag or an attribute: ASCII letters,
// digits, "_", "-", "." and ":", not starting with a digit, "-" or ".", and
// with at most one ":" that neither starts nor ends it.
bool IsMarkupName(std::string_view name);

}  // namespace Tools::UiMarkup
