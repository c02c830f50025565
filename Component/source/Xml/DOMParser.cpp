#include "Component/source/Xml/DOMParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Component/source/Xml/DOM_Node.h"
#include "Component/source/Xml/XmlText.h"

namespace Component::Xml {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kCommentOpen[] = "!--";
constexpr char kCommentClose[] = "-->";
constexpr char kCDataOpen[] = "![CDATA[";
constexpr char kCDataClose[] = "]]>";
constexpr char kCommentEnd[] = "--";
constexpr char kCDataEnd[] = "]]";
constexpr std::uint32_t kMarkerLength = 3;

enum CharacterClass : std::uint8_t {
  kNameCharacter = 1,
  kBlankCharacter = 2,
  kLineBreakCharacter = 4,  // dropped from text: tab, line feed, carriage return
  kReferenceCharacter = 8,  // "&"
  kDoubleQuote = 16,
  kSingleQuote = 32,
  kTagOpen = 64,    // "<": never inside the text being read
  kTagClose = 128,  // ">": never inside the tag being read
};

// Bytes looked at eight at a time before a search calls memchr.
constexpr std::ptrdiff_t kShortSearch = 32;
constexpr std::uint64_t kEveryByteOne = 0x0101010101010101ull;
constexpr std::uint64_t kEveryByteHigh = 0x8080808080808080ull;

// One table lookup per byte instead of a chain of comparisons.
constexpr std::array<std::uint8_t, 256> kCharacterClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] = kNameCharacter;
  for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<std::size_t>(c)] = kNameCharacter;
  for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<std::size_t>(c)] = kNameCharacter;
  for (char c : {'-', '.', ':', '_'}) classes[static_cast<unsigned char>(c)] = kNameCharacter;
  classes[' '] = kBlankCharacter;
  for (char c : {'\t', '\n', '\r'})
    classes[static_cast<unsigned char>(c)] = kBlankCharacter | kLineBreakCharacter;
  classes['&'] = kReferenceCharacter;
  classes['"'] = kDoubleQuote;
  classes['\''] = kSingleQuote;
  classes['<'] = kTagOpen;
  classes['>'] = kTagClose;
  return classes;
}();

bool Is(char c, std::uint8_t kinds) {
  return (kCharacterClasses[static_cast<unsigned char>(c)] & kinds) != 0;
}

// Markers are string literals: their length is known at compile time.
template <std::size_t N>
bool StartsWith(const char* bytes, std::uint32_t length, const char (&prefix)[N]) {
  return length >= N - 1 && std::memcmp(bytes, prefix, N - 1) == 0;
}

template <std::size_t N>
bool EndsWith(const char* bytes, std::uint32_t length, const char (&suffix)[N]) {
  return length >= N - 1 && std::memcmp(bytes + length - (N - 1), suffix, N - 1) == 0;
}

template <std::size_t N>
constexpr std::uint32_t LengthOf(const char (&)[N]) {
  return N - 1;
}

// The first `c` in [from, end), or null. Most distances here are short (the
// indentation before a tag, a name, a value): look at a few words before
// paying for a library call. Reads stay inside [from, end).
[[gnu::always_inline]] inline const char* FindByte(const char* from, const char* end, char c) {
  const char* stop = end - from > kShortSearch ? from + kShortSearch : end;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t pattern = kEveryByteOne * static_cast<unsigned char>(c);
    for (; stop - from >= 8; from += 8) {
      std::uint64_t word;
      std::memcpy(&word, from, sizeof(word));
      const std::uint64_t x = word ^ pattern;
      // The lowest high bit set marks the first byte equal to c (a borrow
      // only ever marks bytes above a true match).
      const std::uint64_t hits = (x - kEveryByteOne) & ~x & kEveryByteHigh;
      if (hits != 0) return from + (std::countr_zero(hits) >> 3);
    }
  }
  for (; from < stop; ++from) {
    if (*from == c) return from;
  }
  if (from == end) return nullptr;
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
}

// The first three-byte marker at or after `from`, or null.
const char* FindMarker(const char* from, const char* end, const char* marker) {
  while (end - from >= static_cast<std::ptrdiff_t>(kMarkerLength)) {
    const auto* hit = static_cast<const char*>(
        std::memchr(from, marker[0], static_cast<std::size_t>(end - from) - (kMarkerLength - 1)));
    if (hit == nullptr) return nullptr;
    if (hit[1] == marker[1] && hit[2] == marker[2]) return hit;
    from = hit + 1;
  }
  return nullptr;
}

