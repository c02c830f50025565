#include "yorb/Misc/Utf8String.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "yorb/Misc/ByteScan.h"
#include "yorb/Misc/StringBufferPool.h"
#include "yorb/Misc/TextCodec.h"

namespace Yorb::Misc {

constinit const Utf8String Utf8String::Empty;

namespace {

// The byte length of a character by its first byte; stray continuation bytes
// count as 2-byte leads.
constexpr int LeadByteLength(unsigned char b) {
  if (b < 0x80) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  if (b < 0xFC) return 5;
  if (b < 0xFE) return 6;
  return 1;
}

// LeadByteLength as a table, for walks that take one step per character.
constexpr auto kCharByteLength = [] {
  std::array<std::uint8_t, 256> lengths{};
  for (int b = 0; b < 256; ++b)
    lengths[b] = static_cast<std::uint8_t>(LeadByteLength(static_cast<unsigned char>(b)));
  return lengths;
}();

inline bool IsContinuation(unsigned char b) {
  return b >= 0x80 && b <= 0xBF;
}

// Steps over one character without passing `end`.
inline const char* Next(const char* p, const char* end) {
  const auto n = static_cast<std::ptrdiff_t>(Utf8String::CharByteLength(static_cast<unsigned char>(*p)));
  return end - p < n ? end : p + n;
}

// Walks `count` characters from `p` (all of them for -1), stopping at `end`.
inline const char* Walk(const char* p, const char* end, int count) {
  if (count < 0) return end;
  while (count-- > 0 && p < end) p = Next(p, end);
  return p;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Requests below this size are served by the pool's classes, whose block
// sizes double from one class to the next.
constexpr std::uint32_t kLargestClassBlock = 2048;
// A block header records payloads up to this size.
constexpr std::uint64_t kLargestRecordedPayload = 0xFFFFFF;
// Texts at least this long are counted with the wide scan.
constexpr std::ptrdiff_t kWideCountSpan = 64;

// The block to ask the pool for when a string needs `capacity` bytes. A
// string leaving its inline buffer, and one that still fits a class block,
// asks for the capacity itself (the class block's extra room is used in
// place later); a string that has outgrown the classes asks for half as much
// again, in whole steps, so that growth by appends copies the text a bounded
// number of times per doubling. Beyond what a header records the capacity
// itself is asked for.
inline std::uint32_t BlockRequestFor(std::uint32_t capacity, bool leavingInline) {
  if (leavingInline || capacity < kLargestClassBlock) return capacity;
  const std::uint64_t roomy = (std::uint64_t{capacity} + capacity / 2 + Utf8String::kCapacityStep - 1) &
                              ~std::uint64_t{Utf8String::kCapacityStep - 1};
  return roomy <= kLargestRecordedPayload ? static_cast<std::uint32_t>(roomy) : capacity;
}

// The number of ASCII bytes (each a character) from `p` on, looked at eight
// at a time while eight bytes are left before `end`, else one.
inline std::ptrdiff_t AsciiRun(const char* p, const char* end) {
  if (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t high = word & kHighBits;
    return high == 0 ? 8 : __builtin_ctzll(high) >> 3;
  }
  return static_cast<unsigned char>(*p) < 0x80 ? 1 : 0;
}

// CountTo over a short span, the usual case in names and paths: without
// setting up the wide scan, ASCII a word at a time, the rest a character at a
// time.
inline const char* CountToNear(const char* p, const char* target, const char* end, int& count) {
  while (p < target) {
    const std::ptrdiff_t ascii = AsciiRun(p, end);
    if (ascii >= target - p) {
      count += static_cast<int>(target - p);
      return target;
    }
    // The ASCII bytes, then the character that ended them.
    p = Next(p + ascii, end);
    count += static_cast<int>(ascii) + 1;
  }
  return p;
}

// CountTo over a long span: well-formed stretches with the wide scan, the
// rest eight ASCII bytes or one character at a time.
const char* CountToFar(const char* p, const char* target, const char* end, int& count) {
  for (;;) {
    p = SkipWellFormedCharacters(p, target, count);
    // What stopped the wide scan is walked a character at a time, a stretch
    // at least, before the wide scan gets another go.
    const char* resume = target - p > 64 ? p + 32 : target;
    while (resume - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t high = word & kHighBits;
      if (high == 0) {
        p += 8;
        count += 8;
        continue;
      }
      const int ascii = __builtin_ctzll(high) >> 3;
      p += ascii;
      count += ascii + 1;
      p = Next(p, end);
    }
    while (p < resume) {
      p = Next(p, end);
      ++count;
    }
    if (p >= target) return p;
  }
}

// Walks characters from `p` until the character that starts at or after
// `target` (and not past `end`), adding the characters passed to `count`.
inline const char* CountTo(const char* p, const char* target, const char* end, int& count) {
  return target - p < 64 ? CountToNear(p, target, end, count) : CountToFar(p, target, end, count);
}

// Walks `n` characters from `p` without passing `end`, adding the characters
// passed to `count`.
inline const char* WalkCounting(const char* p, const char* end, int n, int& count) {
  const int goal = count + n;
  while (count < goal && p < end) {
    const std::ptrdiff_t ascii = AsciiRun(p, end);
    if (ascii > 0) {
      const std::ptrdiff_t step = ascii < goal - count ? ascii : goal - count;
      p += step;
      count += static_cast<int>(step);
    } else {
      p = Next(p, end);
      ++count;
    }
  }
  return p;
}

// True when the character at `p` is one byte of ASCII, or a lead byte
// 0xC0-0xF7 followed, before `end`, by exactly the continuation bytes its
// length asks for: the form SkipWellFormedCharacters passes over.
inline bool StartsWellFormedCharacter(const char* p, const char* end) {
  const auto lead = static_cast<unsigned char>(*p);
  if (lead < 0x80) return true;
  if (lead < 0xC0 || lead > 0xF7) return false;
  const int n = kCharByteLength[lead];
  if (end - p < n) return false;
  for (int i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// The characters of well-formed text in [p, end): its bytes that are not
// continuation bytes, eight at a time.
inline int CountWellFormedCharacters(const char* p, const char* end) {
  int count = 0;
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // A continuation byte has its top bit set and the next one clear.
    count += 8 - std::popcount(word & ~(word << 1) & kHighBits);
  }
  for (; p < end; ++p) count += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
  return count;
}

bool Contains(const char* from, const char* to, const void* p) {
  auto* b = static_cast<const char*>(p);
  return b >= from && b < to;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction.

Utf8String::Utf8String(const char* text, int byteLength) : Utf8String() {
  if (text == nullptr) return;
  AssignBytes(text, byteLength < 0 ? static_cast<std::uint32_t>(std::strlen(text))
                                   : static_cast<std::uint32_t>(byteLength));
}

Utf8String::Utf8String(const Utf8String& other) : Utf8String() {
  Assign(other);
}

Utf8String::Utf8String(Utf8String&& other) noexcept : Utf8String() {
  *this = std::move(other);
}

Utf8String::Utf8String(char c) : Utf8String() {
  AssignBytes(&c, 1);
}

Utf8String::Utf8String(const std::string& text) : Utf8String() {
  AssignBytes(text.data(), static_cast<std::uint32_t>(text.size()));
}

Utf8String::Utf8String(const char16_t* utf16) : Utf8String() {
  AssignWide(utf16);
}

Utf8String::Utf8String(const std::u16string& utf16) : Utf8String() {
  AssignWide(utf16);
}

Utf8String::Utf8String(const char32_t* codePoints) : Utf8String() {
  AssignUtf32(codePoints);
}

Utf8String::Utf8String(const std::u32string& codePoints) : Utf8String() {
  AssignUtf32(codePoints);
}

Utf8String::Utf8String(Capacity capacity) : Utf8String() {
  Reserve(capacity.bytes);
}

Utf8String::~Utf8String() {
  if (!inlineInUse_) StringBufferPool::Free(data_);
}

Utf8String& Utf8String::operator=(const Utf8String& other) {
  return Assign(other);
}

Utf8String& Utf8String::operator=(Utf8String&& other) noexcept {
  if (&other == this) return *this;
  if (other.inlineInUse_) {
    // Inline bytes always fit into whatever buffer this string has.
    std::memcpy(data_, other.data_, other.byteCount_);
    byteCount_ = other.byteCount_;
  } else {
    if (!inlineInUse_) StringBufferPool::Free(data_);
    data_ = other.data_;
    capacity_ = other.capacity_;
    byteCount_ = other.byteCount_;
    inlineInUse_ = false;
    other.data_ = other.inline_;
    other.capacity_ = kInlineSize;
    other.inlineInUse_ = true;
  }
  charCount_ = other.charCount_;
  countValid_ = other.countValid_;
  countWellFormed_ = other.countWellFormed_;
  asciiPrefix_ = other.asciiPrefix_;
  other.byteCount_ = 1;
  other.data_[0] = 0;
  other.charCount_ = 0;
  other.countValid_ = true;
  other.countWellFormed_ = true;
  other.asciiPrefix_ = kAsciiUnknown;
  return *this;
}

void Utf8String::Resize(std::uint32_t newByteCount) {
  countValid_ = false;
  countWellFormed_ = false;
  asciiPrefix_ = kAsciiUnknown;
  // The capacity keeps its 32-byte steps, but the block behind it may hold
  // more: a class block is larger than most requests, and a heap block is
  // taken with room to grow. While the block holds the next step, the
  // capacity rises in place and nothing is copied, so a string that grows by
  // appends is copied a bounded number of times per doubling instead of once
  // per 32 bytes.
  if (newByteCount > capacity_ && !RaiseCapacityInBlock(newByteCount)) {
    const std::uint32_t capacity = (newByteCount + kCapacityStep - 1) & ~(kCapacityStep - 1);
    auto* block = static_cast<char*>(StringBufferPool::Allocate(BlockRequestFor(capacity, inlineInUse_)));
    if (block == nullptr) throw std::bad_alloc();
    std::memcpy(block, data_, byteCount_);
    if (!inlineInUse_) StringBufferPool::Free(data_);
    data_ = block;
    capacity_ = capacity;
    inlineInUse_ = false;
  }
  byteCount_ = newByteCount;
}

Utf8String& Utf8String::Reserve(std::uint32_t bytes) {
  const std::uint32_t count = byteCount_;
  const bool valid = countValid_;
  const bool wellFormed = countWellFormed_;
  if (bytes > capacity_) Resize(bytes);
  byteCount_ = count;
  countValid_ = valid;
  countWellFormed_ = valid && wellFormed;
  asciiPrefix_ = kAsciiUnknown;
  return *this;
}

void Utf8String::ReadFileContents(std::uint32_t size, bool isOpen, void* file,
                                  std::uint32_t (*read)(void*, void*, std::uint32_t)) {
  ErrorStack::Clear();
  Clear();
  if (!isOpen) {
    ErrorStack::Push(ErrorStack::kFileNotOpen);
    return;
  }
  Reserve(size + 1);
  std::uint32_t total = 0;
  if (size >= 3) {
    const std::uint32_t head = read(file, data_, 3);
    if (head == 3 && static_cast<unsigned char>(data_[0]) == 0xEF &&
        static_cast<unsigned char>(data_[1]) == 0xBB && static_cast<unsigned char>(data_[2]) == 0xBF) {
      total = read(file, data_, size - 3);
    } else if (head == 3) {
      total = 3 + read(file, data_ + 3, size - 3);
    } else {
      total = head;
    }
  } else {
    // A closed file answers 0 here and reports itself on the error stack.
    total = read(file, data_, size);
  }
  if (total > size) total = size;
  byteCount_ = total + 1;
  data_[total] = 0;
  countValid_ = false;
  countWellFormed_ = false;
  asciiPrefix_ = kAsciiUnknown;
}

// ---------------------------------------------------------------------------
// Size and access.

int Utf8String::GetLength() const {
  if (countValid_) return charCount_;
  const char* p = data_;
  const char* end = End();
  int count = 0;
  bool wellFormed = true;
  if (std::memchr(p, 0, static_cast<std::size_t>(end - p)) != nullptr) {
    // The count ends at a NUL inside the bytes (unless a character steps
    // over it); such text is not counted from its end.
    wellFormed = false;
    while (p < end && *p != 0) {
      p = Next(p, end);
      ++count;
    }
  } else {
    while (p < end) {
      if (end - p >= kWideCountSpan) p = SkipWellFormedCharacters(p, end, count);
      // What stopped the wide scan (or a short text) is walked a character
      // at a time, a stretch at least, checking each character's form.
      const char* resume = end - p > kWideCountSpan ? p + kWideCountSpan / 2 : end;
      while (p < resume) {
        wellFormed = wellFormed && StartsWellFormedCharacter(p, end);
        p = Next(p, end);
        ++count;
      }
    }
  }
  charCount_ = count;
  countValid_ = true;
  countWellFormed_ = wellFormed;
  return count;
}

std::uint32_t Utf8String::ByteOffsetOf(int index) const {
  return static_cast<std::uint32_t>(Walk(data_, End(), index < 0 ? 0 : index) - data_);
}

std::uint32_t Utf8String::GetCharAt(int index) const {
  const std::uint32_t offset = ByteOffsetOf(index);
  if (offset >= byteCount_ - 1) return 0;
  std::uint32_t cp = 0;
  DecodeCodePoint(data_ + offset, &cp);
  return cp;
}

// ---------------------------------------------------------------------------
// Assignment.

Utf8String& Utf8String::Assign(const Utf8String& other) {
  if (&other == this) return *this;
  Resize(other.byteCount_);
  std::memcpy(data_, other.data_, other.byteCount_);
  charCount_ = other.charCount_;
  countValid_ = other.countValid_;
  countWellFormed_ = other.countWellFormed_;
  asciiPrefix_ = other.asciiPrefix_;
  return *this;
}

Utf8String& Utf8String::AssignCString(const char* text) {
  if (text == nullptr) {
    Clear();
    return *this;
  }
  return AssignBytes(text, static_cast<std::uint32_t>(std::strlen(text)));
}

Utf8String& Utf8String::AssignBytes(const void* bytes, std::uint32_t byteLength) {
  if (bytes == nullptr) byteLength = 0;
  if (byteLength != 0 && Contains(data_, data_ + capacity_, bytes)) {
    const std::string copy(static_cast<const char*>(bytes), byteLength);
    return AssignBytes(copy.data(), byteLength);
  }
  Resize(byteLength + 1);
  if (byteLength != 0) std::memcpy(data_, bytes, byteLength);
  data_[byteLength] = 0;
  return *this;
}

Utf8String& Utf8String::AssignWide(const char16_t* utf16) {
  if (utf16 == nullptr) {
    Clear();
    return *this;
  }
  const int n = Utf16ToUtf8(utf16, nullptr);
  Resize(static_cast<std::uint32_t>(n) + 1);
  Utf16ToUtf8(utf16, data_);
  data_[n] = 0;
  return *this;
}

Utf8String& Utf8String::AssignWide(const char16_t* utf16, std::uint32_t units) {
  if (utf16 == nullptr) units = 0;
  return AssignWide(std::u16string(utf16 == nullptr ? u"" : utf16, units));
}

Utf8String& Utf8String::AssignWide(const std::u16string& utf16) {
  const int n = WStringToUtf8(utf16, nullptr);
  Resize(static_cast<std::uint32_t>(n) + 1);
  WStringToUtf8(utf16, data_);
  data_[n] = 0;
  return *this;
}

Utf8String& Utf8String::AssignUtf32(const char32_t* codePoints) {
  if (codePoints == nullptr) {
    Clear();
    return *this;
  }
  const int n = EncodeUtf32String(codePoints, nullptr);
  Resize(static_cast<std::uint32_t>(n) + 1);
  EncodeUtf32String(codePoints, data_);
  data_[n] = 0;
  return *this;
}

Utf8String& Utf8String::AssignUtf32(const std::u32string& codePoints) {
  std::uint32_t n = 0;
  for (char32_t cp : codePoints) n += static_cast<std::uint32_t>(EncodeCodePoint(cp, nullptr));
  Resize(n + 1);
  char* out = data_;
  for (char32_t cp : codePoints) out += EncodeCodePoint(cp, out);
  data_[n] = 0;
  return *this;
}

Utf8String& Utf8String::AssignAnsi(const char* text) {
  if (text == nullptr) {
    Clear();
    return *this;
  }
  return AssignWide(TextCodec::SystemToUtf16(text, std::strlen(text)));
}

Utf8String& Utf8String::AssignAnsiStrict(const std::string& text) {
  std::u16string wide;
  if (text.empty() || !TextCodec::SystemToUtf16Strict(text.data(), text.size(), wide)) {
    Clear();
    return *this;
  }
  return AssignWide(wide);
}

void Utf8String::AssignFormatV(const char* format, va_list args) {
  char buffer[kFormatBufferSize];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) {
    Clear();
    return;
  }
  if (static_cast<std::uint32_t>(n) < kFormatBufferSize) {
    AssignBytes(buffer, static_cast<std::uint32_t>(n));
    return;
  }
  // Cut an over-long result at the last whole character that fits.
  std::uint32_t length = kFormatBufferSize - 1;
  std::uint32_t lead = length - 1;
  while (lead > 0 && IsContinuation(static_cast<unsigned char>(buffer[lead]))) --lead;
  if (lead + static_cast<std::uint32_t>(CharByteLength(static_cast<unsigned char>(buffer[lead]))) > length) {
    length = lead;
  }
  AssignBytes(buffer, length);
}

Utf8String& Utf8String::AssignFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AssignFormatV(format, args);
  va_end(args);
  return *this;
}

Utf8String& Utf8String::AssignSubString(const Utf8String& other, int index, int count) {
  return Assign(other.SubString(index, count));
}

Utf8String& Utf8String::AssignRepeat(std::uint32_t count, char byte) {
  Resize(count + 1);
  std::memset(data_, static_cast<unsigned char>(byte), count);
  data_[count] = 0;
  return *this;
}

void Utf8String::Clear() {
  byteCount_ = 1;
  data_[0] = 0;
  charCount_ = 0;
  countValid_ = true;
  countWellFormed_ = true;
  asciiPrefix_ = kAsciiUnknown;
}

void Utf8String::Swap(Utf8String& other) noexcept {
  if (&other == this) return;
  Utf8String held(std::move(*this));
  *this = std::move(other);
  other = std::move(held);
}

// ---------------------------------------------------------------------------
// Appending and single bytes.

Utf8String& Utf8String::Append(const Utf8String& other) {
  return AppendBytes(other.data_, other.byteCount_ - 1);
}

Utf8String& Utf8String::AppendCString(const char* text) {
  if (text == nullptr) return *this;
  return AppendBytes(text, static_cast<std::uint32_t>(std::strlen(text)));
}

Utf8String& Utf8String::AppendBytesGrowing(const void* bytes, std::uint32_t byteLength) {
  const std::uint32_t old = byteCount_;
  if (Contains(data_, data_ + capacity_, bytes)) {
    // Appending (part of) the string itself: the buffer may move.
    const auto offset = static_cast<std::uint32_t>(static_cast<const char*>(bytes) - data_);
    Resize(old + byteLength);
    std::memmove(data_ + old - 1, data_ + offset, byteLength);
  } else {
    Resize(old + byteLength);
    std::memcpy(data_ + old - 1, bytes, byteLength);
  }
  data_[byteCount_ - 1] = 0;
  return *this;
}

Utf8String& Utf8String::AppendByte(char byte) {
  Resize(byteCount_ + 1);
  data_[byteCount_ - 2] = byte;
  data_[byteCount_ - 1] = 0;
  return *this;
}

char* Utf8String::AppendByteGetBuffer(char byte) {
  AppendByte(byte);
  return data_;
}

void Utf8String::PushFront(char byte) {
  InsertBytes(0, &byte, 1);
}

char Utf8String::PopBack() {
  if (byteCount_ <= 1) return 0;
  const char c = data_[byteCount_ - 2];
  data_[byteCount_ - 2] = 0;
  --byteCount_;
  countValid_ = false;
  countWellFormed_ = false;
  asciiPrefix_ = kAsciiUnknown;
  return c;
}

char Utf8String::PopFront() {
  if (byteCount_ <= 1) return 0;
  const char c = data_[0];
  std::memmove(data_, data_ + 1, byteCount_ - 1);
  --byteCount_;
  countValid_ = false;
  countWellFormed_ = false;
  asciiPrefix_ = kAsciiUnknown;
  return c;
}

// ---------------------------------------------------------------------------
// New strings.

Utf8String Utf8String::Concat(const Utf8String& other) const {
  Utf8String result(Capacity{byteCount_ + other.byteCount_ - 1});
  result.Assign(*this);
  result.Append(other);
  return result;
}

Utf8String Utf8String::ConcatCString(const char* text) const {
  Utf8String result(*this);
  result.AppendCString(text);
  return result;
}

Utf8String operator+(const Utf8String& a, const Utf8String& b) {
  return a.Concat(b);
}

Utf8String Utf8String::Format(const char* format, ...) {
  Utf8String result;
  va_list args;
  va_start(args, format);
  result.AssignFormatV(format, args);
  va_end(args);
  return result;
}

Utf8String Utf8String::FormatAnsi(const char* format, ...) {
  Utf8String formatted;
  va_list args;
  va_start(args, format);
  formatted.AssignFormatV(format, args);
  va_end(args);
  Utf8String result;
  result.AssignAnsi(formatted.GetBuffer());
  return result;
}

Utf8String Utf8String::SubString(int index, int count) const {
  if (count == 0) return Utf8String();
  const char* end = End();
  const char* p = data_;
  int i = 0;
  while (i < index && p < end) {
    p = Next(p, end);
    ++i;
  }
  if (i < index) return Utf8String();
  const char* q = Walk(p, end, count);
  return Utf8String(p, static_cast<int>(q - p));
}

Utf8String Utf8String::SubStringBytes(std::uint32_t byteOffset, int byteCount) const {
  const std::uint32_t length = byteCount_ - 1;
  if (byteOffset >= length) return Utf8String();
  std::uint32_t n = length - byteOffset;
  if (byteCount >= 0 && static_cast<std::uint32_t>(byteCount) < n) n = static_cast<std::uint32_t>(byteCount);
  return Utf8String(data_ + byteOffset, static_cast<int>(n));
}

Utf8String Utf8String::LeftBytes(int n) const {
  const auto length = static_cast<int>(byteCount_ - 1);
  if (n == -1 || n >= length) return *this;
  if (n <= 0) return Utf8String();
  int k = n - 1;
  while (k > 0 && IsContinuation(static_cast<unsigned char>(data_[k]))) --k;
  if (IsContinuation(static_cast<unsigned char>(data_[k]))) return Utf8String();
  if (k + CharByteLength(static_cast<unsigned char>(data_[k])) == n) return Utf8String(data_, n);
  return Utf8String(data_, k);
}

// ---------------------------------------------------------------------------
// Editing.

Utf8String& Utf8String::Erase(int index, int count) {
  if (index < 0) index = 0;
  if (GetLength() < index) return *this;
  const char* end = End();
  const char* from = Walk(data_, end, index);
  const char* to = Walk(from, end, count);
  const auto removed = static_cast<std::uint32_t>(to - from);
  if (removed == 0) return *this;
  const auto fromOffset = static_cast<std::uint32_t>(from - data_);
  std::memmove(data_ + fromOffset, to, byteCount_ - (fromOffset + removed));
  byteCount_ -= removed;
  countValid_ = false;
  countWellFormed_ = false;
  asciiPrefix_ = kAsciiUnknown;
  return *this;
}

Utf8String& Utf8String::Insert(int index, const Utf8String& text) {
  if (&text == this) return Insert(index, Utf8String(text));
  const Utf8String tail = SubString(index, kToEnd);
  Erase(index, kToEnd);
  Append(text);
  Append(tail);
  return *this;
}

Utf8String& Utf8String::InsertBytes(std::uint32_t byteOffset, const void* bytes, std::uint32_t byteLength) {
  if (byteOffset >= byteCount_ || bytes == nullptr || byteLength == 0) return *this;
  if (Contains(data_, data_ + capacity_, bytes)) {
    const std::string copy(static_cast<const char*>(bytes), byteLength);
    return InsertBytes(byteOffset, copy.data(), byteLength);
  }
  const std::uint32_t old = byteCount_;
  Resize(old + byteLength);
  std::memmove(data_ + byteOffset + byteLength, data_ + byteOffset, old - byteOffset);
  std::memcpy(data_ + byteOffset, bytes, byteLength);
  return *this;
}

Utf8String& Utf8String::Replace(int index, int count, const Utf8String& text) {
  if (&text == this) return Replace(index, count, Utf8String(text));
  Erase(index, count);
  return Insert(index, text);
}

int Utf8String::ReplaceAll(const Utf8String& from, const Utf8String& to) {
  // An empty pattern would match everywhere forever.
  if (from.IsEmpty()) return 0;
  if (&from == this || &to == this) return ReplaceAll(Utf8String(from), Utf8String(to));
  const int fromLength = from.GetLength();
  const int toLength = to.GetLength();
  // Each search starts again at the beginning, so that a replacement that
  // forms a new occurrence with its neighbours is replaced too (doubled
  // separators collapse to one). A replacement that contains the pattern
  // would be found again forever: then the search goes on after it instead.
  const bool endless = to.Find(from) >= 0;
  int replaced = 0;
  int position = Find(from, 0);
  while (position >= 0) {
    Erase(position, fromLength);
    Insert(position, to);
    ++replaced;
    position = Find(from, endless ? position + toLength : 0);
  }
  return replaced;
}

Utf8String& Utf8String::ResizeChars(int count, char fill) {
  if (count < 0) count = 0;
  const int length = GetLength();
  if (length >= count) return Erase(count, kToEnd);
  Reserve(static_cast<std::uint32_t>(count));
  if (fill != 0) {
    for (int i = length; i < count; ++i) AppendByte(fill);
  }
  return *this;
}

Utf8String& Utf8String::ToLower() {
  const std::uint32_t n = byteCount_ - 1;
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(data_[i]);
    if (c >= 'A' && c <= 'Z') {
      data_[i] = static_cast<char>(c + 0x20);
    } else if (c == 0xC3 && i + 1 < n) {
      const auto s = static_cast<unsigned char>(data_[i + 1]);
      if ((s >= 0x80 && s <= 0x96) || (s >= 0x98 && s <= 0x9E)) data_[i + 1] = static_cast<char>(s + 0x20);
      ++i;
    }
  }
  return *this;
}

namespace {

// The plain capital that an accented small letter (second byte after 0xC3)
// loses its accent to; 0 when it has none.
char PlainCapital(unsigned char second) {
  if (second >= 0xA0 && second <= 0xA5) return 'A';
  if (second >= 0xA8 && second <= 0xAB) return 'E';
  if (second >= 0xAC && second <= 0xAF) return 'I';
  if (second >= 0xB2 && second <= 0xB6) return 'O';
  if (second >= 0xB9 && second <= 0xBC) return 'U';
  return 0;
}

}  // namespace

Utf8String& Utf8String::ToUpper(bool wordInitialOnly, bool firstOnly, bool stripAccents) {
  std::uint32_t n = byteCount_ - 1;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (wordInitialOnly && firstOnly && i > 0) break;
    const bool wordStart = i == 0 || data_[i - 1] == ' ';
    if (wordInitialOnly && !wordStart) continue;
    const auto c = static_cast<unsigned char>(data_[i]);
    if (c >= 'a' && c <= 'z') {
      data_[i] = static_cast<char>(c - 0x20);
    } else if (c == 0xC3 && i + 1 < n) {
      const auto s = static_cast<unsigned char>(data_[i + 1]);
      if ((s >= 0xA0 && s <= 0xB6) || (s >= 0xB8 && s <= 0xBE)) {
        if (stripAccents && wordStart) {
          if (const char plain = PlainCapital(s); plain != 0) {
            data_[i] = plain;
            std::memmove(data_ + i + 1, data_ + i + 2, byteCount_ - (i + 2));
            --byteCount_;
            --n;
            countValid_ = false;
            countWellFormed_ = false;
            asciiPrefix_ = kAsciiUnknown;
            continue;
          }
        } else {
          data_[i + 1] = static_cast<char>(s - 0x20);
        }
      }
      ++i;
    }
  }
  return *this;
}

// ---------------------------------------------------------------------------
// Searching.

namespace {

// Positions where a needle of m bytes (m >= 2) may begin among the 16 bytes
// at p: bit i is set when p[i] is its first byte and p[i + m - 1] its last.
// Reads 16 bytes at p and 16 at p + m - 1.
inline std::uint32_t CandidateMask16(const char* p, char first, char last, std::size_t m) {
#if defined(__x86_64__)
  using Bytes = char __attribute__((vector_size(16)));
  Bytes head, tail;
  std::memcpy(&head, p, sizeof head);
  std::memcpy(&tail, p + m - 1, sizeof tail);
  const Bytes firstBytes = Bytes{} + first;
  const Bytes lastBytes = Bytes{} + last;
  return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128((head == firstBytes) & (tail == lastBytes))) &
         0xFFFFu;
#else
  std::uint32_t mask = 0;
  for (int i = 0; i < 16; ++i) {
    if (p[i] == first && p[i + m - 1] == last) mask |= 1u << i;
  }
  return mask;
#endif
}

// True when the n bytes at a and at b (n <= 16) are equal; reads 16 bytes at
// each.
inline bool Equal16(const char* a, const char* b, std::size_t n) {
#if defined(__x86_64__)
  using Bytes = char __attribute__((vector_size(16)));
  Bytes x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  const std::uint32_t wanted = (1u << n) - 1;
  return (static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(x == y)) & wanted) == wanted;
#else
  return std::memcmp(a, b, n) == 0;
#endif
}

