#include "tools/UiMarkup/MarkupWriter.h"

#include <map>
#include <string_view>
#include <vector>

#include "tools/UiMarkup/MarkupEscape.h"

namespace Tools::UiMarkup {

namespace {

constexpr std::string_view kDeclarationPrefix = "xmlns:";
// The one prefix every document has bound.
constexpr std::string_view kXmlPrefix = "xml";
constexpr std::string_view kXmlNamespaceName = "http://www.w3.org/XML/1998/namespace";

// Prefixes in scope: prefix to namespace name.
using PrefixScope = std::map<std::string, std::string, std::less<>>;

std::string_view PrefixOf(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
}

std::string_view LocalPartOf(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

class DocumentWriter {
 public:
  explicit DocumentWriter(std::string& out) : out_(out) {}

  bool Write(const MarkupElement& element, const PrefixScope& outer, int depth, bool indented) {
    if (depth > kMaxMarkupDepth) {
      return Fail("the tree is deeper than " + std::to_string(kMaxMarkupDepth) + " levels");
    }
    PrefixScope scope;
    const PrefixScope* inScope = &outer;
    if (!Check(element, outer, scope, inScope)) {
      return false;
    }
    if (indented) {
      out_.append(static_cast<std::size_t>(2 * (depth - 1)), ' ');
    }
    out_.push_back('<');
    out_ += element.Tag();
    for (const MarkupAttribute& attribute : element.Attributes()) {
      out_.push_back(' ');
      out_ += attribute.name;
      out_ += "=\"";
      AppendEscapedAttributeValue(attribute.value, out_);
      out_.push_back('"');
    }
    const bool hasText = !element.Text().empty();
    if (!hasText && element.ChildCount() == 0) {
      out_ += "/>";
    } else {
      out_.push_back('>');
      AppendEscapedText(element.Text(), out_);
      // Indentation inside a text of its own would join that text.
      const bool indentChildren = indented && !hasText;
      for (std::size_t i = 0; i < element.ChildCount(); ++i) {
        if (indentChildren) {
          out_.push_back('\n');
        }
        if (!Write(element.Child(i), *inScope, depth + 1, indentChildren)) {
          return false;
        }
      }
      if (indentChildren && element.ChildCount() != 0) {
        out_.push_back('\n');
        out_.append(static_cast<std::size_t>(2 * (depth - 1)), ' ');
      }
      out_ += "</";
      out_ += element.Tag();
      out_.push_back('>');
    }
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // Checks the element's names; `inScope` ends up at the prefixes its
  // children see (`scope` holds them when the element declares any).
  bool Check(const MarkupElement& element, const PrefixScope& outer, PrefixScope& scope,
             const PrefixScope*& inScope) {
    const std::string& tag = element.Tag();
    if (!IsMarkupName(tag)) {
      return Fail("the tag \"" + EscapeAttributeValue(tag) + "\" is no markup name");
    }
    for (const MarkupAttribute& attribute : element.Attributes()) {
      const std::string& name = attribute.name;
      if (!IsMarkupName(name)) {
        return Fail("the attribute \"" + EscapeAttributeValue(name) + "\" of " + tag + " is no markup name");
      }
      if (name.starts_with(kDeclarationPrefix)) {
        const std::string_view prefix = LocalPartOf(name);
        if (attribute.value.empty()) {
          return Fail("the prefix " + std::string(prefix) + " is declared without a namespace on " + tag);
        }
        if (prefix == kXmlPrefix || prefix == "xmlns") {
          return Fail("the prefix " + std::string(prefix) + " cannot be declared (on " + tag + ")");
        }
        if (inScope == &outer) {
          scope = outer;
          inScope = &scope;
        }
        scope[std::string(prefix)] = attribute.value;
      }
    }
    const auto resolve = [&](std::string_view prefix, std::string& namespaceName) {
      if (prefix == kXmlPrefix) {
        namespaceName = kXmlNamespaceName;
        return true;
      }
      const auto found = inScope->find(prefix);
      if (found == inScope->end()) {
        return false;
      }
      namespaceName = found->second;
      return true;
    };
    std::string namespaceName;
    const std::string_view tagPrefix = PrefixOf(tag);
    if (!tagPrefix.empty() && (tagPrefix == "xmlns" || !resolve(tagPrefix, namespaceName))) {
      return Fail("the prefix of " + tag + " is not declared");
    }
    // Attributes with a prefix must differ once it is resolved.
    std::vector<std::pair<std::string, std::string_view>> qualified;
    for (const MarkupAttribute& attribute : element.Attributes()) {
      const std::string_view prefix = PrefixOf(attribute.name);
      if (prefix.empty() || prefix == "xmlns") {
        continue;
      }
      if (!resolve(prefix, namespaceName)) {
        return Fail("the prefix of the attribute " + attribute.name + " of " + tag + " is not declared");
      }
      const std::string_view local = LocalPartOf(attribute.name);
      for (const auto& [otherNamespace, otherLocal] : qualified) {
        if (otherNamespace == namespaceName && otherLocal == local) {
          return Fail("the attribute " + attribute.name + " of " + tag + " repeats another's name");
        }
      }
      qualified.emplace_back(namespaceName, local);
    }
    return true;
  }

  std::string& out_;
  std::string error_;
};

}  // namespace

bool WriteMarkupDocument(const MarkupElement& root, std::string* out, std::string* error) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  DocumentWriter writer(text);
  if (!writer.Write(root, PrefixScope{}, 1, true)) {
    if (error != nullptr) {
      *error = writer.Error();
    }
    return false;
  }
  text.push_back('\n');
  *out = std::move(text);
  return true;
}

}  // namespace Tools::UiMarkup
