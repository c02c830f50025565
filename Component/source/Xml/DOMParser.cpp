#include "Component/source/Xml/DOMParser.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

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
  char* const copy = arena.AllocateText(std::size_t{size} + 1);
  std::memcpy(copy, text, size);
  copy[size] = '\0';
  char* const end = copy + size;
  char* at = StartsWith(copy, size, kByteOrderMark) ? copy + 3 : copy;
  // Text up to a "<", then a tag up to its ">": each found with memchr. A
  // comment or CDATA tag runs to its closing marker, whose ">" ends it.
  while (at < end) {
    char* open = const_cast<char*>(FindByte(at, end, '<'));
    if (open == nullptr) break;  // bytes after the last tag make no node
    char* tag = open + 1;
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
    // The text may end with a NUL over the "<": the tag was read above.
    TextStep(at, static_cast<std::uint32_t>(open - at));
    if (close == nullptr) break;  // an unclosed tag is dropped
    const std::int32_t result = TagStep(tag, static_cast<std::uint32_t>(close - tag));
    if (result != kOk) return result;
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
  } else if ((work & kDecodeReferences) != 0 && FindByte(bytes, bytes + length, '&') != nullptr) {
    seen = kReferenceCharacter;
  }
  if ((work & kDecodeReferences) != 0 && (seen & kReferenceCharacter) != 0) {
    n = DecodeReferencesInPlace(bytes, n);
  }
  bytes[n] = '\0';
  return n;
}

void DOMParser::TextStep(char* bytes, std::uint32_t length) {
  // Most runs between tags are indentation: look before working on anything.
  std::uint32_t i = 0;
  while (i < length && Is(bytes[i], kBlankCharacter)) ++i;
  if (i == length) return;
  auto* node = new (document_->GetArena()) DOM_Text();
  node->origin_ = DOM_Node::kParsed;
  const std::uint32_t n = WorkInPlace(bytes, length, kDropLineBreaks | kDecodeReferences);
  node->UseDocumentValue(bytes, n);
  current_->LinkChild(node);
}

void DOMParser::AddAttribute(const DOM_AttributeRecord& attribute) {
  // An attribute named twice keeps its first place and takes the later value.
  const DOM_String& name = attribute.name;
  const auto count = static_cast<std::uint32_t>(attributes_.size());
  if (count < kLinearAttributeSearch) {
    for (DOM_AttributeRecord& existing : attributes_) {
      if (existing.name.Equals(name)) {
        existing.value = attribute.value;
        return;
      }
    }
    attributes_.push_back(attribute);
    return;
  }
  // Elements with many attributes look names up in a table instead of
  // comparing with every earlier one.
  if (count == kLinearAttributeSearch && attributePlaces_.empty()) {
    for (std::uint32_t k = 0; k < count; ++k) {
      attributePlaces_.emplace(std::string_view(attributes_[k].name.GetBuffer(), attributes_[k].name.GetByteLength()),
                               k);
    }
  }
  const auto [place, added] =
      attributePlaces_.emplace(std::string_view(name.GetBuffer(), name.GetByteLength()), count);
  if (!added) {
    attributes_[place->second].value = attribute.value;
    return;
  }
  attributes_.push_back(attribute);
}

void DOMParser::GiveAttributes(DOM_Element* element) {
  const auto count = static_cast<std::uint32_t>(attributes_.size());
  if (count == 0) return;
  NodeArena& arena = document_->GetArena();
  if (element->HasAttributes()) {
    // An element that came with attributes of its own (a derived parser's)
    // takes the parsed ones as nodes, replacing those of the same name.
    for (const DOM_AttributeRecord& record : attributes_) {
      auto* attribute = new (arena) DOM_Attr();
      attribute->UseDocumentName(record.name.GetBuffer(), record.name.GetByteLength());
      if (!record.value.IsEmpty()) {
        attribute->UseDocumentValue(record.value.GetBuffer(), record.value.GetByteLength());
      }
      element->SetAttributeNode(attribute);
    }
  } else {
    auto* records = static_cast<DOM_AttributeRecord*>(
        arena.AllocateAligned(std::size_t{count} * sizeof(DOM_AttributeRecord)));
    std::uninitialized_copy(attributes_.begin(), attributes_.end(), records);
    element->UseDocumentAttributes(records, count);
  }
  attributes_.clear();
  attributePlaces_.clear();
}

std::int32_t DOMParser::TagStep(char* bytes, std::uint32_t length) {
  std::uint32_t i = SkipBlanks(bytes, length, 0);
  if (i >= length) return kError;  // "<>" or "< >": no name
  const char first = bytes[i];
  if (first == '?') return kOk;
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
      const std::uint32_t n = WorkInPlace(tag + skip, tagLength - skip - LengthOf(kCommentEnd), kDropLineBreaks);
      node->UseDocumentValue(tag + skip, n);
      current_->LinkChild(node);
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
  NodeArena& arena = document_->GetArena();
  DOM_Element* element = CreateElement();
  // Only a plain element fresh from the arena may go without a visit when
  // the document is dropped: a derived parser's element may own more.
  if (typeid(*element) == typeid(DOM_Element) && arena.Cut(element) && element->IsFresh()) {
    element->origin_ = DOM_Node::kParsed;
  } else {
    arena.NoteChange();
  }
  element->TakeListsFrom(arena);
  current_->LinkChild(element);
  // The byte after the name is not a name byte: a blank, "/", the ">" (at
  // `length`) or a byte that stops the parse below. Read it before the NUL
  // goes over it.
  const char after = bytes[i + n];
  bytes[i + n] = '\0';
  element->UseDocumentName(bytes + i, n);
  i += n;
  if (i < length) {
    if (after == '/') return kOk;
    if (!Is(after, kBlankCharacter)) return kError;
    ++i;
  }
  while (true) {
    i = SkipBlanks(bytes, length, i);
    if (i >= length) {
      GiveAttributes(element);
      // The tag ended with ">": the element takes the following content.
      current_ = element;
      ++depth_;
      return kOk;
    }
    if (bytes[i] == '/') {
      GiveAttributes(element);
      return kOk;
    }
    n = NameRun(bytes, length, i);
    if (n == 0 || i + n >= length || bytes[i + n] != '=') {
      // The attributes before the fault stay with the element.
      GiveAttributes(element);
      return kError;
    }
    DOM_AttributeRecord attribute;
    bytes[i + n] = '\0';  // over the "="
    attribute.name = DOM_String(bytes + i, n);
    i = SkipBlanks(bytes, length, i + n + 1);
    if (i < length && (bytes[i] == '"' || bytes[i] == '\'')) {
      const char quote = bytes[i++];
      const std::uint32_t start = i;
      // A missing closing quote ends the value with the tag; its NUL then
      // goes over the ">".
      const char* closing = FindByte(bytes + start, bytes + length, quote);
      i = closing != nullptr ? static_cast<std::uint32_t>(closing - bytes) : length;
      if (i > start) {
        const std::uint32_t valueLength = WorkInPlace(bytes + start, i - start, kDecodeReferences);
        if (valueLength > 0) attribute.value = DOM_String(bytes + start, valueLength);
      }
      if (i < length) ++i;
    }
    AddAttribute(attribute);
  }
}

}  // namespace Component::Xml
