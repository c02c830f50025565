#pragma once

// The text side of the message log's view: choosing a format by entry kind,
// filling the name and text in, matching signal tokens and reading the
// category list. Names and texts are other players' chat: they are only
// ever copied, never read as formats.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Application::Main::ToviInterface {

// Longest formatted line (in bytes, the line feed not counted) of an entry
// with a name.
inline constexpr std::size_t kLogLineLimit = 2047;
// Most numbers a category list keeps.
inline constexpr std::size_t kLogCategoryLimit = 128;

// Field `kind` of a ","-separated list; field 0 when the list has fewer
// fields or the chosen one is empty. The last field runs to the end.
std::string_view ChooseLogField(std::string_view list, std::int32_t kind);

// One log entry as a display line, line feed included. With a name: the
// format is "%s:%s", or the field of `formatWithName` chosen by kind; its
// first two "%s" take the name and the text, every "{NAME}" the name and
// every "{TEXT}" the text, all other characters stay as they are; the line
// is cut at kLogLineLimit bytes (at a character boundary). Without a name:
// "{TEXT}", or the field of `formatWithoutName`; only "{TEXT}" is filled.
// Inserted names and texts are not searched again, and line breaks or
// end-of-text characters in the result become spaces, so that one entry
// stays one line.
std::string FormatLogEntry(std::string_view name, std::string_view text, std::int32_t kind,
                           std::string_view formatWithName, std::string_view formatWithoutName);

// Position (from 0, empty tokens counted but never matching) of the first
// ","-separated token of `tokens` found anywhere in `line`; -1 for none.
std::int32_t MatchLogSignal(std::string_view tokens, std::string_view line);

// Up to kLogCategoryLimit numbers separated by "," (by blanks once the rest
// holds no ","), each read with automatic base ("0x" hexadecimal, a leading
// 0 octal, else decimal); a position that holds no number reads 0.
std::vector<std::int32_t> ParseLogCategories(std::string_view text);
// The list as decimal numbers joined by ",".
std::string FormatLogCategories(const std::vector<std::int32_t>& categories);

}  // namespace Application::Main::ToviInterface
