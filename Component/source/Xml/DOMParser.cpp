#include "Component/source/Xml/DOMParser.h"

#include <array>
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
constexpr std::uint32_t kMarkerLength = 3;

enum CharacterClass : std::uint8_t {
  kNameCharacter = 1,
  kBlankCharacter = 2,
  kLineBreakCharacter = 4,  // dropped from text: tab, line feed, carriage return
};

// One table lookup per byte instead of a chain of comparisons.
constexpr std::array<std::uint8_t, 256> kCharacterClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] = kNameCharacter;
  for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<std::size_t>(c)] = kNameCharacter;
  for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<std::size_t>(c)] = kNameCharacter;
  for (char c : {'-', '.', ':', '_'}) classes[static_cast<unsigned char>(c)] = kNameCharacter;
  classes[' '] = kBlankCharacter;
  for (char c : {'\t', '\n', '\r'}) classes[static_cast<unsigned char>(c)] = kBlankCharacter | kLineBreakCharacter;
  return classes;
}();

bool Is(char c, CharacterClass kind) {
  return (kCharacterClasses[static_cast<unsigned char>(c)] & kind) != 0;
}

bool StartsWith(const char* bytes, std::uint32_t length, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  return length >= n && std::memcmp(bytes, prefix, n) == 0;
}

bool EndsWith(const char* bytes, std::uint32_t length, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  return length >= n && std::memcmp(bytes + length - n, suffix, n) == 0;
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

// Tabs, line feeds and carriage returns are dropped, not replaced.
void CopyWithoutLineBreaks(const char* bytes, std::uint32_t length, std::string& out) {
  out.clear();
  for (std::uint32_t i = 0; i < length; ++i) {
    if (!Is(bytes[i], kLineBreakCharacter)) out.push_back(bytes[i]);
  }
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
  const std::uint32_t size =
      length < 0 ? static_cast<std::uint32_t>(std::strlen(text)) : static_cast<std::uint32_t>(length);
  const char* const end = text + size;
  const char* at = StartsWith(text, size, kByteOrderMark) ? text + 3 : text;
  // Text up to a "<", then a tag up to its ">": each found with memchr. A
  // comment or CDATA tag runs to its closing marker, whose ">" ends it.
  while (at < end) {
    const auto* open = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)));
    if (open == nullptr) break;  // bytes after the last tag make no node
    TextStep(at, static_cast<std::uint32_t>(open - at));
    const char* tag = open + 1;
    const auto rest = static_cast<std::uint32_t>(end - tag);
    const char* close = nullptr;
    if (StartsWith(tag, rest, kCommentOpen)) {
      const char* marker = FindMarker(tag + std::strlen(kCommentOpen), end, kCommentClose);
      if (marker != nullptr) close = marker + 2;
    } else if (StartsWith(tag, rest, kCDataOpen)) {
      const char* marker = FindMarker(tag + std::strlen(kCDataOpen), end, kCDataClose);
      if (marker != nullptr) close = marker + 2;
    } else {
      close = static_cast<const char*>(std::memchr(tag, '>', rest));
    }
    if (close == nullptr) break;  // an unclosed tag is dropped
    const std::int32_t result = TagStep(tag, static_cast<std::uint32_t>(close - tag));
    if (result != kOk) return result;
    at = close + 1;
  }
  return kOk;
}

void DOMParser::TextStep(const char* bytes, std::uint32_t length) {
  // Most runs between tags are indentation: look before copying anything.
  std::uint32_t i = 0;
  while (i < length && Is(bytes[i], kBlankCharacter)) ++i;
  if (i == length) return;
  bool plain = true;
  for (std::uint32_t k = 0; k < length && plain; ++k) {
    plain = bytes[k] != '&' && !Is(bytes[k], kLineBreakCharacter);
  }
  auto* node = new (document_->GetArena()) DOM_Text();
  if (plain) {
    node->AssignValueBytes(bytes, length);
  } else {
    CopyWithoutLineBreaks(bytes, length, kept_);
    decoded_.clear();
    AppendDecodedReferences(kept_.data(), static_cast<std::uint32_t>(kept_.size()), decoded_);
    node->AssignValueBytes(decoded_.data(), static_cast<std::uint32_t>(decoded_.size()));
  }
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
    if (tagLength > 4 && StartsWith(tag, tagLength, "!--") && EndsWith(tag, tagLength, "--")) {
      node = new (document_->GetArena()) DOM_Comment();
      skip = 3;
    } else if (tagLength >= 10 && StartsWith(tag, tagLength, kCDataOpen) && EndsWith(tag, tagLength, "]]")) {
      node = new (document_->GetArena()) DOM_CDATASection();
      skip = 8;
    }
    if (node != nullptr) {
      CopyWithoutLineBreaks(tag + skip, tagLength - skip - 2, kept_);
      node->AssignValueBytes(kept_.data(), static_cast<std::uint32_t>(kept_.size()));
      current_->AppendChild(node);
    }
    return kOk;
  }
  if (first == '/') {
    ++i;
    std::uint32_t n = NameRun(bytes, length, i);
    const Yorb::Misc::Utf8String& open = current_->GetName();
    if (current_ == document_ || open.GetByteLength() != n ||
        std::memcmp(open.GetBuffer(), bytes + i, n) != 0) {
      return kError;
    }
    current_ = current_->GetParent();
    --depth_;
    return kOk;
  }

  std::uint32_t n = NameRun(bytes, length, i);
  if (n == 0) return kError;
  if (depth_ >= kMaxDepth) return kError;
  DOM_Element* element = CreateElement();
  // The element may be a derived parser's class: its name goes through the
  // virtual setter, from a string kept for reuse.
  name_.AssignBytes(bytes + i, n);
  element->SetName(name_);
  current_->AppendChild(element);
  i += n;
  NodeArena& arena = document_->GetArena();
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
    attribute->AssignNameBytes(attributeName, n);
    i = SkipBlanks(bytes, length, i + 1);
    if (i < length && (bytes[i] == '"' || bytes[i] == '\'')) {
      const char quote = bytes[i++];
      const std::uint32_t start = i;
      // A missing closing quote ends the value with the tag.
      const auto* closing = static_cast<const char*>(std::memchr(bytes + start, quote, length - start));
      i = closing != nullptr ? static_cast<std::uint32_t>(closing - bytes) : length;
      if (std::memchr(bytes + start, '&', i - start) == nullptr) {
        if (i > start) attribute->AssignValueBytes(bytes + start, i - start);
      } else {
        decoded_.clear();
        AppendDecodedReferences(bytes + start, i - start, decoded_);
        if (!decoded_.empty())
          attribute->AssignValueBytes(decoded_.data(), static_cast<std::uint32_t>(decoded_.size()));
      }
      if (i < length) ++i;
    }
    element->SetAttributeNode(attribute);
  }
}

}  // namespace Component::Xml
