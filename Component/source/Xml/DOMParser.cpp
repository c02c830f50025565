#include "Component/source/Xml/DOMParser.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>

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
  return classes;
}();

bool Is(char c, CharacterClass kind) {
  return (kCharacterClasses[static_cast<unsigned char>(c)] & kind) != 0;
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

std::uint32_t NameRun(const char* bytes, std::uint32_t length, std::uint32_t at) {
  std::uint32_t end = at;
  while (end < length && Is(bytes[end], kNameCharacter)) ++end;
  return end - at;
}

std::uint32_t SkipBlanks(const char* bytes, std::uint32_t length, std::uint32_t at) {
  while (at < length && Is(bytes[at], kBlankCharacter)) ++at;
  return at;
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
  document_->TakeListsFrom(document_->GetArena());
  const std::uint32_t size =
      length < 0 ? static_cast<std::uint32_t>(std::strlen(text)) : static_cast<std::uint32_t>(length);
  const char* const end = text + size;
  const char* at = StartsWith(text, size, kByteOrderMark) ? text + 3 : text;
  // Text up to a "<", then a tag up to its ">": each found with memchr. A
  // comment or CDATA tag runs to its closing marker, whose ">" ends it.
  while (at < end) {
    const char* open = FindByte(at, end, '<');
    if (open == nullptr) break;  // bytes after the last tag make no node
    TextStep(at, static_cast<std::uint32_t>(open - at));
    const char* tag = open + 1;
    const auto rest = static_cast<std::uint32_t>(end - tag);
    const char* close = nullptr;
    // Only a "!" tag can be a comment or CDATA: most tags are told apart by
    // their first byte.
    const bool bang = rest > 0 && *tag == '!';
    if (bang && StartsWith(tag, rest, kCommentOpen)) {
      const char* marker = FindMarker(tag + LengthOf(kCommentOpen), end, kCommentClose);
      if (marker != nullptr) close = marker + 2;
    } else if (bang && StartsWith(tag, rest, kCDataOpen)) {
      const char* marker = FindMarker(tag + LengthOf(kCDataOpen), end, kCDataClose);
      if (marker != nullptr) close = marker + 2;
    } else {
      close = FindByte(tag, end, '>');
    }
    if (close == nullptr) break;  // an unclosed tag is dropped
    const std::int32_t result = TagStep(tag, static_cast<std::uint32_t>(close - tag));
    if (result != kOk) return result;
    at = close + 1;
  }
  return kOk;
}

std::uint32_t DOMParser::StoreText(const char* bytes, std::uint32_t length, std::uint8_t work,
                                   const char*& stored) {
  NodeArena& arena = document_->GetArena();
  const std::size_t room = std::size_t{length} + 1;
  char* text = arena.AllocateText(room);
  std::uint32_t n = length;
  std::uint8_t seen = 0;
  if ((work & kDropLineBreaks) != 0) {
    // Tabs, line feeds and carriage returns are dropped, not replaced: every
    // byte is written, and the position moves past the kept ones only.
    n = 0;
    for (std::uint32_t k = 0; k < length; ++k) {
      const std::uint8_t kind = kCharacterClasses[static_cast<unsigned char>(bytes[k])];
      seen |= kind;
      text[n] = bytes[k];
      n += (kind & kLineBreakCharacter) != 0 ? 0 : 1;
    }
  } else {
    std::memcpy(text, bytes, length);
    // Names never hold references: only values are searched.
    if ((work & kDecodeReferences) != 0 && FindByte(text, text + length, '&') != nullptr) {
      seen = kReferenceCharacter;
    }
  }
  if ((work & kDecodeReferences) != 0 && (seen & kReferenceCharacter) != 0) {
    n = DecodeReferencesInPlace(text, n);
  }
  text[n] = '\0';
  if (n != length) arena.ShrinkLastText(text, room, std::size_t{n} + 1);
  stored = text;
  return n;
}

void DOMParser::TextStep(const char* bytes, std::uint32_t length) {
  // Most runs between tags are indentation: look before copying anything.
  std::uint32_t i = 0;
  while (i < length && Is(bytes[i], kBlankCharacter)) ++i;
  if (i == length) return;
  auto* node = new (document_->GetArena()) DOM_Text();
  const char* text = nullptr;
  const std::uint32_t n = StoreText(bytes, length, kDropLineBreaks | kDecodeReferences, text);
  node->UseDocumentValue(text, n);
  current_->AppendChild(node);
}

std::int32_t DOMParser::TagStep(const char* bytes, std::uint32_t length) {
  std::uint32_t i = SkipBlanks(bytes, length, 0);
  if (i >= length) return kError;  // "<>" or "< >": no name
  const char first = bytes[i];
  if (first == '?') return kOk;
  if (first == '!') {
    const char* tag = bytes + i;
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
      const char* text = nullptr;
      const std::uint32_t n =
          StoreText(tag + skip, tagLength - skip - LengthOf(kCommentEnd), kDropLineBreaks, text);
      node->UseDocumentValue(text, n);
      current_->AppendChild(node);
    }
    return kOk;
  }
  if (first == '/') {
    ++i;
    std::uint32_t n = NameRun(bytes, length, i);
    if (current_ == document_ || !current_->GetName().Equals(bytes + i, n)) return kError;
    current_ = current_->GetParent();
    --depth_;
    return kOk;
  }

  std::uint32_t n = NameRun(bytes, length, i);
  if (n == 0) return kError;
  if (depth_ >= kMaxDepth) return kError;
  DOM_Element* element = CreateElement();
  NodeArena& arena = document_->GetArena();
  element->TakeListsFrom(arena);
  const char* name = nullptr;
  const std::uint32_t nameLength = StoreText(bytes + i, n, 0, name);
  element->UseDocumentName(name, nameLength);
  current_->AppendChild(element);
  i += n;
  while (true) {
    i = SkipBlanks(bytes, length, i);
    if (i >= length) {
      // The tag ended with ">": the element takes the following content.
      current_ = element;
      ++depth_;
      return kOk;
    }
    if (bytes[i] == '/') return kOk;
    n = NameRun(bytes, length, i);
    if (n == 0) return kError;
    const char* attributeName = bytes + i;
    i += n;
    if (i >= length || bytes[i] != '=') return kError;
    auto* attribute = new (arena) DOM_Attr();
    const char* stored = nullptr;
    const std::uint32_t attributeNameLength = StoreText(attributeName, n, 0, stored);
    attribute->UseDocumentName(stored, attributeNameLength);
    i = SkipBlanks(bytes, length, i + 1);
    if (i < length && (bytes[i] == '"' || bytes[i] == '\'')) {
      const char quote = bytes[i++];
      const std::uint32_t start = i;
      // A missing closing quote ends the value with the tag.
      const char* closing = FindByte(bytes + start, bytes + length, quote);
      i = closing != nullptr ? static_cast<std::uint32_t>(closing - bytes) : length;
      if (i > start) {
        const std::uint32_t valueLength = StoreText(bytes + start, i - start, kDecodeReferences, stored);
        if (valueLength > 0) attribute->UseDocumentValue(stored, valueLength);
      }
      if (i < length) ++i;
    }
    element->SetAttributeNode(attribute);
  }
}

}  // namespace Component::Xml
