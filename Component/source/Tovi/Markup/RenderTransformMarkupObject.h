#pragma once

#include "Component/source/Tovi/Markup/MarkupObject.h"

namespace Tovi::Markup {

// ".RenderTransform": each child element names the transform of the
// parent's element by its tag ("ScaleTransform", "RotateTransform") and
// its attributes set that transform's values. Several children replace the
// transform in turn; the last one wins. Its own attributes are ignored.
class RenderTransformMarkupObject final : public MarkupObject {
 public:
  explicit RenderTransformMarkupObject(MarkupObject& parent);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
};

// One transform of ".RenderTransform": each attribute is the element's
// "RenderTransform." value of that name; its children are ignored.
class TransformMarkupObject final : public MarkupObject {
 public:
  TransformMarkupObject(MarkupObject& parent, FrameworkElement& control);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;

 private:
  FrameworkElement& control_;
};

}  // namespace Tovi::Markup
