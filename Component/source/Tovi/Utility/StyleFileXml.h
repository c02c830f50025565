#pragma once

// The document helpers the style and skin file readers share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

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

// The values of the attributes `kNames` names, index for index, taken in one
// pass over the element's attributes (the first of a name wins); a missing
// attribute, or a node that is no element, reads as empty. Each attribute is
// compared only with the names of its length, each name with its length
// known when compiling (a word or two compared, no loop).
template <const auto& kNames>
auto ReadAttributeTexts(const Component::Xml::DOM_Node& node) {
  constexpr std::size_t kCount = std::tuple_size_v<std::remove_cvref_t<decltype(kNames)>>;
  static_assert(kCount <= 32, "found attributes are marked in a 32-bit mask");
  std::array<std::string_view, kCount> values{};
  if (!node.IsElement()) {
    return values;
  }
  std::uint32_t found = 0;
  static_cast<const Component::Xml::DOM_Element&>(node).VisitAttributes(
      [&](const Component::Xml::DOM_String& name, const Component::Xml::DOM_String& value) {
        const auto take = [&]<std::size_t kIndex>(std::integral_constant<std::size_t, kIndex>) {
          constexpr auto kLength = static_cast<std::uint32_t>(kNames[kIndex].size());
          constexpr std::uint32_t kBit = std::uint32_t{1} << kIndex;
          if (name.GetByteLength() != kLength || (found & kBit) != 0 ||
              !name.Equals(kNames[kIndex].data(), kLength)) {
            return false;
          }
          values[kIndex] = {value.GetBuffer(), value.GetByteLength()};
          found |= kBit;
          return true;
        };
        [&]<std::size_t... kIndex>(std::index_sequence<kIndex...>) {
          (take(std::integral_constant<std::size_t, kIndex>{}) || ...);
        }
        (std::make_index_sequence<kCount>{});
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
