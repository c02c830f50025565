#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// Byte searches over short stretches of a text, sixteen bytes at a time.
// They stand in for the library searches where the stretches are a few dozen
// bytes long and a call per search costs more than the search itself.

// First occurrence of needle starting in [from, to - size) that ends by `to`;
// null when there is none or the needle is empty. Bytes up to `limit` (at or
// after `to`) may be read.
const char* FindFirst(const char* from, const char* to, const char* limit, std::string_view needle);

// Last occurrence of needle inside [from, to); null when there is none or the
// needle is empty. Reads only [from, to).
const char* FindLast(const char* from, const char* to, std::string_view needle);

// The first double quote in [from, to), or null; `broken` tells whether a
// carriage return or line feed comes before it (or anywhere, without one).
const char* FindQuote(const char* from, const char* to, bool& broken);

// Copies `count` bytes with backslashes turned into slashes. Up to fifteen
// bytes past dst + count may be written and bytes up to `limit` (at or after
// src + count) read.
void CopyWithSlashes(char* dst, const char* src, std::size_t count, const char* limit);
// The same, writing nothing past dst + count.
void CopyWithSlashesExact(char* dst, const char* src, std::size_t count);

// Where the bytes of a 64-byte window are of interest to a package line: bit
// i stands for byte i.
struct WindowBits {
  std::uint64_t quotes;  // '"'
  std::uint64_t breaks;  // '\r', '\n'
  std::uint64_t hashes;  // '#'
  std::uint64_t dots;    // '.'
  std::uint64_t stars;   // '*'
  std::uint64_t first;   // a needle's first byte (a slash also as a backslash)
  std::uint64_t last;    // its last byte, likewise
};
inline constexpr std::size_t kWindowBytes = 64;

// Whether the `size` (at most 16) bytes at p, backslashes read as slashes,
// are the first `size` of needle16. Sixteen bytes at p and at needle16 are
// read.
bool MatchesWithSlashes(const char* p, const char* needle16, std::size_t size);

// The bits of the 64 bytes at p, all of which must be readable.
WindowBits ScanWindow(const char* p, char first, char last);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
