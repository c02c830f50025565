#include "Component/source/Tovi/Markup/XamlDataBinding.h"

#include <string_view>

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::Markup {

XamlDataBinding::XamlDataBinding(MarkupObject& parent, FrameworkElement& target)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Yorb::Misc::Utf8String()),
      propertyName_(target.GetContentPropertyName()),
      target_(&target),
      text_("{Binding ") {}

bool XamlDataBinding::SetAttribute(const Component::Xml::DOM_Node& /*node*/,
                                   const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& value) {
  text_ += name;
  text_ += "=";
  text_ += value;
  text_ += ",";
  return true;
}

bool XamlDataBinding::CreateChild(const Component::Xml::DOM_Node& /*node*/,
                                  const Yorb::Misc::Utf8String& /*tag*/) {
  return true;
}

void XamlDataBinding::EndElement() {
  text_ += "}";
  target_->SetValueFromString(std::string_view(propertyName_.GetBuffer(), propertyName_.GetByteLength()),
                              text_, Local);
}

}  // namespace Tovi::Markup
