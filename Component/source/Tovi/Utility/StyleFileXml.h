#pragma once

// The document helpers the style and skin file readers share.

#include <cstdint>
#include <string_view>

#include "Component/source/Xml/DOM_Node.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Utility {

// An attribute name made once.
class StyleAttributeName {
 public:
  explicit StyleAttributeName(const char* name) : name_(name) {}
  const Yorb::Misc::Utf8String& Get() const { return name_; }

 private:
  Yorb::Misc::Utf8String name_;
};

// The attribute's value; empty when the node lacks it.
inline std::string_view AttributeText(const Component::Xml::DOM_Node& node, const StyleAttributeName& name) {
  const Component::Xml::DOM_String& value = node.GetAttribute(name.Get());
  return {value.GetBuffer(), value.GetByteLength()};
}

inline bool HasNodeName(const Component::Xml::DOM_Node& node, std::string_view name) {
  return node.IsElement() && node.GetName().Equals(name.data(), static_cast<std::uint32_t>(name.size()));
}

// The first top-level node of that name, following the chain of next
// siblings from the document's first child; null when there is none.
const Component::Xml::DOM_Node* FindTopLevelNode(const Component::Xml::DOM_Node& document,
                                                 std::string_view name);

// Writes "refused <what> file <name>: <reason>" to the debug output.
void ReportRefusedStyleFile(const char* what, std::string_view name, const char* reason);

}  // namespace Tovi::Utility
