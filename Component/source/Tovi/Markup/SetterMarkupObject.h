#pragma once

#include <cstdint>

#include "Component/source/Tovi/Markup/MarkupObject.h"

namespace Tovi::Markup {

// A plain "Setter" element: sets a property of the outermost object's
// element (the templated control while a template is read; a form's root
// has none, so there it sets nothing). "Property" and "Value" are matched
// exactly; a Setter without a Value attribute sets nothing, an empty Value
// sets the empty text.
class SetterMarkupObject final : public MarkupObject {
 public:
  explicit SetterMarkupObject(MarkupObject& parent);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  // "Setter.Value" (any case), once a property is known.
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
  void EndElement() override;

 private:
  Yorb::Misc::Utf8String property_;
  Yorb::Misc::Utf8String value_;
  std::uint8_t valueGiven_ = 0;
};

// "Setter.Value": each child element's tag is the value of the property.
// Attributes and deeper children are ignored.
class SetterValueMarkupObject final : public MarkupObject {
 public:
  SetterValueMarkupObject(MarkupObject& parent, const Yorb::Misc::Utf8String& property);

  bool SetAttribute(const Component::Xml::DOM_Node& /*node*/, const Yorb::Misc::Utf8String& /*name*/,
                    const Yorb::Misc::Utf8String& /*value*/) override {
    return true;
  }
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

 private:
  Yorb::Misc::Utf8String property_;
};

}  // namespace Tovi::Markup
