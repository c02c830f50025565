#pragma once

#include <cstdint>

namespace Yorb::Misc {

// The word filter masks or detects listed words in user texts. It works in
// place on a dictionary image that the caller loads and keeps alive; the
// image is little-endian (layout in WordFilter.cpp). Matching runs on UTF-16
// units, skips spaces and the image's ignorable characters inside words and
// may fold units through the image's folding pages. Word tables:
enum WordFilterTable : int {
  kWordTableAnywhere = 0,
  kWordTableStart = 1,
  kWordTableEnd = 2,
  kWordTableWhole = 3,
  kWordTableException = 4,
};
// Check kinds of WordFilterCheck.
enum WordFilterKind : int {
  kWordCheckMask = 0,
  kWordCheckAtStart = 1,
  kWordCheckAtEnd = 2,
  kWordCheckAnywhere = 3,
};
// Mask modes: every significant unit, one random significant unit, nothing.
enum WordFilterMode : std::uint32_t {
  kWordMaskAll = 0,
  kWordMaskOne = 1,
  kWordMaskNone = 2,
};

struct WordFilterSettings {
  std::uint32_t mode = kWordMaskAll;
  char16_t replacement = u'?';
};

struct WordFilterSettingsUtf8 {
  std::uint32_t mode = kWordMaskAll;
  const char* replacement = "?";  // UTF-8 bytes of one character
};

// Every function takes the dictionary image with its size in bytes: each
// offset read from the image is checked against it, so a damaged image never
// reads outside itself (a bad offset reads as "no entry"), and an image
// shorter than its fixed header counts as no dictionary.
//
// Installs the calling thread's dictionary (null clears it) with mode 0 and
// replacement "?"; true when an image was installed.
bool SetThreadWordFilter(void* image, std::uint32_t imageSize);
const void* GetThreadWordFilter();
std::uint32_t GetThreadWordFilterSize();

void WordFilterSetSettings(void* image, std::uint32_t imageSize, const WordFilterSettings& settings);
void WordFilterSetSettingsUtf8(void* image, std::uint32_t imageSize, const WordFilterSettingsUtf8& settings);

// True when the image exists and is enabled.
bool WordFilterIsEnabled(const void* image, std::uint32_t imageSize);

// Masks the words of tables 0 and 1 in place.
void WordFilterMaskUtf16(const void* image, std::uint32_t imageSize, char16_t* text, std::uint32_t length);
// Decodes the NUL-terminated UTF-8 text (1- to 3-byte sequences in their
// shortest form; any other byte becomes the replacement character), masks it
// and writes it back with a NUL, never using more than `capacity` bytes (the
// result is cut at a character boundary). Answers the new byte length. The
// two-argument form allows no growth beyond the text's own bytes.
std::uint32_t WordFilterMaskUtf8(const void* image, std::uint32_t imageSize, char* text,
                                 std::uint32_t capacity);
std::uint32_t WordFilterMaskUtf8(const void* image, std::uint32_t imageSize, char* text);
// The room a masked UTF-8 text can need (terminator included).
std::uint32_t WordFilterMaskUtf8Capacity(const char* text);

// Removes spaces and ignorable units in place (updating `length`), then tests
// tables 0 (anywhere), 3 (whole), 1 (start) and 2 (end).
bool WordFilterIsBlocked(const void* image, std::uint32_t imageSize, char16_t* text, std::uint32_t& length);
bool WordFilterIsBlockedUtf8(const void* image, std::uint32_t imageSize, const char* text);

bool WordFilterContains(const void* image, std::uint32_t imageSize, const char16_t* text,
                        std::uint32_t length);
bool WordFilterStartsWith(const void* image, std::uint32_t imageSize, const char16_t* text,
                          std::uint32_t length);
bool WordFilterEndsWith(const void* image, std::uint32_t imageSize, const char16_t* text,
                        std::uint32_t length);
bool WordFilterIsWholeWord(const void* image, std::uint32_t imageSize, const char16_t* text,
                           std::uint32_t length);
bool WordFilterContains(const void* image, std::uint32_t imageSize, const char* text);
bool WordFilterStartsWith(const void* image, std::uint32_t imageSize, const char* text);
bool WordFilterEndsWith(const void* image, std::uint32_t imageSize, const char* text);
bool WordFilterIsWholeWord(const void* image, std::uint32_t imageSize, const char* text);

// The common test: table `table`, check kind `kind` (WordFilterKind). Kind 0
// masks `text` in place.
bool WordFilterCheck(const void* image, std::uint32_t imageSize, int table, char16_t* text,
                     std::uint32_t length, int kind);

}  // namespace Yorb::Misc
