#include "Component/source/Xml/DOMParser.h"

#include <cstring>
#include <string>

#include "Component/source/Xml/DOM_Node.h"
#include "Component/source/Xml/XmlText.h"

namespace Component::Xml {

namespace {

enum class ScanState { kText, kTag, kComment, kCData };

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kCommentOpen[] = "!--";
constexpr char kCommentClose[] = "-->";
constexpr char kCDataOpen[] = "![CDATA[";
constexpr char kCDataClose[] = "]]>";

bool IsNameCharacter(char c) {
  return c == '-' || c == '.' || (c >= '0' && c <= '9') || c == ':' || (c >= 'A' && c <= 'Z') || c == '_' ||
         (c >= 'a' && c <= 'z');
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool StartsWith(const char* bytes, std::uint32_t length, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  return length >= n && std::memcmp(bytes, prefix, n) == 0;
}

bool EndsWith(const char* bytes, std::uint32_t length, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  return length >= n && std::memcmp(bytes + length - n, suffix, n) == 0;
}

// Tabs, line feeds and carriage returns are dropped, not replaced.
std::string WithoutLineBreaks(const char* bytes, std::uint32_t length) {
  std::string out;
  out.reserve(length);
  for (std::uint32_t i = 0; i < length; ++i) {
    if (bytes[i] != '\t' && bytes[i] != '\n' && bytes[i] != '\r') out.push_back(bytes[i]);
  }
  return out;
}

std::uint32_t NameRun(const char* bytes, std::uint32_t length, std::uint32_t at) {
  std::uint32_t end = at;
  while (end < length && IsNameCharacter(bytes[end])) ++end;
  return end - at;
}

Yorb::Misc::Utf8String ToText(const std::string& bytes) {
  return Yorb::Misc::Utf8String(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

DOMParser::DOMParser(DOM_Document* document)
    : document_(document != nullptr ? document : new DOM_Document()), given_(document), current_(document_) {}

DOMParser::~DOMParser() {
  if (given_ == nullptr) delete document_;
}

DOM_Element* DOMParser::CreateElement() { return new DOM_Element(); }

std::int32_t DOMParser::Parse(const char* text, std::int32_t length) {
  if (text == nullptr) return kOk;
  const std::uint32_t size = length < 0 ? static_cast<std::uint32_t>(std::strlen(text))
                                        : static_cast<std::uint32_t>(length);
  std::uint32_t i = StartsWith(text, size, kByteOrderMark) ? 3 : 0;
  ScanState state = ScanState::kText;
  bool justOpened = false;
  std::uint32_t mark = i;
  while (i < size) {
    const char c = text[i];
    switch (state) {
      case ScanState::kText:
        if (c == '<') {
          TextStep(text + mark, i - mark);
          state = ScanState::kTag;
          justOpened = true;
          mark = i + 1;
        }
        ++i;
        break;
      case ScanState::kTag:
        if (justOpened && c == '!') {
          justOpened = false;
          if (StartsWith(text + i, size - i, kCommentOpen)) {
            state = ScanState::kComment;
            i += std::strlen(kCommentOpen);
            break;
          }
          if (StartsWith(text + i, size - i, kCDataOpen)) {
            state = ScanState::kCData;
            i += std::strlen(kCDataOpen);
            break;
          }
        }
        justOpened = false;
        if (c == '>') {
          std::int32_t result = TagStep(text + mark, i - mark);
          if (result != kOk) return result;
          state = ScanState::kText;
          mark = i + 1;
        }
        ++i;
        break;
      case ScanState::kComment:
      case ScanState::kCData:
        // The closing marker hands over to the tag state just before its
        // ">", so the tag holds everything from "!" on.
        if (StartsWith(text + i, size - i, state == ScanState::kComment ? kCommentClose : kCDataClose)) {
          state = ScanState::kTag;
          i += 2;
        } else {
          ++i;
        }
        break;
    }
  }
  return kOk;
}

void DOMParser::TextStep(const char* bytes, std::uint32_t length) {
  // Most runs between tags are indentation: look before copying anything.
  bool blank = true;
  bool plain = true;
  for (std::uint32_t i = 0; i < length; ++i) {
    const char c = bytes[i];
    if (c == '\t' || c == '\n' || c == '\r') {
      plain = false;
    } else if (c != ' ') {
      blank = false;
      if (c == '&') plain = false;
    }
  }
  if (blank) return;
  auto* node = new DOM_Text();
  if (plain) {
    node->SetValue(Yorb::Misc::Utf8String(bytes, static_cast<int>(length)));
  } else {
    std::string kept = WithoutLineBreaks(bytes, length);
    node->SetValue(ToText(DecodeReferences(kept.data(), static_cast<std::uint32_t>(kept.size()))));
  }
  current_->AppendChild(node);
}

std::int32_t DOMParser::TagStep(const char* bytes, std::uint32_t length) {
  std::uint32_t i = 0;
  while (i < length && IsBlank(bytes[i])) ++i;
  if (i >= length) return kError;  // "<>" or "< >": no name
  const char first = bytes[i];
  if (first == '?') return kOk;
  if (first == '!') {
    const char* tag = bytes + i;
    const std::uint32_t tagLength = length - i;
    if (tagLength > 4 && StartsWith(tag, tagLength, "!--") && EndsWith(tag, tagLength, "--")) {
      auto* node = new DOM_Comment();
      node->SetValue(ToText(WithoutLineBreaks(tag + 3, tagLength - 5)));
      current_->AppendChild(node);
    } else if (tagLength >= 10 && StartsWith(tag, tagLength, kCDataOpen) && EndsWith(tag, tagLength, "]]")) {
      auto* node = new DOM_CDATASection();
      node->SetValue(ToText(WithoutLineBreaks(tag + 8, tagLength - 10)));
      current_->AppendChild(node);
    }
    return kOk;
  }
  if (first == '/') {
    ++i;
    std::uint32_t n = NameRun(bytes, length, i);
    const Yorb::Misc::Utf8String& open = current_->GetName();
    if (current_ == document_ || open.GetByteLength() != n || std::memcmp(open.GetBuffer(), bytes + i, n) != 0) {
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
  element->SetName(Yorb::Misc::Utf8String(bytes + i, static_cast<int>(n)));
  current_->AppendChild(element);
  i += n;
  while (true) {
    while (i < length && IsBlank(bytes[i])) ++i;
    if (i >= length) {
      // The tag ended with ">": the element takes the following content.
      current_ = element;
      ++depth_;
      return kOk;
    }
    if (bytes[i] == '/') return kOk;
    n = NameRun(bytes, length, i);
    if (n == 0) return kError;
    auto* attribute = new DOM_Attr();
    attribute->SetName(Yorb::Misc::Utf8String(bytes + i, static_cast<int>(n)));
    i += n;
    if (i >= length || bytes[i] != '=') {
      delete attribute;
      return kError;
    }
    ++i;
    while (i < length && IsBlank(bytes[i])) ++i;
    if (i < length && (bytes[i] == '"' || bytes[i] == '\'')) {
      const char quote = bytes[i++];
      std::uint32_t start = i;
      // A missing closing quote ends the value with the tag.
      while (i < length && bytes[i] != quote) ++i;
      if (std::memchr(bytes + start, '&', i - start) == nullptr) {
        if (i > start) attribute->SetValue(Yorb::Misc::Utf8String(bytes + start, static_cast<int>(i - start)));
      } else {
        std::string value = DecodeReferences(bytes + start, i - start);
        if (!value.empty()) attribute->SetValue(ToText(value));
      }
      if (i < length) ++i;
    }
    element->SetAttributeNode(attribute);
  }
}

}  // namespace Component::Xml
