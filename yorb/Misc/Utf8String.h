#pragma once

#include <concepts>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "yorb/Misc/ByteScan.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/StringBufferPool.h"

namespace Yorb::Misc {

namespace Utf8StringDetail {

// Bit i set where the 16 bytes at a and b differ or where a holds a NUL.
inline std::uint32_t StopMask16(const char* a, const char* b) {
#if defined(__x86_64__)
  using Bytes = char __attribute__((vector_size(16)));
  Bytes x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  const auto same = static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(x == y));
  const auto nul = static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(x == Bytes{}));
  return (~same | nul) & 0xFFFFu;
#else
  std::uint32_t stops = 0;
  for (int i = 0; i < 16; ++i) {
    if (a[i] != b[i] || a[i] == 0) stops |= 1u << i;
  }
  return stops;
#endif
}

}  // namespace Utf8StringDetail

// The string of all own code: UTF-8 bytes with a terminating NUL, kept in a
// 64-byte buffer inside the object until they outgrow it, then in a block of
// StringBufferPool. Positions and counts are characters unless a name says
// bytes; comparisons compare bytes. Nothing validates UTF-8 on the way in.
// One string is used by one thread at a time.
class Utf8String {
 public:
  static constexpr std::uint32_t kInlineSize = 64;
  // Capacities of pool blocks are whole steps of this many bytes.
  static constexpr std::uint32_t kCapacityStep = 32;
  // printf-style formatting writes into a buffer of this size; longer results
  // are cut at the last whole character that fits.
  static constexpr std::uint32_t kFormatBufferSize = 1024;
  static constexpr int kNotFound = -1;
  static constexpr int kToEnd = -1;

  // The process-wide constant empty string.
  static const Utf8String Empty;

  // Requests an empty string whose buffer holds at least `bytes` bytes.
  struct Capacity {
    std::uint32_t bytes;
  };

  constexpr Utf8String()
      : charCount_(0),
        countValid_(true),
        inlineInUse_(true),
        asciiPrefix_(0),
        countWellFormed_(true),
        data_(inline_),
        capacity_(kInlineSize),
        byteCount_(1),
        inline_{} {}
  // Copies `byteLength` bytes (-1: up to the NUL) and adds a NUL.
  Utf8String(const char* text, int byteLength = -1);
  Utf8String(const Utf8String& other);
  Utf8String(Utf8String&& other) noexcept;
  explicit Utf8String(char c);
  Utf8String(const std::string& text);
  explicit Utf8String(const char16_t* utf16);
  explicit Utf8String(const std::u16string& utf16);
  explicit Utf8String(const char32_t* codePoints);
  explicit Utf8String(const std::u32string& codePoints);
  explicit Utf8String(Capacity capacity);
  // The whole contents of an open file (anything with GetSize() and
  // Read(buffer, count); IsOpen() is used when present). A leading byte-order
  // mark EF BB BF is dropped. The calling thread's error stack is cleared
  // first; a file that is not open pushes 10709 and leaves the string empty.
  template <class File>
  requires requires(File& f, void* p) {
    { f.GetSize() } -> std::convertible_to<std::uint32_t>;
    { f.Read(p, std::uint32_t{}) } -> std::convertible_to<std::uint32_t>;
  }
  explicit Utf8String(File& file);
  ~Utf8String();

  Utf8String& operator=(const Utf8String& other);
  Utf8String& operator=(Utf8String&& other) noexcept;
  Utf8String& operator=(const char* text) { return AssignCString(text); }

  // Size and access.
  int GetLength() const;
  std::uint32_t GetByteLength() const { return byteCount_ - 1; }
  std::uint32_t GetCapacity() const { return capacity_ - 1; }
  bool IsEmpty() const { return byteCount_ <= 1; }
  const char* GetBuffer() const { return data_; }
  // Writing through it must leave character boundaries where they are and
  // ASCII bytes ASCII: the string keeps what it learnt about its characters.
  char* GetBufferAt(std::uint32_t byteOffset) { return data_ + byteOffset; }
  const char* GetBufferAt(std::uint32_t byteOffset) const { return data_ + byteOffset; }
  char GetByteAt(std::uint32_t byteOffset) const { return data_[byteOffset]; }
  // Decodes the code point at a character index; 0 past the end.
  std::uint32_t GetCharAt(int index) const;

