#include <cstring>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/PropertyElementRows.h"
#include "Component/source/Tovi/Markup/SetterMarkupObject.h"

namespace Tovi::Markup {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

namespace {

bool IsSetterAttribute(const Utf8String& name, const char* wanted) {
  return std::strcmp(name.GetBuffer(), wanted) == 0;
}

}  // namespace

SetterMarkupObject::SetterMarkupObject(MarkupObject& parent)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()) {}

bool SetterMarkupObject::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name,
                                      const Utf8String& value) {
  if (IsSetterAttribute(name, "Property")) {
    property_ = value;
  } else if (IsSetterAttribute(name, "Value")) {
    value_ = value;
    valueGiven_ = 1;
  }
  return true;
}

bool SetterMarkupObject::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (!property_.IsEmpty() && EqualsNoCase(tag.GetBuffer(), "Setter.Value")) {
    SetterValueMarkupObject setterValue(*this, property_);
    setterValue.ProcessChildren(node);
  }
  return true;
}

void SetterMarkupObject::EndElement() {
  FrameworkElement* element = FindOutermost().GetElement();
  if (!property_.IsEmpty() && valueGiven_ == 1 && element != nullptr) {
    SetPlainAttribute(*element, property_, value_);
  }
}

SetterValueMarkupObject::SetterValueMarkupObject(MarkupObject& parent, const Utf8String& property)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), property_(property) {}

bool SetterValueMarkupObject::CreateChild(const DOM_Node& /*node*/, const Utf8String& tag) {
  FrameworkElement* element = FindOutermost().GetElement();
  if (element != nullptr) {
    SetPlainAttribute(*element, property_, tag);
  }
  return true;
}

bool ReadSetter(MarkupObject& parent, const DOM_Node& node) {
  SetterMarkupObject setter(parent);
  setter.ProcessChildren(node);
  return true;
}

}  // namespace Tovi::Markup
