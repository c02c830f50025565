#include "yorb/Misc/StringFunctions.h"

#include <cstring>

namespace Yorb::Misc {

namespace {

// Character boundaries of a text, bounded by its terminator.
struct CharCursor {
  const char* p;
  const char* end;
  bool AtEnd() const { return p >= end; }
  const char* NextStart() const {
    const auto n = static_cast<std::ptrdiff_t>(Utf8String::CharByteLength(static_cast<unsigned char>(*p)));
    return end - p < n ? end : p + n;
  }
};

bool IsDelimiter(const char* p, const char* q, const Utf8String& delimiters) {
  const char* s = delimiters.GetBuffer();
  const char* end = s + delimiters.GetByteLength();
  const auto n = static_cast<std::size_t>(q - p);
  while (s < end) {
    CharCursor c{s, end};
    const char* t = c.NextStart();
    if (static_cast<std::size_t>(t - s) == n && std::memcmp(s, p, n) == 0) return true;
    s = t;
  }
  return false;
}

}  // namespace

int SplitString(const Utf8String& text, const Utf8String& delimiters, std::vector<Utf8String>& fields) {
  const char* end = text.GetBuffer() + text.GetByteLength();
  const char* fieldStart = nullptr;
  int count = 0;
  for (CharCursor c{text.GetBuffer(), end}; !c.AtEnd();) {
    const char* q = c.NextStart();
    if (IsDelimiter(c.p, q, delimiters)) {
      if (fieldStart != nullptr) {
        fields.emplace_back(fieldStart, static_cast<int>(c.p - fieldStart));
        ++count;
        fieldStart = nullptr;
      }
    } else if (fieldStart == nullptr) {
      fieldStart = c.p;
    }
    c.p = q;
  }
  if (fieldStart != nullptr) {
    fields.emplace_back(fieldStart, static_cast<int>(end - fieldStart));
    ++count;
  }
  return count;
}

std::vector<Utf8String> SplitString(const Utf8String& text, const Utf8String& delimiters) {
  std::vector<Utf8String> fields;
  SplitString(text, delimiters, fields);
  return fields;
}

int SplitFields(const Utf8String& text, const Utf8String& delimiters, std::vector<Utf8String>& fields) {
  if (text.IsEmpty()) return 0;
  const char* end = text.GetBuffer() + text.GetByteLength();
  const char* fieldStart = text.GetBuffer();
  int count = 0;
  CharCursor c{fieldStart, end};
  while (true) {
    // Find the next delimiter.
    while (!c.AtEnd() && !IsDelimiter(c.p, c.NextStart(), delimiters)) c.p = c.NextStart();
    if (c.AtEnd()) break;
    fields.emplace_back(fieldStart, static_cast<int>(c.p - fieldStart));
    ++count;
    // Skip the run of delimiters.
    while (!c.AtEnd() && IsDelimiter(c.p, c.NextStart(), delimiters)) c.p = c.NextStart();
    if (c.AtEnd()) {
      fields.emplace_back();
      return -1;
    }
    fieldStart = c.p;
  }
  fields.emplace_back(fieldStart, static_cast<int>(end - fieldStart));
  return count + 1;
}

int SplitQuoted(const Utf8String& text, const Utf8String& delimiters, std::vector<Utf8String>& fields) {
  const char* begin = text.GetBuffer();
  const char* end = begin + text.GetByteLength();
  int count = 0;
  CharCursor c{begin, end};
  const char* previous = nullptr;  // the character before c.p
  auto advance = [&] {
    previous = c.p;
    c.p = c.NextStart();
  };
  while (!c.AtEnd()) {
    // A field starts at the first character that is not a delimiter.
    while (!c.AtEnd() && IsDelimiter(c.p, c.NextStart(), delimiters)) advance();
    if (c.AtEnd()) break;
    const char* fieldStart = c.p;
    if (previous == nullptr) {
      // The field at the start of the text ends at any delimiter.
      while (!c.AtEnd() && !IsDelimiter(c.p, c.NextStart(), delimiters)) advance();
    } else {
      // A later field ends at the next occurrence of the delimiter before it.
      const char* opener = previous;
      const auto n = static_cast<std::size_t>(fieldStart - opener);
      while (!c.AtEnd() &&
             !(static_cast<std::size_t>(c.NextStart() - c.p) == n && std::memcmp(c.p, opener, n) == 0)) {
        advance();
      }
    }
    fields.emplace_back(fieldStart, static_cast<int>(c.p - fieldStart));
    ++count;
    if (!c.AtEnd()) advance();  // go on one character after the field's end
  }
  return count;
}

int Utf8String::Split(const Utf8String& text, const Utf8String& delimiters, std::vector<Utf8String>& tokens) {
  return SplitQuoted(text, delimiters, tokens);
}

// ---------------------------------------------------------------------------
// Collation.

namespace {

// Weights of 'A'..'Z' (case ignored).
constexpr unsigned char kLetterOrdered[26] = {0x08, 0x09, 0x0B, 0x0C, 0x11, 0x12, 0x13, 0x14, 0x19,
                                              0x1A, 0x1B, 0x1C, 0x1D, 0x1F, 0x25, 0x28, 0x29, 0x2A,
                                              0x2C, 0x2D, 0x32, 0x33, 0x34, 0x35, 0x37, 0x38};
constexpr unsigned char kLetterFolded[26] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                                             0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
                                             0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A};
// Weights of the Latin-1 letters 0xC3 0x80+k and 0xC3 0xA0+k by row k.
constexpr unsigned char kLatinOrdered[32] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0A, 0x0D, 0x0E, 0x0F,
                                             0x10, 0x15, 0x16, 0x17, 0x18, 0x00, 0x1E, 0x20, 0x21, 0x22, 0x23,
                                             0x24, 0x00, 0x00, 0x2E, 0x2F, 0x30, 0x31, 0x36, 0x00, 0x2B};