// The first of bytes[at], bytes[at + 1], ... whose class (is `stopAt`:
// true) meets / (false) misses `kinds`. The caller knows such a byte
// follows; the loop looks at four bytes per round, and never past it.
template <bool stopAt>
[[gnu::always_inline]] inline std::uint32_t Scan(const char* bytes, std::uint32_t at, std::uint8_t kinds) {
  while (true) {
    if (Is(bytes[at], kinds) == stopAt) return at;
    if (Is(bytes[at + 1], kinds) == stopAt) return at + 1;
    if (Is(bytes[at + 2], kinds) == stopAt) return at + 2;
    if (Is(bytes[at + 3], kinds) == stopAt) return at + 3;
    at += 4;
  }
}

// One of 64 bits for an attribute name, from its length and its first and
// last bytes: names of one tag that set different bits differ.
std::uint64_t NameBit(const char* bytes, std::uint32_t length) {
  if (length == 0) return 1;
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto last = static_cast<unsigned char>(bytes[length - 1]);
  return std::uint64_t{1} << ((length * 7 + first * 3 + last) & 63);
}

// The copy of the input is followed by its NUL and this many zero bytes, so
// that a scan may read a whole block past the byte that stops it.
constexpr std::uint32_t kReadAhead = 16;

#if defined(__SSE2__)
// Names, values and blank runs are scanned sixteen bytes at a time: a table
// scan costs about six instructions a byte, and names and values average
// eight bytes. A block read never leaves the copy and its zero bytes (see
// kReadAhead): every scan stops at a byte of the input or at its NUL.
[[gnu::always_inline]] inline __m128i Block(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Bytes equal to `low` + 0 ... `low` + `span` (unsigned, as a range check).
[[gnu::always_inline]] inline __m128i InRange(__m128i block, char low, char span) {
  const __m128i offset = _mm_sub_epi8(block, _mm_set1_epi8(low));
  return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(span)), offset);
}

// One bit per byte of the block that is a name byte: letters (either case
// folded onto the lower), digits and ':', '-' and '.', '_' (the table's
// kNameCharacter).
[[gnu::always_inline]] inline std::uint32_t NameBytes(__m128i block) {
  const __m128i letters = InRange(_mm_or_si128(block, _mm_set1_epi8(0x20)), 'a', 'z' - 'a');
  const __m128i digitsAndColon = InRange(block, '0', ':' - '0');
  const __m128i dashAndDot = InRange(block, '-', '.' - '-');
  const __m128i underscore = _mm_cmpeq_epi8(block, _mm_set1_epi8('_'));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(
      _mm_or_si128(_mm_or_si128(letters, digitsAndColon), _mm_or_si128(dashAndDot, underscore))));
}

// One bit per blank byte: space, tab, line feed, carriage return.
[[gnu::always_inline]] inline std::uint32_t BlankBytes(__m128i block) {
  const __m128i spaces = _mm_cmpeq_epi8(block, _mm_set1_epi8(' '));
  const __m128i tabs = _mm_cmpeq_epi8(block, _mm_set1_epi8('\t'));
  const __m128i lineFeeds = _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'));
  const __m128i returns = _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'));
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(spaces, tabs), _mm_or_si128(lineFeeds, returns))));
}

constexpr std::uint32_t kEveryBlockByte = 0xFFFF;
constexpr std::uint32_t kBlockSize = 16;
#endif

// Inside a tag the scans need no bound: a ">" follows (Parse checks that
// one does), which is neither a name byte nor a blank, as is a NUL the parse
// wrote over it.
[[gnu::always_inline]] inline std::uint32_t NameRun(const char* bytes, std::uint32_t at) {
#if defined(__SSE2__)
  for (std::uint32_t end = at;; end += kBlockSize) {
    const std::uint32_t others = ~NameBytes(Block(bytes + end)) & kEveryBlockByte;
    if (others != 0) return end + static_cast<std::uint32_t>(std::countr_zero(others)) - at;
  }
#else
  std::uint32_t end = at;
  end = Scan<false>(bytes, end, kNameCharacter);
  return end - at;
#endif
}