  // Assignment.
  Utf8String& Assign(const Utf8String& other);
  Utf8String& Assign(const char* text) { return AssignCString(text); }
  Utf8String& AssignCString(const char* text);
  Utf8String& AssignBytes(const void* bytes, std::uint32_t byteLength);
  Utf8String& AssignWide(const char16_t* utf16);
  Utf8String& AssignWide(const char16_t* utf16, std::uint32_t units);
  Utf8String& AssignWide(const std::u16string& utf16);
  Utf8String& AssignUtf32(const char32_t* codePoints);
  Utf8String& AssignUtf32(const std::u32string& codePoints);
  // Text in the system code page (UTF-8 here), passed through UTF-16;
  // undecodable bytes become U+FFFD.
  Utf8String& AssignAnsi(const char* text);
  // As AssignAnsi, but text with an invalid sequence leaves the string empty.
  Utf8String& AssignAnsiStrict(const std::string& text);
  Utf8String& AssignFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  Utf8String& AssignSubString(const Utf8String& other, int index, int count = kToEnd);
  Utf8String& AssignRepeat(std::uint32_t count, char byte);
  // Empties the string and keeps its buffer.
  void Clear();
  void Swap(Utf8String& other) noexcept;

  // Appending and single bytes.
  Utf8String& Append(const Utf8String& other);
  Utf8String& operator+=(const Utf8String& other) { return Append(other); }
  Utf8String& operator+=(const char* text) { return AppendCString(text); }
  Utf8String& operator+=(char byte) { return AppendByte(byte); }
  Utf8String& AppendCString(const char* text);
  // Inline while the bytes fit the capacity (short pieces, mostly): the
  // buffer stays where it is, so bytes of the string itself stay valid too.
  Utf8String& AppendBytes(const void* bytes, std::uint32_t byteLength) {
    if (bytes == nullptr || byteLength == 0) return *this;
    const std::uint32_t old = byteCount_;
    if (byteLength > capacity_ - old && !RaiseCapacityInBlock(old + byteLength))
      return AppendBytesGrowing(bytes, byteLength);
    countValid_ = false;
    countWellFormed_ = false;
    // Bytes added at the end can only lengthen an ASCII stretch that runs to
    // the end; one that stops earlier (or is unknown) stays as it is.
    if (asciiPrefix_ == old - 1) asciiPrefix_ = kAsciiUnknown;
    std::memmove(data_ + old - 1, bytes, byteLength);
    byteCount_ = old + byteLength;
    data_[byteCount_ - 1] = 0;
    return *this;
  }
  void AppendChar(char byte) { AppendByte(byte); }
  Utf8String& AppendByte(char byte);
  // Appends one byte and answers the (possibly moved) buffer.
  char* AppendByteGetBuffer(char byte);
  void PushFront(char byte);
  // Remove and answer the last or first byte; 0 on an empty string.
  char PopBack();
  char PopFront();

  // New strings.
  Utf8String Concat(const Utf8String& other) const;
  Utf8String ConcatCString(const char* text) const;
  static Utf8String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static Utf8String FormatAnsi(const char* format, ...) __attribute__((format(printf, 1, 2)));
  Utf8String SubString(int index, int count = kToEnd) const;
  Utf8String SubStringBytes(std::uint32_t byteOffset, int byteCount = kToEnd) const;
  // The longest prefix of at most n bytes that ends on a character boundary
  // (-1: the whole text).
  Utf8String LeftBytes(int n) const;

  // Editing.
  Utf8String& Erase(int index, int count = kToEnd);
  Utf8String& Insert(int index, const Utf8String& text);
  Utf8String& InsertBytes(std::uint32_t byteOffset, const void* bytes, std::uint32_t byteLength);
  Utf8String& Replace(int index, int count, const Utf8String& text);
  // Replaces every occurrence of `from`; the search goes on after each
  // inserted replacement, so a replacement containing `from` terminates.
  // Answers the number of replacements.
  int ReplaceAll(const Utf8String& from, const Utf8String& to);
  Utf8String& ResizeChars(int count, char fill = 0);
  Utf8String& Reserve(std::uint32_t bytes);
  Utf8String& ToUpper(bool wordInitialOnly = false, bool firstOnly = false, bool stripAccents = false);
  Utf8String& ToLower();
  // Masks the words of the calling thread's word filter in place.
  void ApplyWordFilter();
  void FilterWords() { ApplyWordFilter(); }

