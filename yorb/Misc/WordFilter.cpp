#include "yorb/Misc/WordFilter.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/Kernel/Rand.h"
#include "yorb/Misc/Utf8String.h"

namespace Yorb::Misc {

// Dictionary image (little-endian, offsets from its start):
//   0x0000 u32 mask mode          0x0004 u16 replacement character
//   0x0008 u16 enable character (0 or U+FF1F: the dictionary is empty)
//   0x000C ignorable-unit bitmap (8192 bytes, bit c & 31 of word c >> 5)
//   0x800C fold page number per high byte (256 bytes, 0: not folded)
//   0x8110 5 x u32 word table offsets (0: absent)
//   0x8124 fold pages 1, 2, ...: 256 u16 units each
// Trie tables (0, 1, 2, 4) at T: u32 offsets of root pages, child array, key
// area, literal area and node array (from the data area at T+556); u32 fold
// flag at T+40; 256 u16 root page numbers at T+44. Nodes are 16 bytes: u8
// kind (0 branch, 1 literal run), u8 key count at 4, u16 child base at 8, u32
// key/literal byte offset at 12.
// Whole-text table (3) at T: u32 offsets of 1024 bucket heads, the entry
// array and the string area (from T+28); u32 fold flag at T+24. Entry e
// (numbered from 1) is the 8 bytes at entries + 8 * (e - 1): u32 string
// position in units, u32 next entry (0 ends the chain).

namespace {

constexpr std::uint32_t kModeOffset = 0x0000;
constexpr std::uint32_t kReplacementOffset = 0x0004;
constexpr std::uint32_t kEnableOffset = 0x0008;
constexpr std::uint32_t kIgnorableOffset = 0x000C;
constexpr std::uint32_t kFoldPageNumbersOffset = 0x800C;
constexpr std::uint32_t kTableOffsets = 0x8110;
constexpr std::uint32_t kFoldPagesOffset = 0x8124;
constexpr std::uint32_t kTrieDataOffset = 556;
constexpr std::uint32_t kWholeDataOffset = 28;
constexpr std::uint32_t kBucketCount = 1024;
constexpr char16_t kDisabledMark = 0xFF1F;
// Guards against cycles in a damaged image.
constexpr int kMaxNodeSteps = 1 << 16;

thread_local void* tCurrentImage = nullptr;
thread_local std::uint32_t tCurrentImageSize = 0;

std::uint32_t LoadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
char16_t LoadU16(const unsigned char* p) {
  return static_cast<char16_t>(p[0] | p[1] << 8);
}
void PutU32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU16(unsigned char* p, char16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Reads the image in place. Every read is checked against the image's size:
// a damaged offset reads as 0, which the matchers take as "no node", "no
// page" or "end of string", so a bad image fails to match instead of reading
// outside it. An image too short for its fixed header counts as absent.
class Dictionary {
 public:
  Dictionary(const void* image, std::uint32_t size)
      : image_(static_cast<const unsigned char*>(image)), size_(image == nullptr ? 0 : size) {}

  bool Enabled() const {
    if (image_ == nullptr || size_ < kFoldPagesOffset) return false;
    const char16_t enable = U16(kEnableOffset);
    return enable != 0 && enable != kDisabledMark;
  }
  std::uint32_t Mode() const { return U32(kModeOffset); }
  char16_t Replacement() const { return U16(kReplacementOffset); }
  std::uint32_t TableOffset(int table) const {
    return table >= 0 && table <= 4 ? U32(kTableOffsets + 4 * static_cast<std::uint32_t>(table)) : 0;
  }
  bool Skippable(char16_t u) const {
    if (u == u' ') return true;
    const std::uint32_t word = U32(kIgnorableOffset + 4 * (u >> 5));
    return ((word >> (u & 31)) & 1) != 0;
  }
  char16_t Fold(char16_t u) const {
    const unsigned page = U8(kFoldPageNumbersOffset + (u >> 8));
    if (page == 0) return u;
    return U16(kFoldPagesOffset + std::uint64_t{512} * (page - 1) + 2 * (u & 0xFF));
  }

  // Whether a word of trie table `table` starts at s; its span in `span`.
  bool MatchAt(int table, const char16_t* text, std::uint32_t length, std::uint32_t s,
               std::uint32_t& span) const {
    const std::uint64_t header = TableOffset(table);
    if (header == 0 || s >= length) return false;
    const std::uint64_t data = header + kTrieDataOffset;
    const bool fold = U32(header + 40) != 0;
    auto prepare = [&](char16_t u) { return fold ? Fold(u) : u; };

    const char16_t first = prepare(text[s]);
    const char16_t rootPage = U16(header + 44 + 2 * (first >> 8));
    if (rootPage == 0) return false;
    std::uint32_t node = U16(data + U32(header + 0) + 2 * (std::uint64_t{rootPage} * 256 + (first & 0xFF)));
    if (node == 0) return false;

    const std::uint64_t children = data + U32(header + 4);
    const std::uint64_t keys = data + U32(header + 8);
    const std::uint64_t literals = data + U32(header + 12);
    const std::uint64_t nodes = data + U32(header + 16);

    std::uint32_t pos = s + 1;
    for (int steps = 0; steps < kMaxNodeSteps; ++steps) {
      const std::uint64_t n = nodes + std::uint64_t{16} * node;
      const unsigned kind = U8(n);
      const unsigned keyCount = U8(n + 4);
      const char16_t childBase = U16(n + 8);
      const std::uint32_t offset = U32(n + 12) & ~1u;
      std::uint32_t childIndex = childBase;
      if (kind == 0) {
        while (pos < length && Skippable(text[pos])) ++pos;
        if (pos >= length) return false;
        const char16_t unit = prepare(text[pos]);
        // The first key not less than the unit must equal it.
        std::uint32_t low = 0;
        std::uint32_t high = keyCount;
        while (low < high) {
          const std::uint32_t mid = (low + high) / 2;
          if (U16(keys + offset + 2 * mid) < unit) {
            low = mid + 1;
          } else {
            high = mid;
          }
        }
        if (low >= keyCount || U16(keys + offset + 2 * low) != unit) return false;
        ++pos;
        childIndex = childBase + low;
      } else {
        for (std::uint64_t l = literals + offset; U16(l) != 0; l += 2) {
          while (pos < length && Skippable(text[pos])) ++pos;
          if (pos >= length) return false;
          if (prepare(text[pos]) != prepare(U16(l))) return false;
          ++pos;
        }
      }
      const std::uint32_t child = childBase == 0 ? 0 : U16(children + 2 * std::uint64_t{childIndex});
      if (child == 0) {
        span = pos - s;
        return true;
      }
      node = child;
    }
    return false;
  }

  bool WholeTextMatches(const char16_t* text, std::uint32_t length) const {
    const std::uint64_t header = TableOffset(kWordTableWhole);
    if (header == 0) return false;
    const std::uint64_t data = header + kWholeDataOffset;
    const bool fold = U32(header + 24) != 0;
    auto prepare = [&](char16_t u) { return fold ? Fold(u) : u; };

    std::vector<char16_t> significant;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
      if (Skippable(text[i])) continue;
      significant.push_back(prepare(text[i]));
      sum += significant.back();
    }
    const std::uint64_t entries = data + U32(header + 4);
    const std::uint64_t strings = data + U32(header + 8);
    std::uint32_t entry = U32(data + U32(header + 0) + 4 * (sum % kBucketCount));
    for (int steps = 0; entry != 0 && steps < kMaxNodeSteps; ++steps) {
      const std::uint64_t e = entries + std::uint64_t{8} * (entry - 1);
      std::uint64_t s = strings + 2 * std::uint64_t{U32(e)};
      std::size_t i = 0;
      bool equal = true;
      // Ends at the string's 0 unit, or at the image's end (read as 0).
      for (;; s += 2) {
        const char16_t u = U16(s);
        if (u == 0) break;
        if (Skippable(u)) continue;
        if (i >= significant.size() || prepare(u) != significant[i]) {
          equal = false;
          break;
        }
        ++i;
      }
      if (equal && i == significant.size()) return true;
      entry = U32(e + 4);
    }
    return false;
  }

  void Mask(char16_t* text, std::uint32_t from, std::uint32_t to) const {
    const std::uint32_t mode = Mode();
    const char16_t replacement = Replacement();
    if (mode == kWordMaskAll) {
      for (std::uint32_t i = from; i < to; ++i) {
        if (!Skippable(text[i])) text[i] = replacement;
      }
    } else if (mode == kWordMaskOne) {
      std::uint32_t count = 0;
      for (std::uint32_t i = from; i < to; ++i) count += Skippable(text[i]) ? 0 : 1;
      if (count == 0) return;
      std::uint32_t k = static_cast<std::uint32_t>(Platform::rand()) % count;
      for (std::uint32_t i = from; i < to; ++i) {
        if (Skippable(text[i])) continue;
        if (k-- == 0) {
          text[i] = replacement;
          return;
        }
      }
    }
  }

 private:
  // Values at an offset from the image's start; 0 when they lie (partly)
  // outside it. Offsets are 64-bit so that sums of file offsets cannot wrap.
  unsigned U8(std::uint64_t at) const { return at < size_ ? image_[at] : 0; }
  char16_t U16(std::uint64_t at) const { return at + 2 <= size_ ? LoadU16(image_ + at) : char16_t{0}; }
  std::uint32_t U32(std::uint64_t at) const { return at + 4 <= size_ ? LoadU32(image_ + at) : 0; }

  const unsigned char* image_;
  std::uint64_t size_;
};

// The smallest code points that need two and three bytes. A longer form of
// a smaller one (an "overlong" sequence, C0 80 for U+0000 say) is not UTF-8:
// decoded, it would hand the masked text back with bytes the writer never
// wrote, a NUL inside the string among them.
constexpr char16_t kFirstTwoByte = 0x80;
constexpr char16_t kFirstThreeByte = 0x800;
// A NUL-terminated text cannot hold U+0000: where a dictionary's replacement
// character is 0, the masked UTF-8 text gets the character the filter
// installs by default instead.
constexpr char16_t kTextReplacement = WordFilterSettings{}.replacement;

// UTF-8 in the filter's own reading: 1- to 3-byte sequences by their bit
// patterns, each in its shortest form; any other byte is one character, the
// replacement character.
std::u16string DecodeForFilter(const char* text, char16_t replacement) {
  std::u16string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s != 0) {
    if (s[0] < 0x80) {
      out.push_back(s[0]);
      s += 1;
      continue;
    }
    if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) {
      const auto unit = static_cast<char16_t>((s[0] & 0x1F) << 6 | (s[1] & 0x3F));
      if (unit >= kFirstTwoByte) {
        out.push_back(unit);
        s += 2;
        continue;
      }
    } else if ((s[0] & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
      const auto unit = static_cast<char16_t>((s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
      if (unit >= kFirstThreeByte) {
        out.push_back(unit);
        s += 3;
        continue;
      }
    }
    out.push_back(replacement);
    s += 1;
  }
  return out;
}

int EncodedLength(char16_t u) {
  return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

}  // namespace

bool SetThreadWordFilter(void* image, std::uint32_t imageSize) {
  tCurrentImage = image;
  tCurrentImageSize = image == nullptr ? 0 : imageSize;
  if (image == nullptr) return false;
  WordFilterSetSettings(image, imageSize, WordFilterSettings{});
  return true;
}

const void* GetThreadWordFilter() {
  return tCurrentImage;
}

std::uint32_t GetThreadWordFilterSize() {
  return tCurrentImageSize;
}

void WordFilterSetSettings(void* image, std::uint32_t imageSize, const WordFilterSettings& settings) {
  // The settings live in the image's fixed header; a shorter image has none.
  if (image == nullptr || imageSize < kFoldPagesOffset) return;
  auto* p = static_cast<unsigned char*>(image);
  PutU32(p + kModeOffset, settings.mode);
  PutU16(p + kReplacementOffset, settings.replacement);
}

void WordFilterSetSettingsUtf8(void* image, std::uint32_t imageSize, const WordFilterSettingsUtf8& settings) {
  const std::u16string unit =
      DecodeForFilter(settings.replacement == nullptr ? "" : settings.replacement, u'?');
  WordFilterSetSettings(image, imageSize, WordFilterSettings{settings.mode, unit.empty() ? u'?' : unit[0]});
}

bool WordFilterIsEnabled(const void* image, std::uint32_t imageSize) {
  return Dictionary(image, imageSize).Enabled();
}

bool WordFilterCheck(const void* image, std::uint32_t imageSize, int table, char16_t* text,
                     std::uint32_t length, int kind) {
  const Dictionary dictionary(image, imageSize);
  if (!dictionary.Enabled() || text == nullptr || dictionary.TableOffset(table) == 0) return false;
  if (table == kWordTableWhole) return dictionary.WholeTextMatches(text, length);

  std::vector<char16_t> work(text, text + length);
  std::uint32_t s = 0;
  while (s < length) {
    if (dictionary.Skippable(work[s])) {
      ++s;
      continue;
    }
    std::uint32_t span = 0;
    if (table != kWordTableEnd && dictionary.MatchAt(kWordTableException, work.data(), length, s, span)) {
      // Resume at the exception's last unit, but always move on.
      s += span > 1 ? span - 1 : 1;
      continue;
    }
    if (!dictionary.MatchAt(table, work.data(), length, s, span)) {
      ++s;
      continue;
    }
    switch (kind) {
      case kWordCheckMask:
        if (table == kWordTableEnd) return false;
        dictionary.Mask(work.data(), s, s + span);
        std::memcpy(text, work.data(), sizeof(char16_t) * length);
        s += span > 1 ? span - 1 : 1;
        break;
      case kWordCheckAtStart:
        for (std::uint32_t i = 0; i < s; ++i) {
          if (!dictionary.Skippable(work[i])) return false;
        }
        return true;
      case kWordCheckAtEnd:
        if (s + span > length) return false;
        if (s + span == length) return true;
        ++s;
        break;
      case kWordCheckAnywhere:
        return true;
      default:
        ++s;
        break;
    }
  }
  return false;
}

void WordFilterMaskUtf16(const void* image, std::uint32_t imageSize, char16_t* text, std::uint32_t length) {
  for (int table = kWordTableAnywhere; table <= kWordTableWhole; ++table) {
    WordFilterCheck(image, imageSize, table, text, length, kWordCheckMask);
  }
}

std::uint32_t WordFilterMaskUtf8Capacity(const char* text) {
  // Each byte becomes at most one unit of at most three bytes.
  return text == nullptr ? 1 : static_cast<std::uint32_t>(std::strlen(text)) * 3 + 1;
}

std::uint32_t WordFilterMaskUtf8(const void* image, std::uint32_t imageSize, char* text,
                                 std::uint32_t capacity) {
  if (text == nullptr) return 0;
  const auto original = static_cast<std::uint32_t>(std::strlen(text));
  const Dictionary dictionary(image, imageSize);
  if (!dictionary.Enabled() || capacity == 0) return original;
  std::u16string units = DecodeForFilter(text, dictionary.Replacement());
  WordFilterMaskUtf16(image, imageSize, units.data(), static_cast<std::uint32_t>(units.size()));
  std::uint32_t used = 0;
  for (const char16_t unit : units) {
    // Decoded text holds no U+0000: only a replacement character of 0 does.
    const char16_t u = unit != 0 ? unit : kTextReplacement;
    const int n = EncodedLength(u);
    if (used + static_cast<std::uint32_t>(n) + 1 > capacity) break;
    char encoded[3];
    if (n == 1) {
      encoded[0] = static_cast<char>(u);
    } else if (n == 2) {
      encoded[0] = static_cast<char>(0xC0 | (u >> 6));
      encoded[1] = static_cast<char>(0x80 | (u & 0x3F));
    } else {
      encoded[0] = static_cast<char>(0xE0 | (u >> 12));
      encoded[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      encoded[2] = static_cast<char>(0x80 | (u & 0x3F));
    }
    std::memcpy(text + used, encoded, static_cast<std::size_t>(n));
    used += static_cast<std::uint32_t>(n);
  }
  text[used] = 0;
  return used;
}

std::uint32_t WordFilterMaskUtf8(const void* image, std::uint32_t imageSize, char* text) {
  if (text == nullptr) return 0;
  return WordFilterMaskUtf8(image, imageSize, text, static_cast<std::uint32_t>(std::strlen(text)) + 1);
}

bool WordFilterIsBlocked(const void* image, std::uint32_t imageSize, char16_t* text, std::uint32_t& length) {
  const Dictionary dictionary(image, imageSize);
  if (!dictionary.Enabled() || text == nullptr) return false;
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    if (!dictionary.Skippable(text[i])) text[kept++] = text[i];
  }
  length = kept;
  return WordFilterCheck(image, imageSize, kWordTableAnywhere, text, length, kWordCheckAnywhere) ||
         WordFilterCheck(image, imageSize, kWordTableWhole, text, length, kWordCheckMask) ||
         WordFilterCheck(image, imageSize, kWordTableStart, text, length, kWordCheckAtStart) ||
         WordFilterCheck(image, imageSize, kWordTableEnd, text, length, kWordCheckAtEnd);
}

namespace {

template <class Test>
bool OnUtf8(const void* image, std::uint32_t imageSize, const char* text, Test test) {
  const Dictionary dictionary(image, imageSize);
  if (!dictionary.Enabled() || text == nullptr) return false;
  std::u16string units = DecodeForFilter(text, dictionary.Replacement());
  return test(units);
}

bool CheckCopy(const void* image, std::uint32_t imageSize, int table, const char16_t* text,
               std::uint32_t length, int kind) {
  if (text == nullptr) return false;
  std::u16string copy(text, length);
  return WordFilterCheck(image, imageSize, table, copy.data(), length, kind);
}

}  // namespace

bool WordFilterIsBlockedUtf8(const void* image, std::uint32_t imageSize, const char* text) {
  return OnUtf8(image, imageSize, text, [image, imageSize](std::u16string& units) {
    auto length = static_cast<std::uint32_t>(units.size());
    return WordFilterIsBlocked(image, imageSize, units.data(), length);
  });
}

bool WordFilterContains(const void* image, std::uint32_t imageSize, const char16_t* text,
                        std::uint32_t length) {
  return CheckCopy(image, imageSize, kWordTableAnywhere, text, length, kWordCheckAnywhere);
}
bool WordFilterStartsWith(const void* image, std::uint32_t imageSize, const char16_t* text,
                          std::uint32_t length) {
  return CheckCopy(image, imageSize, kWordTableStart, text, length, kWordCheckAtStart);
}
bool WordFilterEndsWith(const void* image, std::uint32_t imageSize, const char16_t* text,
                        std::uint32_t length) {
  return CheckCopy(image, imageSize, kWordTableEnd, text, length, kWordCheckAtEnd);
}
bool WordFilterIsWholeWord(const void* image, std::uint32_t imageSize, const char16_t* text,
                           std::uint32_t length) {
  return CheckCopy(image, imageSize, kWordTableWhole, text, length, kWordCheckMask);
}

bool WordFilterContains(const void* image, std::uint32_t imageSize, const char* text) {
  return OnUtf8(image, imageSize, text, [image, imageSize](std::u16string& u) {
    return WordFilterContains(image, imageSize, u.data(), static_cast<std::uint32_t>(u.size()));
  });
}
bool WordFilterStartsWith(const void* image, std::uint32_t imageSize, const char* text) {
  return OnUtf8(image, imageSize, text, [image, imageSize](std::u16string& u) {
    return WordFilterStartsWith(image, imageSize, u.data(), static_cast<std::uint32_t>(u.size()));
  });
}
bool WordFilterEndsWith(const void* image, std::uint32_t imageSize, const char* text) {
  return OnUtf8(image, imageSize, text, [image, imageSize](std::u16string& u) {
    return WordFilterEndsWith(image, imageSize, u.data(), static_cast<std::uint32_t>(u.size()));
  });
}
bool WordFilterIsWholeWord(const void* image, std::uint32_t imageSize, const char* text) {
  return OnUtf8(image, imageSize, text, [image, imageSize](std::u16string& u) {
    return WordFilterIsWholeWord(image, imageSize, u.data(), static_cast<std::uint32_t>(u.size()));
  });
}

void Utf8String::ApplyWordFilter() {
  const void* image = GetThreadWordFilter();
  const std::uint32_t imageSize = GetThreadWordFilterSize();
  if (!WordFilterIsEnabled(image, imageSize)) return;
  const std::uint32_t capacity = WordFilterMaskUtf8Capacity(data_);
  Reserve(capacity);
  const std::uint32_t length = WordFilterMaskUtf8(image, imageSize, data_, capacity);
  byteCount_ = length + 1;
  countValid_ = false;
  countWellFormed_ = false;
  asciiPrefix_ = kAsciiUnknown;
}

}  // namespace Yorb::Misc