// The character index of `at` by a walk from `q`, a character start at index
// `i`, when the walk stops there; -1 when it steps over it. For short spans:
// one table look per character. (A walk that would stop at the end of the
// text steps over `at` all the same, so the end needs no check here.)
inline int IndexByWalk(const char* q, int i, const char* at) {
  while (q < at) {
    q += kCharByteLength[static_cast<unsigned char>(*q)];
    ++i;
  }
  return q == at ? i : -1;
}

inline bool MatchesAt(const char* p, const char* end, const Utf8String& sub) {
  const std::uint32_t n = sub.GetByteLength();
  return static_cast<std::uint32_t>(end - p) >= n && *p == *sub.GetBuffer() &&
         std::memcmp(p, sub.GetBuffer(), n) == 0;
}

// True when the character [p, q) is one of the characters of `set`.
bool InSet(const char* p, const char* q, const Utf8String& set) {
  const char* s = set.GetBuffer();
  const char* end = s + set.GetByteLength();
  const auto n = static_cast<std::size_t>(q - p);
  while (s < end) {
    const char* t = Next(s, end);
    if (static_cast<std::size_t>(t - s) == n && std::memcmp(s, p, n) == 0) return true;
    s = t;
  }
  return false;
}

// Byte offsets of every character start, for backward walks.
std::vector<std::uint32_t> CharOffsets(const char* data, const char* end) {
  std::vector<std::uint32_t> offsets;
  for (const char* p = data; p < end; p = Next(p, end))
    offsets.push_back(static_cast<std::uint32_t>(p - data));
  return offsets;
}