[[gnu::always_inline]] inline std::uint32_t SkipBlanks(const char* bytes, std::uint32_t at) {
  // Most calls meet a name or "<" at once.
  if (!Is(bytes[at], kBlankCharacter)) return at;
#if defined(__SSE2__)
  for (;; at += kBlockSize) {
    const std::uint32_t others = ~BlankBytes(Block(bytes + at)) & kEveryBlockByte;
    if (others != 0) return at + static_cast<std::uint32_t>(std::countr_zero(others));
  }
#else
  while (Is(bytes[at], kBlankCharacter)) ++at;
  return at;
#endif
}

// The first byte at or after bytes[at] that is the value's closing quote,
// "&" or ">": one follows inside the tag.
[[gnu::always_inline]] inline std::uint32_t ValueRun(const char* bytes, std::uint32_t at,
                                                     std::uint8_t quote) {
#if defined(__SSE2__)
  const __m128i quotes = _mm_set1_epi8(quote == kDoubleQuote ? '"' : '\'');
  for (;; at += kBlockSize) {
    const __m128i block = Block(bytes + at);
    const __m128i stops = _mm_or_si128(
        _mm_cmpeq_epi8(block, quotes),
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('&')), _mm_cmpeq_epi8(block, _mm_set1_epi8('>'))));
    const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(stops));
    if (found != 0) return at + static_cast<std::uint32_t>(std::countr_zero(found));
  }
#else
  return Scan<true>(bytes, at, quote | kReferenceCharacter | kTagClose);
#endif
}

}  // namespace

DOMParser::DOMParser(DOM_Document* document)
    : document_(document != nullptr ? document : new DOM_Document()), given_(document), current_(document_) {}

DOMParser::~DOMParser() {
  if (given_ == nullptr) delete document_;
}

DOM_Element* DOMParser::CreateElement() {
  return new (document_->GetArena()) DOM_Element();
}

std::int32_t DOMParser::Parse(const char* text, std::int32_t length) {
  if (text == nullptr) return kOk;
  plainParser_ = typeid(*this) == typeid(DOMParser);
  NodeArena& arena = document_->GetArena();
  document_->TakeListsFrom(arena);
  const std::uint32_t size =
      length < 0 ? static_cast<std::uint32_t>(std::strlen(text)) : static_cast<std::uint32_t>(length);
  // The document keeps one copy of the whole input, and the parse works in
  // it: names, values and texts are decoded where they stand and ended with
  // a NUL written over the byte after them (a delimiter already read, or a
  // byte that decoding or line-break dropping freed). One copy of the input
  // is much cheaper than a block and a copy per name and value. Every write
  // lands at or before the end of the tag or text being worked on, so the
  // searches ahead only ever see input bytes; the NUL after the copy ends the
  // last text.
  char* const copy = arena.AllocateText(std::size_t{size} + 1 + kReadAhead);
  std::memcpy(copy, text, size);
  std::memset(copy + size, 0, 1 + kReadAhead);
  char* const end = copy + size;
  char* at = StartsWith(copy, size, kByteOrderMark) ? copy + 3 : copy;
  // A tag ends at the first ">" after its "<"; one that starts after the
  // input's last ">" is never closed and is dropped. Any other tag is read
  // in one pass that stops at its ">" (see ElementTagStep).
  const auto* lastClose = static_cast<const char*>(memrchr(copy, '>', size));
  // Text up to a "<", then a tag. A comment or CDATA tag runs to its closing
  // marker, whose ">" ends it.
  while (at < end) {
    // Most runs between tags are indentation or nothing: blanks are skipped
    // first, and when a "<" follows them there is no text to look at again.
    // The NUL after the copy is no blank, so the skip needs no bound.
    const std::uint32_t blanks = SkipBlanks(at, 0);
    char* open = at + blanks;
    if (*open != '<') {
      open = const_cast<char*>(FindByte(open, end, '<'));
      if (open == nullptr) break;  // bytes after the last tag make no node
    }
    const auto textLength = static_cast<std::uint32_t>(open - at);
    char* tag = open + 1;
    const auto rest = static_cast<std::uint32_t>(end - tag);
    const char* close = nullptr;
    // Only a "!" tag can be a comment or CDATA: most tags are told apart by
    // their first byte.
    const bool bang = rest > 0 && *tag == '!';
    const bool comment = bang && StartsWith(tag, rest, kCommentOpen);
    if (comment || (bang && StartsWith(tag, rest, kCDataOpen))) {
      const char* marker = comment ? FindMarker(tag + LengthOf(kCommentOpen), end, kCommentClose)
                                   : FindMarker(tag + LengthOf(kCDataOpen), end, kCDataClose);
      // The text may end with a NUL over the "<": the tag was read above.
      if (textLength != blanks) TextStep(at, textLength);
      if (marker == nullptr) break;  // an unclosed tag is dropped
      close = marker + 2;
      const std::int32_t result = TagStep(tag, static_cast<std::uint32_t>(close - tag));
      if (result != kOk) return result;
    } else {
      if (textLength != blanks) TextStep(at, textLength);
      if (lastClose == nullptr || lastClose < tag) break;
      const std::int32_t result = ElementTagStep(tag, end, close);
      if (result != kOk) return result;
    }
    at = tag + (close - tag) + 1;
  }
  return kOk;
}

