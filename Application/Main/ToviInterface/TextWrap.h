#pragma once

// The greedy line break of the host font and the UTF-8 helpers it shares
// with anything that must break text the same way (the host font's own
// one-byte scan is checked against it).

#include <cstdint>

namespace Application::Main::ToviInterface {

// The greedy line break over UTF-8 bytes. `advance(bytes, at,
// length, next)` answers the advance of the character at `at` and sets
// `next` to the byte after it; `limitOf(j)` is line j's limit. A word (a run
// of characters other than space and '\n') goes on the line when it fits or
// the line is empty; the spaces after it hang past the limit and count in the
// width; a word wider than the limit at the start of a line breaks by
// character (as many as fit, at least one). '\n' ends its line and stays in
// it. `emit(byteStart, byteLength, width, characters)` gets every line.
template <class Unit, class Advance, class LimitOf, class Emit>
void GreedyWrap(const unsigned char* bytes, std::int32_t length, const Advance& advance,
                const LimitOf& limitOf, const Emit& emit) {
  std::int32_t index = 0;
  std::size_t line = 0;
  for (;;) {
    const Unit limit = limitOf(line);
    const std::int32_t first = index;
    std::int32_t characters = 0;
    Unit width = 0;
    bool hardBreak = false;
    std::int32_t next = 0;
    while (index < length) {
      const unsigned char code = bytes[index];
      if (code == '\n') {
        ++index;
        ++characters;
        hardBreak = true;
        break;
      }
      if (code == ' ') {
        width += advance(bytes, index, length, next);
        index = next;
        ++characters;
        continue;
      }
      std::int32_t end = index;
      std::int32_t wordCharacters = 0;
      Unit wordWidth = 0;
      while (end < length && bytes[end] != ' ' && bytes[end] != '\n') {
        wordWidth += advance(bytes, end, length, next);
        end = next;
        ++wordCharacters;
      }
      if (width + wordWidth <= limit) {
        width += wordWidth;
        index = end;
        characters += wordCharacters;
        continue;
      }
      if (index != first) {
        break;
      }
      // A word wider than the whole line: as many characters as fit.
      width += advance(bytes, index, length, next);
      index = next;
      ++characters;
      while (index < end) {
        const Unit step = advance(bytes, index, length, next);
        if (width + step > limit) {
          break;
        }
        width += step;
        index = next;
        ++characters;
      }
      break;
    }
    emit(first, index - first, width, characters);
    ++line;
    if (index >= length) {
      if (hardBreak) {
        // The empty last line after a final '\n'.
        emit(length, 0, Unit{0}, 0);
      }
      return;
    }
  }
}

// The byte length of the first `limit` characters of a UTF-8 text (all of it
// for a negative limit); a malformed byte counts as one character.
inline std::int32_t BytesOfCharacters(const unsigned char* bytes, std::int32_t length, std::int32_t limit) {
  if (limit < 0) {
    return length;
  }
  std::int32_t at = 0;
  for (std::int32_t count = 0; count < limit && at < length; ++count) {
    const unsigned char lead = bytes[at];
    std::int32_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    for (std::int32_t k = 1; k <= extra; ++k) {
      if (at + k >= length || (bytes[at + k] & 0xC0) != 0x80) {
        extra = 0;
      }
    }
    at += extra + 1;
  }
  return at;
}

// The code point at `at` and the byte after it; a malformed byte is itself.
inline char32_t DecodeAt(const unsigned char* bytes, std::int32_t at, std::int32_t length,
                         std::int32_t& next) {
  const unsigned char lead = bytes[at];
  std::int32_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  for (std::int32_t k = 1; k <= extra; ++k) {
    if (at + k >= length || (bytes[at + k] & 0xC0) != 0x80) {
      extra = 0;
    }
  }
  char32_t code = extra == 0 ? lead : static_cast<char32_t>(lead & (0x3F >> extra));
  for (std::int32_t k = 1; k <= extra; ++k) {
    code = (code << 6) | (bytes[at + k] & 0x3Fu);
  }
  next = at + extra + 1;
  return code;
}

}  // namespace Application::Main::ToviInterface
