#include "Component/source/Tovi/XmlData/XmlElementTexts.h"

#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::XmlData {

bool DomXmlElementTexts::ReadAttribute(const Yorb::Misc::Utf8String& element, std::string_view name,
                                       Yorb::Misc::Utf8String& out) const {
  const Component::Xml::DOM_Element* found = ParseXmlElement(element.GetBuffer());
  if (found == nullptr) {
    return false;
  }
  const Yorb::Misc::Utf8String attributeName(name.data(), static_cast<int>(name.size()));
  out = found->GetAttribute(attributeName).ToUtf8String();
  return true;
}

bool DomXmlElementTexts::ReadText(const Yorb::Misc::Utf8String& element, Yorb::Misc::Utf8String& out) const {
  const Component::Xml::DOM_Element* found = ParseXmlElement(element.GetBuffer());
  if (found == nullptr) {
    return false;
  }
  out = found->GetText().ToUtf8String();
  return true;
}

void InstallXmlElementTexts() {
  // Stateless, so one shared reader serves every thread.
  static const DomXmlElementTexts kTexts;
  Data::BindingMaps::Get().SetXmlElementTexts(&kTexts);
}

}  // namespace Tovi::XmlData