  // Searching; results are character indices, -1 when nothing is found.
  // A needle of 1 to 16 bytes from a start inside the known ASCII stretch
  // in a text of at most 16 places to look at (a key looked up in a name,
  // mostly) is searched with one 16-byte look and no further call; a single
  // byte (a separator) in a longer text from such a start goes to memchr.
  int Find(const Utf8String& sub, int start = 0) const;
  // A search from the end looks at the last place first (where a suffix, a
  // file's extension, mostly lies): in a counted well-formed text a
  // well-formed needle found there is a character of its own, and its index
  // is the text's count less the needle's. For needles of up to 8 bytes that
  // look is inline.
  [[gnu::always_inline]] int ReverseFind(const Utf8String& sub, int start = -1) const {
    if (start == -1 && EndsWithShortCounted(sub)) return charCount_ - sub.charCount_;
    return ReverseFindBytes(sub, start);
  }
  int FindFirstOf(const Utf8String& set, int start = 0) const;
  int FindFirstNotOf(const Utf8String& set, int start = 0) const;
  int FindLastOf(const Utf8String& set, int start = -1) const;
  int FindLastNotOf(const Utf8String& set, int start = -1) const;
  // Second forms: each character of the text is looked up in the set with
  // Find; same results as the forms above.
  int FindFirstOf(const char* set, int start = 0) const;
  int FindFirstNotOf(const char* set, int start = 0) const;
  int FindLastOf(const char* set, int start = -1) const;
  int FindLastNotOf(const char* set, int start = -1) const;
  // With negate clear: the first (last) position where `sub` occurs; with it
  // set: the first (last) position where it does not.
  int FindOccurrence(const Utf8String& sub, int start = 0, bool negate = false) const;
  int ReverseFindOccurrence(const Utf8String& sub, int start = -1, bool negate = false) const;

  // Comparison (bytes).
  bool Equals(const Utf8String& other) const;
  bool Equals(const char* text) const;
  bool NotEquals(const Utf8String& other) const { return !Equals(other); }
  int Compare(const Utf8String& other) const {
    // Inline: most comparisons are of short keys and names.
    const std::uint32_t n = byteCount_ < other.byteCount_ ? byteCount_ : other.byteCount_;
    return n <= 16 ? CompareShort(data_, other.data_, n) : CompareBytes(data_, other.data_, n);
  }
  bool IsLess(const Utf8String& other) const { return Compare(other) < 0; }
  bool IsLessOrEqual(const Utf8String& other) const { return Compare(other) <= 0; }
  bool IsGreater(const Utf8String& other) const { return Compare(other) > 0; }
  bool IsGreaterOrEqual(const Utf8String& other) const { return Compare(other) >= 0; }
  int CompareSubString(int start, int count, const Utf8String& other) const;
  int CompareSubStrings(int start, int count, const Utf8String& other, int otherStart, int otherCount) const;

  // Conversion out.
  std::u16string ToWideString() const;
  const char16_t* ToWideCString(std::u16string& out) const;
  // Text in the system code page (UTF-8 here); `out` is left as it was when
  // the conversion fails.
  const char* ToAnsi(std::string& out) const;
  void ToUtf32String(std::u32string& out) const;
  std::string ToStdString() const { return std::string(data_, byteCount_ - 1); }