// ReverseFind by a comparison at every character start of [data, end), for
// texts where a byte match can begin inside a character.
int ReverseFindAtEveryCharacter(const char* data, const char* end, const Utf8String& sub, int start) {
  const std::vector<std::uint32_t> offsets = CharOffsets(data, end);
  const auto length = static_cast<int>(offsets.size());
  if (start == -1) {
    start = length - 1;
  } else if (start > length) {
    return Utf8String::kNotFound;
  }
  for (int i = start; i >= 0; --i) {
    if (i < length && MatchesAt(data + offsets[i], end, sub)) return i;
  }
  return Utf8String::kNotFound;
}

}  // namespace

void Utf8String::FindAsciiPrefix() const {
  const char* end = End();
  const char* limit =
      end - data_ > static_cast<std::ptrdiff_t>(kAsciiPrefixLimit) ? data_ + kAsciiPrefixLimit : end;
  const char* p = data_;
  while (limit - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t high = word & kHighBits;
    if (high != 0) {
      p += __builtin_ctzll(high) >> 3;
      limit = p;
      break;
    }
    p += 8;
  }
  while (p < limit && static_cast<unsigned char>(*p) < 0x80) ++p;
  asciiPrefix_ = static_cast<std::uint16_t>(p - data_);
}

int Utf8String::FindCounting(const Utf8String& sub, int start) const {
  if (sub.IsEmpty()) return 0;
  if (start < 0) start = 0;
  // Up to the end of the ASCII stretch, characters are bytes.
  const std::uint32_t ascii = AsciiPrefix();
  if (static_cast<std::uint32_t>(start) <= ascii) return FindFrom(sub, data_ + start, start);
  int i = static_cast<int>(ascii);
  const char* p = WalkCounting(data_ + ascii, End(), start - i, i);
  if (i < start) return kNotFound;
  return FindFrom(sub, p, i);
}

