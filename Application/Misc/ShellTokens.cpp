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

bool SplitShellLine(const Yorb::Misc::Utf8String& line, std::vector<std::string_view>& tokens) {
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
    // Tokens are a few bytes long: a plain loop beats a library search.
    if (ascii && opener == 0) {
      while (p < end && !IsDelimiter(*p)) ++p;
    } else if (ascii) {
      while (p < end && *p != opener) ++p;
    } else if (opener == 0) {
      while (p < end && !IsDelimiter(*p)) p = NextCharacter(p, end);
    } else {
      while (p < end && *p != opener) p = NextCharacter(p, end);
    }
    tokens.emplace_back(start, static_cast<std::size_t>(p - start));
    if (p < end) opener = *p++;
  }
  return ascii;
}

void SplitShellLine(const Yorb::Misc::Utf8String& line, std::vector<Yorb::Misc::Utf8String>& tokens) {
  std::vector<std::string_view> views;
  SplitShellLine(line, views);
  tokens.clear();
  for (const std::string_view view : views) tokens.emplace_back(view.data(), static_cast<int>(view.size()));
}

}  // namespace Application::Misc
