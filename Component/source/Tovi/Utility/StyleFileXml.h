#pragma once

// The document helpers the style and skin file readers share.

#include <array>
#include <cstddef>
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

// The values of the attributes `names` names, index for index, taken in one
// pass over the element's attributes (the first of a name wins); a missing
// attribute, or a node that is no element, reads as empty. Names are
// compared by length first, so a handful of names costs little per
// attribute.
template <std::size_t N>
std::array<std::string_view, N> ReadAttributeTexts(const Component::Xml::DOM_Node& node,
                                                   const std::array<std::string_view, N>& names) {
  static_assert(N <= 32, "found attributes are marked in a 32-bit mask");
  std::array<std::string_view, N> values{};
  if (!node.IsElement()) {
    return values;
  }
  std::uint32_t found = 0;
  static_cast<const Component::Xml::DOM_Element&>(node).VisitAttributes(
      [&](const Component::Xml::DOM_String& name, const Component::Xml::DOM_String& value) {
        for (std::size_t i = 0; i < N; ++i) {
          if ((found & (1u << i)) == 0 &&
              name.Equals(names[i].data(), static_cast<std::uint32_t>(names[i].size()))) {
            values[i] = {value.GetBuffer(), value.GetByteLength()};
            found |= 1u << i;
            return;
          }
        }
      });
  return values;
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