// One look at the 16 bytes at p for a needle of n bytes (1 to 16) that may
// begin at p and `places` bytes after it (fewer than 16): one load for the
// needle's first and last byte, one comparison at each candidate for the whole
// needle. The looks may read past the text into the rest of the buffer (16
// bytes past its last byte must be in it) and into the needle's buffer, which
// holds 64 bytes at least. A match before the end of the ASCII stretch is at
// its byte offset; one after it is counted by a walk from `walkFrom`, a
// character start at `walkIndex` at or after the stretch's end and not after
// p, and a match that begins inside a character is none.
[[gnu::always_inline]] inline int Utf8String::FindInOneLook(const Utf8String& sub, const char* p,
                                                            std::size_t n, std::uint32_t places,
                                                            const char* walkFrom, int walkIndex) const {
  std::uint32_t candidates = CandidateMask16(p, sub.data_[0], sub.data_[n - 1], n) & ((2u << places) - 1);
  const char* asciiEnd = data_ + asciiPrefix_;
  for (; candidates != 0; candidates &= candidates - 1) {
    const char* at = p + __builtin_ctz(candidates);
    if (!Equal16(at, sub.data_, n)) continue;
    if (at < asciiEnd) return static_cast<int>(at - data_);
    const int index = IndexByWalk(walkFrom, walkIndex, at);
    if (index >= 0) return index;
  }
  return kNotFound;
}

