#pragma once

#include <string_view>

#include "Component/source/Tovi/Data/BindingMaps.h"

namespace Tovi::XmlData {

// What a binding's XPath reads from the XML element a value text names:
// the text must be the pointer text of an element of an XML document listed
// with the calling thread (`ParseXmlElement`), otherwise nothing is read.
class DomXmlElementTexts final : public Data::XmlElementTexts {
 public:
  // The attribute's value; an element without the attribute reads empty.
  bool ReadAttribute(const Yorb::Misc::Utf8String& element, std::string_view name,
                     Yorb::Misc::Utf8String& out) const override;
  // The element's text.
  bool ReadText(const Yorb::Misc::Utf8String& element, Yorb::Misc::Utf8String& out) const override;
};

// Lets the calling thread's bindings read attributes ("@name") and texts
// ("text()") of XML elements; each thread whose bindings use XPath installs
// it.
void InstallXmlElementTexts();

}  // namespace Tovi::XmlData
