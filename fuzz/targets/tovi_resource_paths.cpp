// Resource dictionary paths as data sources and markup write them: any bytes
// read as a path over a fixed private document select nothing or an
// XmlElement of that document; with creation a path starting "/" always
// answers an element, the same one is found again without creation, and the
// document keeps every node linked to its parent.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/XmlData/ResourceDictionary.h"
#include "Component/source/Tovi/XmlData/XmlNodes.h"
#include "Component/source/Xml/DOM_Node.h"

namespace {

using Component::Xml::DOM_Node;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

class Dictionary final : public Tovi::XmlData::ResourceDictionary {
 public:
  Dictionary() { SetReadOnly(false); }
  using ResourceDictionary::FindByPath;
};

bool IsWithin(const DOM_Node* node, const DOM_Node& root) {
  for (; node != nullptr; node = node->GetParent()) {
    if (node == &root) return true;
  }
  return false;
}

// Every child names its parent (walked without recursion).
void CheckLinks(const DOM_Node& root) {
  std::vector<const DOM_Node*> pending{&root};
  while (!pending.empty()) {
    const DOM_Node* node = pending.back();
    pending.pop_back();
    for (const DOM_Node* child : node->GetChildren()) {
      Check(child->GetParent() == node);
      pending.push_back(child);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  Tovi::Xml::XmlDocument document;
  Tovi::Xml::ToviDOMParser(document).Parse(R"(<Root a="1"><Items><Item/>text<Item/></Items><Other/></Root>)",
                                           -1);
  Dictionary dictionary;
  dictionary.SetDocument(&document);

  Tovi::Xml::XmlElement* found = dictionary.FindByPath(path, document, false);
  Check(found == nullptr || IsWithin(found, document));
  const bool rooted = !path.empty() && path.front() == '/';
  Check(rooted || found == nullptr);

  Tovi::Xml::XmlElement* made = dictionary.FindByPath(path, document, true);
  if (found != nullptr) {
    Check(made == found);
  }
  Check(made == nullptr || IsWithin(made, document));
  if (made != nullptr) {
    Check(dictionary.FindByPath(path, document, false) == made);
  }
  CheckLinks(document);
  dictionary.SetXPath(Yorb::Misc::Utf8String(path.data(), static_cast<int>(path.size())));
  Check(dictionary.GetXPathNode() == nullptr || IsWithin(dictionary.GetXPathNode(), document));
  dictionary.SetDocument(nullptr);
  Check(dictionary.GetXPathNode() == nullptr);
  return 0;
}