// Inline in FindElsewhere and FindCounting.
[[gnu::always_inline]] inline int Utf8String::FindFrom(const Utf8String& sub, const char* p, int i) const {
  const std::size_t n = sub.GetByteLength();
  const auto left = static_cast<std::size_t>(End() - p);
  if (left < n) return kNotFound;
  // At most 16 places to look at and a needle of 2 to 16 bytes, as in names
  // and keys.
  if (n >= 2 && n <= kShortSearch && left - n < kShortSearch && byteCount_ - 1 + kShortSearch <= capacity_) {
    const char* asciiEnd = data_ + asciiPrefix_;
    return p < asciiEnd
               ? FindInOneLook(sub, p, n, static_cast<std::uint32_t>(left - n), asciiEnd, asciiPrefix_)
               : FindInOneLook(sub, p, n, static_cast<std::uint32_t>(left - n), p, i);
  }
  return FindFromLong(sub, p, i);
}

int Utf8String::Find(const Utf8String& sub, int start) const {
  // The usual searches in names, keys and paths, from a start inside the
  // known ASCII stretch (where the start is its own byte offset and nothing
  // needs counting up to it); everything else is one tail call. The stretch's
  // length plus one drops to 0 when the stretch is unknown.
  const std::uint32_t from = static_cast<std::uint32_t>(start);
  const std::uint32_t n = sub.byteCount_ - 1;
  const std::uint32_t size = byteCount_ - 1;
  if (from < ((asciiPrefix_ + 1u) & kAsciiUnknown)) {
    // A needle of 1 to 16 bytes in a text with at most 16 places left to
    // look at: one look, no call. `last` (the places less one) wraps when
    // the needle does not fit, `n - 1` when it is empty.
    const std::uint32_t last = size - from - n;
    if (((n - 1) | last) < kShortSearch && size + kShortSearch <= capacity_)
      return FindInOneLook(sub, data_ + from, n, last, data_ + asciiPrefix_, asciiPrefix_);
    // A single byte (a separator, mostly) in a longer text.
    if (n == 1) return FindByteFromStretch(sub, from);
  }
  return FindElsewhere(sub, start);
}

