#pragma once

#include "Component/source/Tovi/Markup/MarkupObject.h"

namespace Tovi::Markup {

// A RoutedCommand element: its "Name" attribute (in any case) declares the
// routed command of that name for the form, made in the process's command
// registry when missing and held by the container, so the form's input
// bindings and command sources find it. Other attributes and nested
// elements are ignored.
class RoutedCommandMarkupObject final : public MarkupObject {
 public:
  explicit RoutedCommandMarkupObject(MarkupObject& parent);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
};

}  // namespace Tovi::Markup