std::uint32_t DOMParser::WorkInPlace(char* bytes, std::uint32_t length, std::uint8_t work) {
  std::uint32_t n = length;
  std::uint8_t seen = 0;
  if ((work & kDropLineBreaks) != 0) {
    // Tabs, line feeds and carriage returns are dropped, not replaced: every
    // byte is written (at or before where it was read), and the position
    // moves past the kept ones only.
    n = 0;
    for (std::uint32_t k = 0; k < length; ++k) {
      const std::uint8_t kind = kCharacterClasses[static_cast<unsigned char>(bytes[k])];
      seen |= kind;
      bytes[n] = bytes[k];
      n += (kind & kLineBreakCharacter) != 0 ? 0 : 1;
    }
  } else {
    for (std::uint32_t k = 0; k < length; ++k)
      seen |= kCharacterClasses[static_cast<unsigned char>(bytes[k])];
  }
  if ((work & kDecodeReferences) != 0 && (seen & kReferenceCharacter) != 0) {
    n = DecodeReferencesInPlace(bytes, n);
  }
  bytes[n] = '\0';
  return n;
}

void DOMParser::TextStep(char* bytes, std::uint32_t length) {
  // The text is followed by its "<" and holds none, so the scans need no
  // bound.
  auto* node = new (document_->GetArena()) DOM_Text();
  node->origin_ = DOM_Node::kParsed;
  // Most texts hold neither line breaks nor references: then nothing moves.
  // (Its leading blanks may be line breaks.)
  std::uint32_t i = 0;
  i = Scan<true>(bytes, i, kLineBreakCharacter | kReferenceCharacter | kTagOpen);
  std::uint32_t n = length;
  if (i < length) {
    n = i + WorkInPlace(bytes + i, length - i, kDropLineBreaks | kDecodeReferences);
  } else {
    bytes[n] = '\0';
  }
  node->UseDocumentValue(bytes, n);
  current_->LinkChild(node);
}

// Inline: it runs for every attribute, and the call cost a fifth of it.
[[gnu::always_inline]] inline void DOMParser::AddAttribute(const char* nameBytes, std::uint32_t nameLength,
                                                           const char* valueBytes,
                                                           std::uint32_t valueLength) {
  const std::uint32_t count = attributeCount_;
  const std::uint64_t nameBit = NameBit(nameBytes, nameLength);
  // The usual attribute: a name whose bit no earlier name of the tag set
  // (so it is new), room in the list and no table of names to keep up.
  if ((attributeNameBits_ & nameBit) == 0 && count < kLinearAttributeSearch && count < attributes_.size()) {
    attributeNameBits_ |= nameBit;
    DOM_AttributeRecord& record = attributes_[count];
    record.name = DOM_String(nameBytes, nameLength);
    record.value = valueLength > 0 ? DOM_String(valueBytes, valueLength) : DOM_String();
    attributeCount_ = count + 1;
    return;
  }
  AddAttributeSlowly(nameBytes, nameLength, valueBytes, valueLength, nameBit);
}