  // Static functions on raw buffers. Encoders and converters that take an
  // output pointer answer what they would write when it is null.
  static int CharByteLength(unsigned char leadByte);
  // Answers the byte length of the character at `bytes`; `codePoint` gets 0
  // for an undecodable first byte.
  static int DecodeCodePoint(const char* bytes, std::uint32_t* codePoint);
  static int EncodeCodePoint(std::uint32_t codePoint, char* out);
  static int EncodeUcs2(char16_t unit, char* out);
  // Encodes a NUL-terminated array of code points (no terminator written).
  static int EncodeUtf32String(const char32_t* codePoints, char* out);
  // NUL-terminated UTF-8 to UTF-16. Answers the units without the terminator;
  // a non-null `out` must hold that many plus one and gets a terminating 0.
  static int Utf8ToUtf16(const char* utf8, char16_t* out);
  // NUL-terminated UTF-16 to UTF-8; answers the bytes, writes no terminator.
  static int Utf16ToUtf8(const char16_t* utf16, char* out);
  static int WStringToUtf8(const std::u16string& utf16, char* out);
  // Replace `out` with the conversion of a NUL-terminated UTF-8 text.
  static void Utf8ToWString(const char* utf8, std::u16string& out);
  static void Utf8ToUtf32String(const char* utf8, std::u32string& out);
  static int CompareBytes(const char* a, const char* b, std::uint32_t n) {
    const std::size_t i = FirstStopOfComparison(a, b, n);
    // Past the end, or at a NUL that both texts share: equal.
    if (i == n || a[i] == b[i]) return 0;
    return static_cast<signed char>(a[i]) - static_cast<signed char>(b[i]);
  }
  // CompareBytes for n <= 16 with one 16-byte look at each text; reads up to
  // 16 bytes, which every string's buffer holds (64 bytes at least).
  static int CompareShort(const char* a, const char* b, std::uint32_t n) {
    const std::uint32_t stops = Utf8StringDetail::StopMask16(a, b) & ((1u << n) - 1);
    if (stops == 0) return 0;
    const int i = __builtin_ctz(stops);
    // At a NUL that both texts share: equal.
    if (a[i] == b[i]) return 0;
    return static_cast<signed char>(a[i]) - static_cast<signed char>(b[i]);
  }
  // Strict check; length -1 means up to the NUL; null gives false.
  static bool IsValidUtf8(const char* bytes, int length = -1);
  // Splits at delimiter characters; a token opened just after a delimiter
  // runs to the next occurrence of that same delimiter (quoted tokens).
  static int Split(const Utf8String& text, const Utf8String& delimiters, std::vector<Utf8String>& tokens);

 private:
  // Makes room for `newByteCount` bytes (terminator included) and sets the
  // byte count; the caller writes the terminator.
  void Resize(std::uint32_t newByteCount);
  // When the pool block behind the string (not the inline buffer) holds
  // `byteCount` bytes, raises the capacity to the 32-byte step that holds
  // them and answers true: the block's room is used in place.
  bool RaiseCapacityInBlock(std::uint32_t byteCount) {
    if (inlineInUse_) return false;
    const std::uint32_t step = (byteCount + kCapacityStep - 1) & ~(kCapacityStep - 1);
    if (StringBufferPool::BlockPayloadSize(data_) < step) return false;
    capacity_ = step;
    return true;
  }
  // True when both texts are counted and well-formed, `sub` has 1 to 8 bytes,
  // the text more than 8, and the text ends with the bytes of `sub`: the
  // needle's first 8 bytes shifted up to the top of a word (which drops what
  // follows the needle in its buffer, 64 bytes at least, so the load stays
  // inside) against the text's last 8 bytes, whose lower bytes the shift back
  // drops. Three well-predicted tests before the loads (fewer instructions
  // than one combined test), one after.
  [[gnu::always_inline]] bool EndsWithShortCounted(const Utf8String& sub) const {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint32_t kWord = sizeof(std::uint64_t);
    const std::uint32_t m = sub.byteCount_ - 1;
    if (!(countWellFormed_ & sub.countWellFormed_) || m - 1 >= kWord || byteCount_ <= kWord) return false;
    std::uint64_t tail, needle;
    std::memcpy(&tail, End() - kWord, kWord);
    std::memcpy(&needle, sub.data_, kWord);
    const std::uint32_t unused = (kWord - m) * 8;
    return ((tail ^ (needle << unused)) >> unused) == 0;
#else
    (void)sub;
    return false;
#endif
  }
  // AppendBytes past the block's room: the string moves to a new block.
  Utf8String& AppendBytesGrowing(const void* bytes, std::uint32_t byteLength);
  void AssignFormatV(const char* format, va_list args);
  void ReadFileContents(std::uint32_t size, bool isOpen, void* file,
                        std::uint32_t (*read)(void* file, void* buffer, std::uint32_t count));
  // Byte offset of a character index, clamped to the terminator.
  std::uint32_t ByteOffsetOf(int index) const;
  const char* End() const {
    return data_ + byteCount_ - 1;
  }
  // The number of leading bytes that are ASCII (each a character of its
  // own), looked at up to kAsciiPrefixLimit bytes; so for a position in that
  // stretch the character index is the byte offset. Found when first asked
  // for and forgotten, like the character count, by every change of the
  // bytes (bytes written through GetBufferAt must keep ASCII bytes ASCII).
  std::uint32_t AsciiPrefix() const {
    if (asciiPrefix_ == kAsciiUnknown) FindAsciiPrefix();
    return asciiPrefix_;
  }
  void FindAsciiPrefix() const;
  int FindCounting(const Utf8String& sub, int start) const;
  // ReverseFind past its inline look at the last place: looks there again
  // for the needles that the inline look leaves out, then searches.
  int ReverseFindBytes(const Utf8String& sub, int start) const;
  // Find past its inline paths: long needles and texts, starts past the
  // ASCII stretch or before it is known.
  int FindElsewhere(const Utf8String& sub, int start) const;
  // Find of a single byte in a longer text from `from` inside the known
  // ASCII stretch.
  int FindByteFromStretch(const Utf8String& sub, std::uint32_t from) const;
  // Find from `p`, a character start at character `index`.
  int FindFrom(const Utf8String& sub, const char* p, int index) const;
  // FindFrom with one 16-byte look (see the source).
  int FindInOneLook(const Utf8String& sub, const char* p, std::size_t n, std::uint32_t places,
                    const char* walkFrom, int walkIndex) const;
  // FindFrom for texts of more than 16 places to look at, long needles and
  // single bytes.
  int FindFromLong(const Utf8String& sub, const char* p, int index) const;

