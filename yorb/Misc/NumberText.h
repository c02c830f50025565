#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::Misc {

// Kinds of FormatNumber.
enum NumberFormatKind : int {
  kNumberPlain = 0,
  kNumberThousands = 1,    // 1,234,567
  kNumberBinaryUnits = 2,  // 1.5K
  kNumberTwoDigits = 3,    // value % 100 as two digits
  kNumberClock = 4,        // 1:02:05
  kNumberFixedPoint = 5,   // value / base, separator, value % base
};

// A base that is not a multiple of 10 gives "0x%08X" whatever the kind.
Utf8String FormatNumber(std::int32_t value, int base, int kind, const Utf8String& separator);
// Reads the run of digits at the end of the text (base 0: "0x" hexadecimal,
// "0b" binary, a leading "0" octal, else decimal); a "-" directly before the
// digits negates. "abc7" gives 7, "5 " gives 0.
std::int32_t StringToInt(const Utf8String& text, int base = 0);
// True for decimal digits, or for hexadecimal-looking text that starts with
// "0x"/"0b"; `mixedResult` answers for text with other characters after a
// recognised tail.
bool IsNumericText(const Utf8String& text, bool mixedResult);
// IsNumericText with other characters rejected ("-5" is not a number).
bool IsNumberString(const Utf8String& text, int base = 0);

// Rows of 16 bytes: "00112233 44556677-8899AABB CCDDEEFF | text\n".
Utf8String HexDump(const void* bytes, std::uint32_t length);
Utf8String HexDump(const Utf8String& bytes);
// "0x00,0x01,..." with a space after every 8th and a line break after every
// 16th byte, and a final line break.
Utf8String ByteArrayText(const void* bytes, std::uint32_t length);
Utf8String ByteArrayText(const Utf8String& bytes);

// RFC 4648 base64url with "=" padding.
std::string Base64UrlEncode(const void* bytes, std::uint32_t length);
std::string Base64UrlEncode(const std::vector<std::uint8_t>& bytes);
std::string Base64UrlEncode(const std::string& bytes);
std::string Base64UrlEncode(const Utf8String& bytes);
// Characters of the padded text of `length` bytes.
constexpr std::uint32_t Base64UrlEncodedLength(std::uint32_t length) {
  return (length + 2) / 3 * 4;
}
// Writes the padded text (Base64UrlEncodedLength characters, no NUL) to out.
void Base64UrlEncodeTo(const void* bytes, std::uint32_t length, char* out);
// Decoding accepts both alphabets ("-"/"+" 62, "_"/"/" 63) and stops at the
// given length, a "=" or the first other character.
std::string Base64Decode(const char* text, std::uint32_t length);
std::string Base64Decode(const std::string& text);
std::string Base64Decode(const Utf8String& text);
std::string Base64Decode(const std::vector<char>& text);
std::vector<std::uint8_t> Base64DecodeBytes(const char* text, std::uint32_t length);
std::vector<std::uint8_t> Base64DecodeBytes(const std::string& text);
std::vector<std::uint8_t> Base64DecodeBytes(const Utf8String& text);
std::vector<std::uint8_t> Base64DecodeBytes(const std::vector<char>& text);
inline std::vector<std::uint8_t> Base64UrlDecode(const Utf8String& text) {
  return Base64DecodeBytes(text);
}
bool IsBase64Char(char c);

}  // namespace Yorb::Misc