void DOMParser::AddAttributeSlowly(const char* nameBytes, std::uint32_t nameLength, const char* valueBytes,
                                   std::uint32_t valueLength, std::uint64_t nameBit) {
  // An attribute named twice keeps its first place and takes the later value.
  const DOM_String name(nameBytes, nameLength);
  const DOM_String value = valueLength > 0 ? DOM_String(valueBytes, valueLength) : DOM_String();
  const std::uint32_t count = attributeCount_;
  const bool maybeRepeated = (attributeNameBits_ & nameBit) != 0;
  attributeNameBits_ |= nameBit;
  if (!maybeRepeated) {
    // A name whose bit no earlier name of the tag set is new: no search.
    if (count >= kLinearAttributeSearch && !attributePlaces_.empty()) {
      attributePlaces_.emplace(std::string_view(name.GetBuffer(), name.GetByteLength()), count);
    }
  } else if (count < kLinearAttributeSearch) {
    for (std::uint32_t k = 0; k < count; ++k) {
      if (attributes_[k].name.Equals(name)) {
        attributes_[k].value = value;
        return;
      }
    }
  } else {
    // Elements with many attributes look names up in a table instead of
    // comparing with every earlier one.
    if (attributePlaces_.empty()) {
      for (std::uint32_t k = 0; k < count; ++k) {
        const DOM_String& earlier = attributes_[k].name;
        attributePlaces_.emplace(std::string_view(earlier.GetBuffer(), earlier.GetByteLength()), k);
      }
    }
    const auto [place, added] =
        attributePlaces_.emplace(std::string_view(name.GetBuffer(), name.GetByteLength()), count);
    if (!added) {
      attributes_[place->second].value = value;
      return;
    }
  }
  // The list only grows: its size is its room, attributeCount_ the use.
  if (count == attributes_.size())
    attributes_.resize(std::max<std::size_t>(2 * count, kLinearAttributeSearch));
  // Field by field: a record built elsewhere and copied whole makes the
  // processor wait for its parts to be stored.
  attributes_[count].name = name;
  attributes_[count].value = value;
  attributeCount_ = count + 1;
}

void DOMParser::GiveAttributes(DOM_Element* element) {
  const std::uint32_t count = attributeCount_;
  if (count == 0) return;
  attributeCount_ = 0;
  attributeNameBits_ = 0;
  if (!attributePlaces_.empty()) attributePlaces_.clear();
  NodeArena& arena = document_->GetArena();
  // Our own elements come without attributes; a derived parser's might not.
  if (!plainParser_ && element->HasAttributes()) {
    // Such an element takes the parsed attributes as nodes, replacing those
    // of the same name.
    for (std::uint32_t k = 0; k < count; ++k) {
      const DOM_AttributeRecord& record = attributes_[k];
      auto* attribute = new (arena) DOM_Attr();
      attribute->UseDocumentName(record.name.GetBuffer(), record.name.GetByteLength());
      if (!record.value.IsEmpty()) {
        attribute->UseDocumentValue(record.value.GetBuffer(), record.value.GetByteLength());
      }
      element->SetAttributeNode(attribute);
    }
    return;
  }
  auto* records = static_cast<DOM_AttributeRecord*>(
      arena.AllocateAligned(std::size_t{count} * sizeof(DOM_AttributeRecord)));
  std::memcpy(static_cast<void*>(records), attributes_.data(),
              std::size_t{count} * sizeof(DOM_AttributeRecord));
  element->UseDocumentAttributes(records, count);
}

