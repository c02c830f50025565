#include "Component/source/Xml/XmlText.h"

#include <cstring>
#include <string_view>

namespace Component::Xml {

namespace {

constexpr std::uint32_t kLargestCodePoint = 0x10FFFF;
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

constexpr std::uint32_t kLargestOneByteCodePoint = 0x7F;

// The code point of "quot", "apos", "amp", "lt" or "gt"; 0 for any other
// name. Told apart by length first: no string comparisons.
std::uint32_t NamedReference(const char* name, std::uint32_t length) {
  switch (length) {
    case 2:
      if (name[1] != 't') return 0;
      return name[0] == 'l' ? '<' : name[0] == 'g' ? '>' : 0;
    case 3:
      return name[0] == 'a' && name[1] == 'm' && name[2] == 'p' ? '&' : 0;
    case 4:
      if (name[0] == 'q' && name[1] == 'u' && name[2] == 'o' && name[3] == 't') return '"';
      if (name[0] == 'a' && name[1] == 'p' && name[2] == 'o' && name[3] == 's') return '\'';
      return 0;
    default:
      return 0;
  }
}

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// The code point of "#..." digits; 0 when a character is not a digit of the
// base.
std::uint32_t NumericReference(const char* digits, std::uint32_t length, int base) {
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    int digit = DigitValue(digits[i], base);
    if (digit < 0) return 0;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    if (value > kLargestCodePoint) value = kLargestCodePoint + 1;
  }
  return value;
}

// The UTF-8 bytes of a code point; one outside Unicode or a surrogate
// becomes U+FFFD.
std::size_t EncodeReplacing(std::uint32_t codePoint, char (&bytes)[4]) {
  if (codePoint <= kLargestOneByteCodePoint) {
    bytes[0] = static_cast<char>(codePoint);
    return 1;
  }
  if (codePoint > kLargestCodePoint || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    codePoint = kReplacementCharacter;
  }
  const int n = Yorb::Misc::Utf8String::EncodeCodePoint(codePoint, bytes);
  return static_cast<std::size_t>(n > 0 ? n : 0);
}

// Reads the reference whose "&" is at bytes[0]; `length` counts the bytes
// from there. Answers the bytes it spans (0: not a reference, the ampersand
// stays) and its code point (0 ends the text).
std::uint32_t ReadReference(const char* bytes, std::uint32_t length, std::uint32_t& codePoint) {
  // References are short: a loop finds the ";" sooner than a library call.
  std::uint32_t end = 1;
  while (end < length && bytes[end] != ';') ++end;
  if (end >= length) return 0;
  const char* name = bytes + 1;
  const std::uint32_t nameLength = end - 1;
  codePoint = 0;
  if (nameLength >= 2 && name[0] == '#' && name[1] == 'x') {
    codePoint = NumericReference(name + 2, nameLength - 2, 16);
  } else if (nameLength >= 1 && name[0] == '#') {
    codePoint = NumericReference(name + 1, nameLength - 1, 10);
  } else {
    codePoint = NamedReference(name, nameLength);
    if (codePoint == 0) return 0;
  }
  return nameLength + 2;
}

}  // namespace

std::string DecodeReferences(const char* bytes, std::uint32_t length) {
  std::string out;
  AppendDecodedReferences(bytes, length, out);
  return out;
}

void AppendDecodedReferences(const char* bytes, std::uint32_t length, std::string& out) {
  out.reserve(out.size() + length);
  std::uint32_t i = 0;
  while (i < length) {
    if (bytes[i] != '&') {
      // Copy the run up to the next reference at once.
      const void* next = std::memchr(bytes + i, '&', length - i);
      const std::uint32_t stop =
          next != nullptr ? static_cast<std::uint32_t>(static_cast<const char*>(next) - bytes) : length;
      out.append(bytes + i, stop - i);
      i = stop;
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::uint32_t span = ReadReference(bytes + i, length - i, codePoint);
    if (span == 0) {
      out.push_back(bytes[i++]);
      continue;
    }
    if (codePoint == 0) break;
    char encoded[4];
    out.append(encoded, EncodeReplacing(codePoint, encoded));
    i += span;
  }
}

std::uint32_t DecodeReferencesInPlace(char* bytes, std::uint32_t length) {
  std::uint32_t in = 0;
  std::uint32_t out = 0;
  while (in < length) {
    // Texts and values are short: moving byte by byte beats a search and a
    // move per run.
    const char c = bytes[in];
    if (c != '&') {
      bytes[out++] = c;
      ++in;
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::uint32_t span = ReadReference(bytes + in, length - in, codePoint);
    if (span == 0) {
      bytes[out++] = bytes[in++];
      continue;
    }
    if (codePoint == 0) break;
    // At most 4 bytes for a reference of at least as many ("&lt;" gives
    // one, "&#x10000;" four): the write stays behind the read.
    char encoded[4];
    const std::size_t n = EncodeReplacing(codePoint, encoded);
    std::memcpy(bytes + out, encoded, n);
    out += static_cast<std::uint32_t>(n);
    in += span;
  }
  return out;
}

void ParseColour(const Yorb::Misc::Utf8String& text, std::uint8_t& alpha, std::uint8_t& red,
                 std::uint8_t& green, std::uint8_t& blue) {
  const char* bytes = text.GetBuffer();
  std::uint32_t length = text.GetByteLength();
  std::uint32_t i = (length > 0 && bytes[0] == '#') ? 1 : 0;
  std::uint32_t value = 0;
  std::uint32_t digits = 0;
  for (; i < length; ++i, ++digits) {
    int digit = DigitValue(bytes[i], 16);
    value = (value << 4) | static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
  }
  alpha = digits > 6 ? static_cast<std::uint8_t>(value >> 24) : 0xFF;
  red = static_cast<std::uint8_t>(value >> 16);
  green = static_cast<std::uint8_t>(value >> 8);
  blue = static_cast<std::uint8_t>(value);
}

std::vector<Yorb::Misc::Utf8String> SplitAt(const Yorb::Misc::Utf8String& text, std::uint32_t separator) {
  std::u32string codePoints;
  text.ToUtf32String(codePoints);
  std::vector<Yorb::Misc::Utf8String> pieces;
  std::u32string piece;
  for (char32_t c : codePoints) {
    if (static_cast<std::uint32_t>(c) == separator) {
      pieces.emplace_back(piece);
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  pieces.emplace_back(piece);
  return pieces;
}

}  // namespace Component::Xml
