#pragma once

#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Markup {

// A Binding element: its attributes become the text of a binding extension
// ("{Binding " then name=value, for each attribute in order, then "}")
// that is set on the enclosing element's content property once the element
// ends. Nothing is quoted: a value holding a blank, a comma or an equals
// sign is split by the binding parser. Nested elements are not read. It
// has no element of its own, so it is never named or registered.
class XamlDataBinding final : public MarkupObject {
 public:
  XamlDataBinding(MarkupObject& parent, FrameworkElement& target);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
  void EndElement() override;

  const Yorb::Misc::Utf8String& GetText() const { return text_; }
  const Yorb::Misc::Utf8String& GetPropertyName() const { return propertyName_; }

 private:
  Yorb::Misc::Utf8String propertyName_;
  FrameworkElement* target_;
  Yorb::Misc::Utf8String text_;
};

}  // namespace Tovi::Markup