std::int32_t DOMParser::ElementTagStep(char* bytes, const char* end, const char*& close) {
  // A ">" follows (Parse checked), and every scan below stops at a ">" (none
  // of them takes it for a name byte, a blank or a value byte), so no scan
  // needs a bound and the first ">" the scans meet is the tag's end.
  std::uint32_t i = SkipBlanks(bytes, 0);
  const char first = bytes[i];
  if (first == '>') return kError;  // "<>" or "< >": no name
  if (first == '?' || first == '!') {
    close = FindByte(bytes + i, end, '>');
    return TagStep(bytes, static_cast<std::uint32_t>(close - bytes));
  }
  if (first == '/') {
    ++i;
    const std::uint32_t n = NameRun(bytes, i);
    if (current_ == document_ || !current_->GetName().Equals(bytes + i, n)) return kError;
    // Whatever follows the name is ignored.
    close = FindByte(bytes + i + n, end, '>');
    current_ = current_->GetParent();
    --depth_;
    return kOk;
  }

  std::uint32_t n = NameRun(bytes, i);
  if (n == 0) return kError;
  if (depth_ >= kMaxDepth) return kError;
  NodeArena& arena = document_->GetArena();
  // Our own parser's elements are made without the virtual call.
  DOM_Element* element = plainParser_ ? new (arena) DOM_Element() : CreateElement();
  // Only a plain element fresh from the arena may go without a visit when
  // the document is dropped: a derived parser's element may own more. Ours
  // (CreateElement not overridden) always is one.
  if (plainParser_ || (typeid(*element) == typeid(DOM_Element) && arena.Cut(element) && element->IsFresh())) {
    element->origin_ = DOM_Node::kParsed;
  } else {
    arena.NoteChange();
  }
  element->TakeListsFrom(arena);
  current_->LinkChild(element);
  // The byte after the name is not a name byte: a blank, "/", ">" or a
  // byte that stops the parse below. Read it before the NUL goes over it.
  char* const nameEnd = bytes + i + n;
  const char after = *nameEnd;
  *nameEnd = '\0';
  element->UseDocumentName(bytes + i, n);
  if (after == '>') {
    // The element takes the following content.
    close = nameEnd;
    current_ = element;
    ++depth_;
    return kOk;
  }
  if (after == '/') {
    // Whatever follows an empty element's "/" is ignored.
    close = FindByte(nameEnd + 1, end, '>');
    return kOk;
  }
  if (!Is(after, kBlankCharacter)) return kError;
  i += n + 1;
  while (true) {
    i = SkipBlanks(bytes, i);
    if (bytes[i] == '>') {
      GiveAttributes(element);
      close = bytes + i;
      current_ = element;
      ++depth_;
      return kOk;
    }
    if (bytes[i] == '/') {
      GiveAttributes(element);
      close = FindByte(bytes + i + 1, end, '>');
      return kOk;
    }
    n = NameRun(bytes, i);
    if (n == 0 || bytes[i + n] != '=') {
      // The attributes before the fault stay with the element.
      GiveAttributes(element);
      return kError;
    }
    bytes[i + n] = '\0';  // over the "="
    const char* name = bytes + i;
    const std::uint32_t nameLength = n;
    i = SkipBlanks(bytes, i + n + 1);
    if (!Is(bytes[i], kDoubleQuote | kSingleQuote)) {
      // No quote: an empty value, and the next attribute starts here.
      AddAttribute(name, nameLength, nullptr, 0);
      continue;
    }
    const std::uint8_t quote = bytes[i++] == '"' ? kDoubleQuote : kSingleQuote;
    const std::uint32_t start = i;
    // One pass finds the closing quote and tells whether the value holds a
    // reference. A missing quote ends the value with the tag.
    bool references = false;
    while (true) {
      i = ValueRun(bytes, i, quote);
      if (bytes[i] != '&') break;
      references = true;
      ++i;
    }
    const bool tagEnds = bytes[i] == '>';
    std::uint32_t valueLength = i - start;
    if (references) valueLength = DecodeReferencesInPlace(bytes + start, valueLength);
    // Over the quote (or the ">"), or over a byte decoding freed.
    bytes[start + valueLength] = '\0';
    AddAttribute(name, nameLength, bytes + start, valueLength);
    if (tagEnds) {
      GiveAttributes(element);
      close = bytes + i;
      current_ = element;
      ++depth_;
      return kOk;
    }
    ++i;
  }
}

std::int32_t DOMParser::TagStep(char* bytes, std::uint32_t length) {
  std::uint32_t i = SkipBlanks(bytes, 0);
  if (i >= length) return kError;  // "<>" or "< >": no name
  const char first = bytes[i];
  if (first == '!') {
    char* tag = bytes + i;
    const std::uint32_t tagLength = length - i;
    DOM_Node* node = nullptr;
    std::uint32_t skip = 0;
    if (tagLength > 4 && StartsWith(tag, tagLength, kCommentOpen) && EndsWith(tag, tagLength, kCommentEnd)) {
      node = new (document_->GetArena()) DOM_Comment();
      skip = LengthOf(kCommentOpen);
    } else if (tagLength >= 10 && StartsWith(tag, tagLength, kCDataOpen) &&
               EndsWith(tag, tagLength, kCDataEnd)) {
      node = new (document_->GetArena()) DOM_CDATASection();
      skip = LengthOf(kCDataOpen);
    }
    if (node != nullptr) {
      node->origin_ = DOM_Node::kParsed;
      // The NUL lands at the latest on the closing marker's first byte.
      const std::uint32_t n =
          WorkInPlace(tag + skip, tagLength - skip - LengthOf(kCommentEnd), kDropLineBreaks);
      node->UseDocumentValue(tag + skip, n);
      current_->LinkChild(node);
    }
    return kOk;
  }
  // Only "!" and "?" tags come here.
  return kOk;
}

}  // namespace Component::Xml
