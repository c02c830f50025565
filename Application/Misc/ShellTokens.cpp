#include "Application/Misc/ShellTokens.h"

#include <cstdint>
#include <cstring>

namespace Application::Misc {

namespace {

// The delimiters are single ASCII bytes, and an ASCII byte at a character's
// start is a whole character: the walk compares bytes at character starts
// and steps over a multi-byte character by its lead byte, as the general
// splitter does (a lead byte claiming more bytes than are left ends the text).
constexpr char kSpace = ' ';
constexpr char kQuote = '"';

bool IsDelimiter(char c) {
  return c == kSpace || c == kQuote;
}

const char* NextCharacter(const char* p, const char* end) {
  const auto lead = static_cast<unsigned char>(*p);
  if (lead < 0x80) return p + 1;
  const auto length = static_cast<std::ptrdiff_t>(Yorb::Misc::Utf8String::CharByteLength(lead));
  return end - p < length ? end : p + length;
}

// To the next byte `c`, or the end: in an ASCII line every byte is a
// character.
const char* FindByte(const char* p, const char* end, char c) {
  const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
  return hit != nullptr ? static_cast<const char*>(hit) : end;
}

}  // namespace

bool IsAsciiLine(const Yorb::Misc::Utf8String& line) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const char* p = line.GetBuffer();
  const char* const end = p + line.GetByteLength();
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if ((word & kHighBits) != 0) return false;
  }
  for (; p < end; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

void SplitShellLine(const Yorb::Misc::Utf8String& line, std::vector<Yorb::Misc::Utf8String>& tokens) {
  tokens.clear();
  const char* p = line.GetBuffer();
  const char* const end = p + line.GetByteLength();
  const bool ascii = IsAsciiLine(line);
  // The delimiter just before the walk's place; none at the line's start.
  char opener = 0;
  while (p < end) {
    while (p < end && IsDelimiter(*p)) opener = *p++;
    if (p >= end) break;
    const char* const start = p;
    if (opener == 0 && ascii) {
      // To the nearer of the two delimiters.
      p = FindByte(p, FindByte(p, end, kSpace), kQuote);
    } else if (opener == 0) {
      while (p < end && !IsDelimiter(*p)) p = NextCharacter(p, end);
    } else if (ascii) {
      p = FindByte(p, end, opener);
    } else {
      while (p < end && *p != opener) p = NextCharacter(p, end);
    }
    tokens.emplace_back(start, static_cast<int>(p - start));
    if (p < end) opener = *p++;
  }
}

}  // namespace Application::Misc
