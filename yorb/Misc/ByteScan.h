#pragma once

#include <cstddef>

namespace Yorb::Misc {

// Index of the first byte where the two texts differ or where both hold a NUL
// (the first byte that ends a comparison of NUL-terminated texts); n when
// neither happens within n bytes. Reads no byte at or past n.
std::size_t FirstStopOfComparison(const char* a, const char* b, std::size_t n);

// The first occurrence of the m bytes of `needle` in the n bytes at `text`,
// or null; an empty needle is found at `text`. Same result as memmem.
const char* FindBytes(const char* text, std::size_t n, const char* needle, std::size_t m);

// The last occurrence of the m bytes of `needle` that begins at or before
// `text + lastStart` and lies within the n bytes at `text`, or null; an empty
// needle is found at `text + lastStart` (clamped to n).
const char* FindLastBytes(const char* text, std::size_t n, std::size_t lastStart, const char* needle,
                          std::size_t m);

// Counts characters from `p`, which must start a character, over stretches of
// well-formed text (every lead byte 0xC0-0xF7 followed by exactly the
// continuation bytes its length asks for, no stray continuation bytes, no
// bytes 0xF8-0xFF), where a walk by lead-byte lengths and a count of the
// bytes that are not continuation bytes agree. Adds the characters passed to
// `count` and answers where it stopped: a character start at or before
// `limit`, possibly `p` itself. The caller walks the rest one character at a
// time.
const char* SkipWellFormedCharacters(const char* p, const char* limit, int& count);

}  // namespace Yorb::Misc
