#include "Application/Misc/ShellTokens.h"

#include <bit>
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

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::size_t kWord = sizeof(std::uint64_t);

std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of every byte of `word` that is zero. The borrow can also
// mark bytes after the first zero byte, never one before it: the lowest mark
// is exact, which is all a search reads.
std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kOnes) & ~word & kHighBits;
}

// The bytes of an ASCII word that stop a token: either delimiter at the
// line's start (a byte with bit 1 cleared is ' ' exactly when it was ' ' or
// '"'), otherwise the opening delimiter only.
std::uint64_t StopBytes(std::uint64_t word, char opener) {
  if (opener == 0) return ZeroBytes((word & (kOnes * 0xFDu)) ^ (kOnes * static_cast<unsigned char>(kSpace)));
  return ZeroBytes(word ^ (kOnes * static_cast<unsigned char>(opener)));
}

std::uint64_t LoadHalfWord(const char* p) {
  std::uint32_t half;
  std::memcpy(&half, p, sizeof half);
  return half;
}

// The 1 to 7 bytes from `p` to `end` as the low bytes of a word, the rest
// zero (little-endian order; `begin` is the line's start): the eight bytes
// ending the line moved down past those before `p`, or in a line shorter
// than a word two overlapping halves, or the last few bytes one by one.
std::uint64_t LoadTail(const char* begin, const char* p, const char* end) {
  const auto left = static_cast<std::size_t>(end - p);
  if (static_cast<std::size_t>(end - begin) >= kWord) return LoadWord(end - kWord) >> (8 * (kWord - left));
  constexpr std::size_t kHalf = kWord / 2;
  if (left >= kHalf) return LoadHalfWord(p) | (LoadHalfWord(end - kHalf) << (8 * (left - kHalf)));
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < left; ++i) word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return word;
}

// The first byte from `p` on that ends a token of an ASCII line (see
// StopBytes), or `end`; `begin` is the line's start. Tokens are a few bytes
// long, so the search reads eight at a time, the last part of the line as
// one word too (the zero bytes filling it are neither delimiter).
const char* FindTokenEnd(const char* begin, const char* p, const char* end, char opener) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; static_cast<std::size_t>(end - p) >= kWord; p += kWord) {
      const std::uint64_t stops = StopBytes(LoadWord(p), opener);
      if (stops != 0) return p + std::countr_zero(stops) / 8;
    }
    if (p == end) return end;
    const std::uint64_t stops = StopBytes(LoadTail(begin, p, end), opener);
    return stops != 0 ? p + std::countr_zero(stops) / 8 : end;
  }
  if (opener == 0) {
    while (p < end && !IsDelimiter(*p)) ++p;
  } else {
    while (p < end && *p != opener) ++p;
  }
  return p;
}

}  // namespace

bool IsAsciiLine(const Yorb::Misc::Utf8String& line) {
  const char* const begin = line.GetBuffer();
  const char* p = begin;
  const char* const end = p + line.GetByteLength();
  for (; static_cast<std::size_t>(end - p) >= kWord; p += kWord)
    if ((LoadWord(p) & kHighBits) != 0) return false;
  if (p == end) return true;
  if constexpr (std::endian::native == std::endian::little) {
    return (LoadTail(begin, p, end) & kHighBits) == 0;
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
    if (ascii) {
      p = FindTokenEnd(line.GetBuffer(), p, end, opener);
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
