#include "tools/UiMarkup/MarkupDescription.h"

#include <optional>
#include <unordered_set>
#include <vector>

#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupEscape.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Tools::UiMarkup {

namespace {

bool IsDescriptionBlank(char c) {
  return c == ' ' || c == '\t';
}

// One open element of the description and the indentation of its line.
struct OpenElement {
  std::size_t indent;
  MarkupElement* element;
};

class DescriptionReader {
 public:
  bool Read(std::string_view description, std::optional<MarkupElement>& root) {
    if (description.size() > kMaxDescriptionBytes) {
      return Fail("the description is longer than " + std::to_string(kMaxDescriptionBytes) + " bytes");
    }
    std::size_t start = 0;
    while (start <= description.size()) {
      std::size_t end = description.find('\n', start);
      if (end == std::string_view::npos) {
        end = description.size();
      }
      std::string_view line = description.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
      }
      ++lineNumber_;
      if (!ReadLine(line, root)) {
        return false;
      }
      start = end + 1;
    }
    if (!root) {
      lineNumber_ = 0;
      return Fail("the description has no element");
    }
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& message) {
    error_ = lineNumber_ > 0 ? "line " + std::to_string(lineNumber_) + ": " + message : message;
    return false;
  }

  bool ReadLine(std::string_view line, std::optional<MarkupElement>& root) {
    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') {
      ++indent;
    }
    const std::string_view rest = line.substr(indent);
    if (rest.empty() || rest.front() == '#') {
      return true;
    }
    if (rest.front() == '\t') {
      return Fail("indent with blanks, not tabs");
    }
    // The element this line belongs to: the last one indented less.
    while (!open_.empty() && open_.back().indent >= indent) {
      open_.pop_back();
    }
    if (rest.front() == '|') {
      if (open_.empty()) {
        return Fail("a text line needs an element above it, indented less");
      }
      std::string_view text = rest.substr(1);
      if (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
      }
      MarkupElement& owner = *open_.back().element;
      // The text lines of one element are joined by line feeds.
      if (!textOwners_.insert(&owner).second) {
        owner.AppendText("\n");
      }
      owner.AppendText(text);
      return true;
    }
    std::size_t at = 0;
    std::string tag(ReadWord(rest, at));
    MarkupElement* element = nullptr;
    if (open_.empty()) {
      if (root) {
        return Fail("a second root element; a description has one root");
      }
      if (tag.starts_with('.')) {
        return Fail("a property element needs an owner above it");
      }
      root.emplace(tag);
      element = &*root;
    } else {
      if (open_.size() >= static_cast<std::size_t>(kMaxMarkupDepth)) {
        return Fail("elements nest deeper than " + std::to_string(kMaxMarkupDepth) + " levels");
      }
      MarkupElement& parent = *open_.back().element;
      // ".Resources" under a Window is "Window.Resources".
      if (tag.starts_with('.')) {
        tag.insert(0, parent.Tag());
      }
      element = &parent.Add(tag);
    }
    if (!IsMarkupName(tag)) {
      return Fail("\"" + EscapeAttributeValue(tag) + "\" is no element name");
    }
    while (true) {
      while (at < rest.size() && IsDescriptionBlank(rest[at])) {
        ++at;
      }
      if (at >= rest.size() || rest[at] == '#') {
        break;
      }
      if (!ReadAttribute(rest, at, *element)) {
        return false;
      }
    }
    open_.push_back({indent, element});
    return true;
  }

  // A run of bytes up to a blank or "=".
  static std::string_view ReadWord(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && !IsDescriptionBlank(text[at]) && text[at] != '=') {
      ++at;
    }
    return text.substr(start, at - start);
  }

  bool ReadAttribute(std::string_view text, std::size_t& at, MarkupElement& element) {
    const std::string_view name = ReadWord(text, at);
    if (at >= text.size() || text[at] != '=') {
      return Fail("\"" + EscapeAttributeValue(name) + "\" needs =value");
    }
    if (!IsMarkupName(name)) {
      return Fail("\"" + EscapeAttributeValue(name) + "\" is no attribute name");
    }
    if (element.Find(name) != nullptr) {
      return Fail("the attribute " + std::string(name) + " is given twice");
    }
    ++at;
    std::string value;
    if (at < text.size() && text[at] == '"') {
      if (!ReadQuoted(text, at, value)) {
        return false;
      }
    } else {
      const std::size_t start = at;
      while (at < text.size() && !IsDescriptionBlank(text[at])) {
        ++at;
      }
      value = text.substr(start, at - start);
    }
    element.Set(name, value);
    return true;
  }

  // A value in double quotes, with \" \\ \n \r \t inside.
  bool ReadQuoted(std::string_view text, std::size_t& at, std::string& value) {
    ++at;
    while (at < text.size()) {
      const char c = text[at++];
      if (c == '"') {
        if (at < text.size() && !IsDescriptionBlank(text[at])) {
          return Fail("a blank must follow a quoted value");
        }
        return true;
      }
      if (c != '\\') {
        value.push_back(c);
        continue;
      }
      if (at >= text.size()) {
        break;
      }
      const char escaped = text[at++];
      switch (escaped) {
        case '"':
        case '\\':
          value.push_back(escaped);
          break;
        case 'n':
          value.push_back('\n');
          break;
        case 'r':
          value.push_back('\r');
          break;
        case 't':
          value.push_back('\t');
          break;
        default:
          return Fail(std::string("unknown escape \\") + (escaped >= 0x21 && escaped < 0x7F ? escaped : '?'));
      }
    }
    return Fail("a quoted value is not closed on its line");
  }

  std::vector<OpenElement> open_;
  std::size_t lineNumber_ = 0;
  std::unordered_set<const MarkupElement*> textOwners_;
  std::string error_;
};

}  // namespace

bool ReadMarkupDescription(std::string_view description, MarkupElement* root, std::string* error) {
  DescriptionReader reader;
  std::optional<MarkupElement> read;
  if (!reader.Read(description, read)) {
    if (error != nullptr) {
      *error = reader.Error();
    }
    return false;
  }
  DeclareMarkupNamespaces(*read);
  *root = std::move(*read);
  return true;
}

}  // namespace Tools::UiMarkup
