#pragma once

// The value texts of style and skin files: integers and numbers from their
// leading sign and digits, comma-separated lists and hexadecimal colours.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Tovi::Utility {

// The leading sign and decimal digits (after blanks) as an integer, held at
// the 32-bit limits; 0 when there are none.
std::int32_t ReadStyleInteger(std::string_view text);
// The leading decimal floating-point number (after blanks); 0 when there is
// none.
float ReadStyleNumber(std::string_view text);
// Comma-separated lists read in one pass: each part as ReadStyleInteger or
// ReadStyleNumber reads it, into at most `values.size()` entries (the others
// are left alone); answers the number of parts the text has.
std::size_t ReadStyleIntegers(std::string_view text, std::span<std::int32_t> values);
std::size_t ReadStyleNumbers(std::string_view text, std::span<float> values);
// Splits at commas into `parts` (at most its size is written) and answers
// the number of parts the text has, so a caller can tell "exactly four".
std::size_t SplitAtCommas(std::string_view text, std::span<std::string_view> parts);
// A leading '#' skipped, every further character a hexadecimal digit
// shifted into a 32-bit value (a character that is no digit counts as 0);
// answers the value and the number of characters read.
std::uint32_t ReadHexDigits(std::string_view text, std::size_t& count);
// Red, green, blue and alpha as the bytes of a value, red lowest.
constexpr std::uint32_t PackColourBytes(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                        std::uint32_t alpha) {
  return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16) | ((alpha & 0xFFu) << 24);
}

}  // namespace Tovi::Utility