  static constexpr std::uint16_t kAsciiUnknown = 0x7FFF;
  static constexpr std::uint32_t kAsciiPrefixLimit = 1024;
  static_assert(kAsciiPrefixLimit < kAsciiUnknown, "the ASCII stretch must fit beside its unknown mark");
  static_assert((kAsciiUnknown & (kAsciiUnknown + 1)) == 0,
                "Find masks the stretch plus one to 0 when unknown");
  // The number of places a search looks at with one vector (see FindFrom).
  static constexpr std::size_t kShortSearch = 16;

  mutable std::int32_t charCount_;
  mutable bool countValid_;
  bool inlineInUse_;
  mutable std::uint16_t asciiPrefix_ : 15;
  // The count is valid and the counted text is well-formed (see
  // SkipWellFormedCharacters) and holds no NUL, so every byte that is not a
  // continuation byte starts a character and a character index can be counted
  // from the end as well as from the start. Cleared with the count's valid
  // flag wherever the bytes change, so on its own it says the count is valid.
  mutable std::uint16_t countWellFormed_ : 1;
  char* data_;
  std::uint32_t capacity_;
  std::uint32_t byteCount_;
  char inline_[kInlineSize];
};

Utf8String operator+(const Utf8String& a, const Utf8String& b);
inline bool operator==(const Utf8String& a, const Utf8String& b) {
  return a.Equals(b);
}
inline bool operator==(const Utf8String& a, const char* b) {
  return a.Equals(b);
}
inline bool operator<(const Utf8String& a, const Utf8String& b) {
  return a.IsLess(b);
}
inline bool operator<=(const Utf8String& a, const Utf8String& b) {
  return a.IsLessOrEqual(b);
}
inline bool operator>(const Utf8String& a, const Utf8String& b) {
  return a.IsGreater(b);
}
inline bool operator>=(const Utf8String& a, const Utf8String& b) {
  return a.IsGreaterOrEqual(b);
}
inline void swap(Utf8String& a, Utf8String& b) noexcept {
  a.Swap(b);
}

template <class File>
requires requires(File& f, void* p) {
  { f.GetSize() } -> std::convertible_to<std::uint32_t>;
  { f.Read(p, std::uint32_t{}) } -> std::convertible_to<std::uint32_t>;
}
Utf8String::Utf8String(File& file) : Utf8String() {
  bool isOpen = true;
  if constexpr (requires { static_cast<bool>(file.IsOpen()); }) isOpen = static_cast<bool>(file.IsOpen());
  ReadFileContents(isOpen ? static_cast<std::uint32_t>(file.GetSize()) : 0, isOpen, &file,
                   [](void* f, void* buffer, std::uint32_t count) -> std::uint32_t {
                     return static_cast<std::uint32_t>(static_cast<File*>(f)->Read(buffer, count));
                   });
}

}  // namespace Yorb::Misc
