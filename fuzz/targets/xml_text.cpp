// XML text: the DOM parser and a walk of the tree it builds.

#include <cstdint>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"

namespace {

std::size_t Walk(const Component::Xml::DOM_Node* node, int depth) {
  std::size_t count = 0;
  for (; node != nullptr; node = node->GetNextSibling()) {
    count += 1 + node->GetAttributes().size();
    if (depth < 2000) count += Walk(node->GetFirstChild(), depth + 1);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  Component::Xml::DOMParser parser;
  parser.Parse(reinterpret_cast<const char*>(data), static_cast<std::int32_t>(size));
  const Component::Xml::DOM_Document* document = parser.GetDocument();
  std::size_t count = Walk(document->GetFirstChild(), 0);
  count += document->GetElementsByName(Yorb::Misc::Utf8String("sheet")).size();
  return count == 1u << 31 ? 1 : 0;
}