[[gnu::noinline]] int Utf8String::FindByteFromStretch(const Utf8String& sub, std::uint32_t from) const {
  // One memchr; a hit in the stretch is at the character index of its byte
  // offset.
  const void* hit = std::memchr(data_ + from, sub.data_[0], byteCount_ - 1 - from);
  if (hit == nullptr) return kNotFound;
  if (static_cast<const char*>(hit) < data_ + asciiPrefix_)
    return static_cast<int>(static_cast<const char*>(hit) - data_);
  // Not in the stretch: nor anywhere in it after the start.
  return FindElsewhere(sub, asciiPrefix_);
}

[[gnu::noinline]] int Utf8String::FindElsewhere(const Utf8String& sub, int start) const {
  // A longer needle or text from inside the known ASCII stretch (or a
  // single byte from its end).
  if (asciiPrefix_ != kAsciiUnknown && static_cast<std::uint32_t>(start) <= asciiPrefix_ && !sub.IsEmpty())
    return FindFrom(sub, data_ + start, start);
  return FindCounting(sub, start);
}

int Utf8String::FindFromLong(const Utf8String& sub, const char* p, int i) const {
  const char* end = End();
  const char* asciiEnd = data_ + asciiPrefix_;
  const std::size_t n = sub.GetByteLength();
  // Find the bytes first, then count the characters up to them. A
  // match that begins inside a character is not a match at a character
  // position: the search goes on from the next character.
  while (static_cast<std::size_t>(end - p) >= n) {
    // A single byte (a separator, mostly) goes to memchr without a detour.
    const char* hit =
        n == 1 ? static_cast<const char*>(std::memchr(p, *sub.GetBuffer(), static_cast<std::size_t>(end - p)))
               : FindBytes(p, static_cast<std::size_t>(end - p), sub.GetBuffer(), n);
    if (hit == nullptr) return kNotFound;
    // Before the first non-ASCII byte, p is at index p - data_ as well.
    if (hit < asciiEnd) return static_cast<int>(hit - data_);
    // The ASCII stretch need not be walked: its end starts a character.
    if (p < asciiEnd) {
      i = static_cast<int>(asciiPrefix_);
      p = asciiEnd;
    }
    p = CountTo(p, hit, end, i);
    if (p == hit) return i;
  }
  return kNotFound;
}

int Utf8String::ReverseFindBytes(const Utf8String& sub, int start) const {
  if (sub.IsEmpty()) return GetLength();
  const std::uint32_t m = sub.byteCount_ - 1;
  // What the inline look in ReverseFind has seen already (it is made on
  // little-endian processors only).
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  const bool lookedAtInline =
      sub.countWellFormed_ && m <= sizeof(std::uint64_t) && byteCount_ > sizeof(std::uint64_t);
#else
  const bool lookedAtInline = false;
#endif
  if (start == -1 && countValid_ && countWellFormed_ && sub.byteCount_ <= byteCount_ && !lookedAtInline) {
    // The last place, for needles longer than 8 bytes, texts of 8 bytes or
    // fewer and needles not counted yet. A byte loop: the needle is short in
    // most of these, and a call to memcmp would cost more.
    const char* tail = End() - m;
    std::uint32_t same = 0;
    while (same < m && tail[same] == sub.data_[same]) ++same;
    if (same == m) {
      const int subLength = sub.GetLength();
      if (sub.countWellFormed_) return charCount_ - subLength;
    }
  }
  if (start < -1) return kNotFound;
  const char* end = End();
  const auto size = static_cast<std::size_t>(end - data_);
  // Up to the end of the ASCII stretch, characters are bytes; from there on
  // they are counted.
  const std::uint32_t ascii = AsciiPrefix();
  const char* asciiEnd = data_ + ascii;
  // The last byte offset where a match may begin: anywhere for -1, else the
  // start character's offset.
  std::size_t lastStart = size;
  if (start >= 0) {
    if (static_cast<std::uint32_t>(start) <= ascii) {
      lastStart = static_cast<std::size_t>(start);
    } else {
      int walked = static_cast<int>(ascii);
      const char* p = WalkCounting(asciiEnd, end, start - walked, walked);
      if (walked < start) return kNotFound;
      lastStart = static_cast<std::size_t>(p - data_);
    }
  }
  // Find the bytes from the back, then count the characters before them. In
  // well-formed text a byte match of a well-formed needle begins on a
  // character; a match inside a character (malformed text or needle) sends
  // the search to the walk over every character start.
  const char* hit = nullptr;
  if (sub.GetByteLength() == 1) {
    // A single byte (a separator, mostly) goes to memrchr without a detour.
    if (size == 0) return kNotFound;
    const std::size_t span = (lastStart < size ? lastStart : size - 1) + 1;
    hit = static_cast<const char*>(memrchr(data_, *sub.GetBuffer(), span));
  } else {
    hit = FindLastBytes(data_, size, lastStart, sub.GetBuffer(), sub.GetByteLength());
  }
  if (hit == nullptr) return kNotFound;
  if (hit < asciiEnd) return static_cast<int>(hit - data_);
  // A hit nearer the end than the ASCII stretch is counted from the end, off
  // the cached character count, when the text is known to be well-formed
  // (then a byte that is not a continuation byte starts a character). The
  // count, when not cached yet, costs less than twice the walk from the
  // front and is kept for the next search.
  if (!IsContinuation(static_cast<unsigned char>(*hit)) && end - hit < hit - asciiEnd) {
    const int length = GetLength();
    if (countWellFormed_) return length - CountWellFormedCharacters(hit, end);
  }
  int index = static_cast<int>(ascii);
  if (CountTo(asciiEnd, hit, end, index) == hit) return index;
  return ReverseFindAtEveryCharacter(data_, End(), sub, start);
}

