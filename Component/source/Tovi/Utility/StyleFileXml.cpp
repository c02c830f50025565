#include "Component/source/Tovi/Utility/StyleFileXml.h"

#include "Component/source/Tovi/Common.h"

namespace Tovi::Utility {

const Component::Xml::DOM_Node* FindTopLevelNode(const Component::Xml::DOM_Node& document,
                                                 std::string_view name) {
  for (const Component::Xml::DOM_Node* node = document.GetFirstChild(); node != nullptr;
       node = node->GetNextSibling()) {
    if (node->GetName().Equals(name.data(), static_cast<std::uint32_t>(name.size()))) {
      return node;
    }
  }
  return nullptr;
}

void ReportRefusedStyleFile(const char* what, std::string_view name, const char* reason) {
  // The name travels as an argument, never as the format.
  DebugPrint(__FILE__, __LINE__, "Load", "refused %s file [%.*s]: %s\n", what, static_cast<int>(name.size()),
             name.data(), reason);
}

}  // namespace Tovi::Utility
