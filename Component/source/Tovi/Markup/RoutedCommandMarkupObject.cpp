#include "Component/source/Tovi/Markup/RoutedCommandMarkupObject.h"

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"

namespace Tovi::Markup {

RoutedCommandMarkupObject::RoutedCommandMarkupObject(MarkupObject& parent)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Yorb::Misc::Utf8String()) {}

bool RoutedCommandMarkupObject::SetAttribute(const Component::Xml::DOM_Node& /*node*/,
                                             const Yorb::Misc::Utf8String& name,
                                             const Yorb::Misc::Utf8String& value) {
  if (EqualsNoCase(name.GetBuffer(), "Name")) {
    GetContainer().AddCommand(value);
  }
  return true;
}

bool RoutedCommandMarkupObject::CreateChild(const Component::Xml::DOM_Node& /*node*/,
                                            const Yorb::Misc::Utf8String& /*tag*/) {
  return true;
}

}  // namespace Tovi::Markup