int Utf8String::FindFirstOf(const Utf8String& set, int start) const {
  if (IsEmpty() || set.IsEmpty()) return kNotFound;
  if (start < 0) start = 0;
  const char* end = End();
  int i = start;
  for (const char* p = Walk(data_, end, start); p < end; ++i) {
    const char* q = Next(p, end);
    if (InSet(p, q, set)) return i;
    p = q;
  }
  return kNotFound;
}

int Utf8String::FindFirstNotOf(const Utf8String& set, int start) const {
  if (IsEmpty()) return kNotFound;
  if (set.IsEmpty()) return 0;
  if (start < 0) start = 0;
  const char* end = End();
  int i = start;
  for (const char* p = Walk(data_, end, start); p < end; ++i) {
    const char* q = Next(p, end);
    if (!InSet(p, q, set)) return i;
    p = q;
  }
  return kNotFound;
}

int Utf8String::FindLastOf(const Utf8String& set, int start) const {
  if (IsEmpty() || set.IsEmpty()) return kNotFound;
  const std::vector<std::uint32_t> offsets = CharOffsets(data_, End());
  const auto last = static_cast<int>(offsets.size()) - 1;
  if (start < 0 || start > last) start = last;
  for (int i = start; i >= 0; --i) {
    const char* p = data_ + offsets[i];
    if (InSet(p, Next(p, End()), set)) return i;
  }
  return kNotFound;
}

int Utf8String::FindLastNotOf(const Utf8String& set, int start) const {
  if (IsEmpty()) return kNotFound;
  const std::vector<std::uint32_t> offsets = CharOffsets(data_, End());
  const auto last = static_cast<int>(offsets.size()) - 1;
  if (set.IsEmpty()) return last;
  if (start < 0 || start > last) start = last;
  for (int i = start; i >= 0; --i) {
    const char* p = data_ + offsets[i];
    if (!InSet(p, Next(p, End()), set)) return i;
  }
  return kNotFound;
}

int Utf8String::FindFirstOf(const char* set, int start) const {
  const Utf8String chars(set);
  if (IsEmpty() || chars.IsEmpty()) return kNotFound;
  const int length = GetLength();
  for (int i = start < 0 ? 0 : start; i < length; ++i) {
    if (chars.Find(SubString(i, 1)) >= 0) return i;
  }
  return kNotFound;
}

int Utf8String::FindFirstNotOf(const char* set, int start) const {
  const Utf8String chars(set);
  if (IsEmpty()) return kNotFound;
  if (chars.IsEmpty()) return 0;
  const int length = GetLength();
  for (int i = start < 0 ? 0 : start; i < length; ++i) {
    if (chars.Find(SubString(i, 1)) < 0) return i;
  }
  return kNotFound;
}

int Utf8String::FindLastOf(const char* set, int start) const {
  const Utf8String chars(set);
  if (IsEmpty() || chars.IsEmpty()) return kNotFound;
  const int last = GetLength() - 1;
  if (start < 0 || start > last) start = last;
  for (int i = start; i >= 0; --i) {
    if (chars.Find(SubString(i, 1)) >= 0) return i;
  }
  return kNotFound;
}

int Utf8String::FindLastNotOf(const char* set, int start) const {
  const Utf8String chars(set);
  if (IsEmpty()) return kNotFound;
  const int last = GetLength() - 1;
  if (chars.IsEmpty()) return last;
  if (start < 0 || start > last) start = last;
  for (int i = start; i >= 0; --i) {
    if (chars.Find(SubString(i, 1)) < 0) return i;
  }
  return kNotFound;
}

int Utf8String::FindOccurrence(const Utf8String& sub, int start, bool negate) const {
  if (!negate) return Find(sub, start);
  if (start < 0) start = 0;
  const char* end = End();
  int i = start;
  for (const char* p = Walk(data_, end, start); p < end; p = Next(p, end), ++i) {
    if (!MatchesAt(p, end, sub)) return i;
  }
  return kNotFound;
}

int Utf8String::ReverseFindOccurrence(const Utf8String& sub, int start, bool negate) const {
  if (!negate) return ReverseFind(sub, start);
  const std::vector<std::uint32_t> offsets = CharOffsets(data_, End());
  const auto last = static_cast<int>(offsets.size()) - 1;
  if (start < 0 || start > last) start = last;
  for (int i = start; i >= 0; --i) {
    if (!MatchesAt(data_ + offsets[i], End(), sub)) return i;
  }
  return kNotFound;
}

// ---------------------------------------------------------------------------
// Comparison.

bool Utf8String::Equals(const Utf8String& other) const {
  return byteCount_ == other.byteCount_ && std::memcmp(data_, other.data_, byteCount_) == 0;
}

bool Utf8String::Equals(const char* text) const {
  if (text == nullptr) return IsEmpty();
  return std::strlen(text) == byteCount_ - 1 && std::memcmp(data_, text, byteCount_ - 1) == 0;
}

int Utf8String::CompareSubString(int start, int count, const Utf8String& other) const {
  if (static_cast<std::int64_t>(byteCount_) < static_cast<std::int64_t>(start) + count) {
    return -other.Compare(Empty);
  }
  return SubString(start, count).Compare(other);
}

int Utf8String::CompareSubStrings(int start, int count, const Utf8String& other, int otherStart,
                                  int otherCount) const {
  return SubString(start, count).Compare(other.SubString(otherStart, otherCount));
}

// ---------------------------------------------------------------------------
// Conversion out.

std::u16string Utf8String::ToWideString() const {
  std::u16string out;
  out.reserve(2 * static_cast<std::size_t>(GetLength()));
  Utf8ToWString(data_, out);
  return out;
}

const char16_t* Utf8String::ToWideCString(std::u16string& out) const {
  Utf8ToWString(data_, out);
  return out.c_str();
}

