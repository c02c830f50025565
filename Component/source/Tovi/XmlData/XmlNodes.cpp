#include "Component/source/Tovi/XmlData/XmlNodes.h"

#include "Component/source/Tovi/ObjectReferences.h"

namespace Tovi::Xml {

XmlDocument::~XmlDocument() {
  ForgetReference(this);
}

const Yorb::Misc::Utf8String& XmlDocument::GetCategoryName() const {
  valueText_ = GetValue().ToUtf8String();
  return valueText_;
}

XmlElement::~XmlElement() {
  ForgetReference(this);
}

const Yorb::Misc::Utf8String& XmlElement::GetCategoryName() const {
  valueText_ = GetValue().ToUtf8String();
  return valueText_;
}

Component::Xml::DOM_Element* ToviDOMParser::CreateElement() {
  return new XmlElement();
}

}  // namespace Tovi::Xml
