#include "Component/source/Tovi/XmlData/ResourceDictionary.h"

#include <string_view>

#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::XmlData {

namespace {

using Component::Xml::DOM_Element;
using Component::Xml::DOM_Node;

constexpr std::int32_t kXPathId = 0;
const DependencyProperty kXPath{"XPath", kXPathId, 0};
const DependencyProperty* const kDictionaryRecords[] = {&kXPath};

const DependencyPropertyInfo<ResourceDictionary>& DictionaryTable(
    DependencyPropertyInfo<ResourceDictionary>::Getter getter,
    DependencyPropertyInfo<ResourceDictionary>::Setter setter) {
  static const DependencyPropertyInfo<ResourceDictionary> table(kDictionaryRecords, getter, setter);
  return table;
}

DOM_Node* FirstChildElementNamed(const DOM_Node& parent, std::string_view name) {
  for (DOM_Node* child : parent.GetChildren()) {
    if (child->IsElement() && child->GetName().Equals(name.data(), static_cast<std::uint32_t>(name.size()))) {
      return child;
    }
  }
  return nullptr;
}

}  // namespace

ResourceDictionary::ResourceDictionary() : xpath_(*this, kXPath) {
  BuildTypePath<ResourceDictionary>("ResourceDictionary");
  AddPropertyData(this, DictionaryTable(&ResourceDictionary::GetOwnValue, &ResourceDictionary::SetOwnValue));
}

ResourceDictionary::~ResourceDictionary() = default;

void ResourceDictionary::SetDocument(Component::Xml::DOM_Document* document) {
  if (document != document_) {
    document_ = document;
    xpathNode_ = nullptr;
  }
}

DOM_Node* ResourceDictionary::SelectPath(bool create) {
  const Yorb::Misc::Utf8String& path = xpath_.Get();
  if (document_ == nullptr || path.GetByteAt(0) != '/') {
    return nullptr;
  }
  const std::string_view text(path.GetBuffer(), path.GetByteLength());
  DOM_Node* node = document_;
  std::size_t start = 1;
  while (true) {
    const std::size_t slash = text.find('/', start);
    const std::string_view segment =
        text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    DOM_Node* next = FirstChildElementNamed(*node, segment);
    if (next == nullptr) {
      if (!create) {
        return nullptr;
      }
      auto* made = new DOM_Element();
      made->SetName(Yorb::Misc::Utf8String(segment.data(), static_cast<int>(segment.size())));
      node->AppendChild(made);
      next = made;
    }
    node = next;
    if (slash == std::string_view::npos) {
      return node;
    }
    start = slash + 1;
  }
}

void ResourceDictionary::EvaluateXPath() {
  xpathNode_ = SelectPath(false);
  TakeXPathNode();
}

bool ResourceDictionary::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kXPathId) {
    return false;
  }
  xpath_.GetText(out);
  return true;
}

bool ResourceDictionary::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text,
                                     ValueSource source) {
  return id == kXPathId && xpath_.SetFromText(text, source);
}

}  // namespace Tovi::XmlData