const char* Utf8String::ToAnsi(std::string& out) const {
  std::u16string wide;
  Utf8ToWString(data_, wide);
  std::string converted;
  if (TextCodec::Utf16ToSystem(wide, converted)) out = std::move(converted);
  return out.c_str();
}

void Utf8String::ToUtf32String(std::u32string& out) const {
  Utf8ToUtf32String(data_, out);
}

// ---------------------------------------------------------------------------
// Static functions on raw buffers.

int Utf8String::CharByteLength(unsigned char b) {
  return LeadByteLength(b);
}

int Utf8String::DecodeCodePoint(const char* bytes, std::uint32_t* codePoint) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  std::uint32_t cp;
  int n;
  if (b0 < 0x80) {
    if (codePoint != nullptr) *codePoint = b0;
    return 1;
  } else if (b0 >= 0xC0 && b0 <= 0xDF) {
    n = 2, cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF7) {
    n = 4, cp = b0 & 0x07u;
  } else if (b0 >= 0xF8 && b0 <= 0xFB) {
    n = 5, cp = b0 & 0x03u;
  } else if (b0 >= 0xFC && b0 <= 0xFD) {
    n = 6, cp = b0 & 0x01u;
  } else {
    if (codePoint != nullptr) *codePoint = 0;
    return 1;
  }
  for (int i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0) {
      // A sequence cut off by the terminator: undecodable, and the
      // terminator is not consumed.
      if (codePoint != nullptr) *codePoint = 0;
      return i;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  if (codePoint != nullptr) *codePoint = cp;
  return n;
}

int Utf8String::EncodeCodePoint(std::uint32_t cp, char* out) {
  int n;
  unsigned char lead;
  if (cp < 0x80) {
    if (out != nullptr) out[0] = static_cast<char>(cp);
    return 1;
  } else if (cp < 0x800) {
    n = 2, lead = 0xC0;
  } else if (cp < 0x10000) {
    n = 3, lead = 0xE0;
  } else if (cp < 0x200000) {
    n = 4, lead = 0xF0;
  } else if (cp < 0x4000000) {
    n = 5, lead = 0xF8;
  } else if (cp <= 0x7FFFFFFF) {
    n = 6, lead = 0xFC;
  } else {
    return 0;
  }
  if (out != nullptr) {
    for (int i = n - 1; i > 0; --i) {
      out[i] = static_cast<char>(0x80 | (cp & 0x3F));
      cp >>= 6;
    }
    out[0] = static_cast<char>(lead | cp);
  }
  return n;
}

int Utf8String::EncodeUcs2(char16_t unit, char* out) {
  return EncodeCodePoint(unit, out);
}

int Utf8String::EncodeUtf32String(const char32_t* codePoints, char* out) {
  int total = 0;
  for (const char32_t* p = codePoints; *p != 0; ++p) {
    total += EncodeCodePoint(*p, out == nullptr ? nullptr : out + total);
  }
  return total;
}

int Utf8String::Utf8ToUtf16(const char* utf8, char16_t* out) {
  int units = 0;
  auto put = [&](char16_t u) {
    if (out != nullptr) out[units] = u;
    ++units;
  };
  for (const char* p = utf8; *p != 0;) {
    std::uint32_t cp;
    p += DecodeCodePoint(p, &cp);
    if (cp == 0) {
      put(u'*');
    } else if (cp < 0xD800 || (cp >= 0xE000 && cp <= 0xFFFF)) {
      put(static_cast<char16_t>(cp));
    } else if (cp >= 0x10000 && cp <= 0x10FFFF) {
      put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
  }
  if (out != nullptr) out[units] = 0;
  return units;
}

namespace {

template <class Units>
int Utf16UnitsToUtf8(const Units& at, std::size_t count, char* out) {
  int total = 0;
  std::size_t i = 0;
  while (i < count) {
    const char16_t u = at(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      const char16_t next = i + 1 < count ? at(i + 1) : 0;
      if (next >= 0xDC00 && next <= 0xDFFF) {
        const std::uint32_t cp = (u & 0x3FFu) * 1024 + 0x10000 + (next & 0x3FFu);
        total += Utf8String::EncodeCodePoint(cp, out == nullptr ? nullptr : out + total);
      }
      // A high surrogate without its partner goes together with the unit
      // after it, but never past the end.
      i += i + 1 < count ? 2 : 1;
      continue;
    }
    total += Utf8String::EncodeCodePoint(u, out == nullptr ? nullptr : out + total);
    ++i;
  }
  return total;
}

}  // namespace

int Utf8String::Utf16ToUtf8(const char16_t* utf16, char* out) {
  if (utf16 == nullptr) return 0;
  std::size_t count = 0;
  while (utf16[count] != 0) ++count;
  return Utf16UnitsToUtf8([utf16](std::size_t i) { return utf16[i]; }, count, out);
}

int Utf8String::WStringToUtf8(const std::u16string& utf16, char* out) {
  return Utf16UnitsToUtf8([&utf16](std::size_t i) { return utf16[i]; }, utf16.size(), out);
}

void Utf8String::Utf8ToWString(const char* utf8, std::u16string& out) {
  const int n = Utf8ToUtf16(utf8, nullptr);
  out.resize(static_cast<std::size_t>(n));
  if (n != 0) {
    std::u16string buffer(static_cast<std::size_t>(n) + 1, u'\0');
    Utf8ToUtf16(utf8, buffer.data());
    out.assign(buffer.data(), static_cast<std::size_t>(n));
  }
}

void Utf8String::Utf8ToUtf32String(const char* utf8, std::u32string& out) {
  out.clear();
  char32_t block[256];
  std::size_t used = 0;
  for (const char* p = utf8; *p != 0;) {
    std::uint32_t cp;
    p += DecodeCodePoint(p, &cp);
    block[used++] = cp;
    if (used == 256) {
      out.append(block, used);
      used = 0;
    }
  }
  out.append(block, used);
}

bool Utf8String::IsValidUtf8(const char* bytes, int length) {
  if (bytes == nullptr) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  std::int64_t i = 0;
  while (length < 0 || i < length) {
    const unsigned char b0 = s[i];
    if (b0 == 0) return true;
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    int n;
    if (b0 >= 0xC0 && b0 <= 0xDF) {
      if ((b0 & 0x1E) == 0) return false;
      n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      n = 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF7) {
      n = 4;
    } else {
      return false;
    }
    if (length >= 0 && i + n > length) return false;
    for (int k = 1; k < n; ++k) {
      if (!IsContinuation(s[i + k])) return false;  // also stops at a NUL
    }
    const unsigned char b1 = s[i + 1];
    if (n == 3) {
      if ((b0 & 0x0F) == 0 && (b1 & 0x20) == 0) return false;
      if (b0 == 0xED && (b1 & 0x20) != 0) return false;
    } else if (n == 4) {
      if ((b0 & 0x07) == 0 && (b1 & 0x30) == 0) return false;
      const std::uint32_t cp = ((b0 & 0x07u) << 18) | ((b1 & 0x3Fu) << 12);
      if (cp > 0x10FFFF) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace Yorb::Misc