constexpr unsigned char kLatinFolded[32] = {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x03, 0x05, 0x05, 0x05,
                                            0x05, 0x09, 0x09, 0x09, 0x09, 0x04, 0x0E, 0x0F, 0x0F, 0x0F, 0x0F,
                                            0x0F, 0x1B, 0x0F, 0x15, 0x15, 0x15, 0x15, 0x13, 0x13, 0x13};

constexpr std::uint64_t kWeightBase = 0x40;

// Key and length of the character at p (0 and 0 at the terminator).
std::uint64_t CollationKey(const unsigned char* p, bool fold, int& length) {
  const unsigned char b = p[0];
  if (b == 0) {
    length = 0;
    return 0;
  }
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
    length = 1;
    const int k = (b & 0x1F) - 1;
    return (fold ? kLetterFolded[k] : kLetterOrdered[k]) + kWeightBase;
  }
  if (b == 0xC3 && p[1] >= 0x80 && p[1] <= 0xBF) {
    length = 2;
    const int k = p[1] & 0x1F;
    return (fold ? kLatinFolded[k] : kLatinOrdered[k]) + kWeightBase;
  }
  int n;
  if (b < 0x80) {
    n = 1;
  } else if (b >= 0xC0 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
  } else if (b >= 0xF0 && b <= 0xF7) {
    n = 4;
  } else if (b >= 0xF8 && b <= 0xFB) {
    n = 5;
  } else if (b >= 0xFC && b <= 0xFD) {
    n = 6;
  } else {
    n = 1;  // a byte that starts no sequence stands for itself
  }
  std::uint64_t key = 0;
  int i = 0;
  for (; i < n && p[i] != 0; ++i) key = (key << 8) | p[i];
  length = i;
  return key;
}

}  // namespace

int CompareCollated(const char* a, const char* b, bool foldAccents) {
  const auto* pa = reinterpret_cast<const unsigned char*>(a == nullptr ? "" : a);
  const auto* pb = reinterpret_cast<const unsigned char*>(b == nullptr ? "" : b);
  while (*pa != 0 || *pb != 0) {
    int la = 0;
    int lb = 0;
    const std::uint64_t ka = CollationKey(pa, foldAccents, la);
    const std::uint64_t kb = CollationKey(pb, foldAccents, lb);
    if (ka != kb) return ka > kb ? 1 : -1;
    pa += la;
    pb += lb;
  }
  return 0;
}

int CompareCollatedStrings(const Utf8String& a, const Utf8String& b, bool foldAccents) {
  return CompareCollated(a.GetBuffer(), b.GetBuffer(), foldAccents);
}

// ---------------------------------------------------------------------------
// Paths.

namespace {

int LastSeparator(const Utf8String& path) {
  for (std::uint32_t i = path.GetByteLength(); i-- > 0;) {
    const char c = path.GetByteAt(i);
    if (c == '/' || c == '\\') return static_cast<int>(i);
  }
  return -1;
}

int LastDot(const Utf8String& path) {
  for (std::uint32_t i = path.GetByteLength(); i-- > 0;) {
    if (path.GetByteAt(i) == '.') return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

Utf8String GetFileName(const Utf8String& path) {
  const int separator = LastSeparator(path);
  return separator < 0 ? path : path.SubStringBytes(static_cast<std::uint32_t>(separator) + 1);
}

Utf8String GetBaseName(const Utf8String& path) {
  Utf8String name = GetFileName(path);
  const int dot = LastDot(name);
  return dot < 0 ? name : name.SubStringBytes(0, dot);
}

Utf8String GetExtension(const Utf8String& path) {
  const int dot = LastDot(path);
  return dot < 0 ? Utf8String() : path.SubStringBytes(static_cast<std::uint32_t>(dot) + 1);
}

Utf8String GetDirectory(const Utf8String& path) {
  const int separator = LastSeparator(path);
  return separator < 0 ? path : path.SubStringBytes(0, separator);
}

Utf8String GetDirectoryWithSeparator(const Utf8String& path) {
  const int separator = LastSeparator(path);
  return separator < 0 ? path : path.SubStringBytes(0, separator + 1);
}

void ReplaceExtension(Utf8String& path, const Utf8String& extension) {
  const int dot = LastDot(path);
  if (dot >= 0) path = path.SubStringBytes(0, dot);
  path.Append(extension);
}

void RemoveTrailingSeparator(Utf8String& path) {
  const int separator = LastSeparator(path);
  if (!path.IsEmpty() && separator == static_cast<int>(path.GetByteLength()) - 1) path.PopBack();
}

void NormalizeSeparators(Utf8String& path, char separator) {
  char from;
  if (separator == '\\') {
    from = '/';
  } else if (separator == '/') {
    from = '\\';
  } else {
    return;
  }
  for (std::uint32_t i = 0; i < path.GetByteLength(); ++i) {
    if (path.GetByteAt(i) == from) *path.GetBufferAt(i) = separator;
  }
}

void NormalizeBackslashes(Utf8String& path) {
  NormalizeSeparators(path, '\\');
}

}  // namespace Yorb::Misc
