#pragma once

#include "Component/source/Tovi/Markup/MarkupObject.h"

namespace Tovi::Controls {
class IconControl;
}  // namespace Tovi::Controls

namespace Tovi::Markup::Elements {

// An "IconControl" element: its attributes are the control's own; its only
// child read is "IconControl.IconDatas" (whole tag, any case). Every other
// element inside it is neither made nor named.
class XamlIconControl final : public MarkupObject {
 public:
  XamlIconControl(MarkupObject& parent, Controls::IconControl& iconControl);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

 private:
  Controls::IconControl& iconControl_;
};

// "IconControl.IconDatas": the identifiers of its "IconData" children
// (whole tag, any case) joined by "," become the control's "IconDatas",
// once, after the last child; nothing is set when none gave one. Its
// attributes apply to the icon control.
class XamlIconDatas final : public MarkupObject {
 public:
  XamlIconDatas(MarkupObject& parent, Controls::IconControl& iconControl);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
  void EndElement() override;

  const Yorb::Misc::Utf8String& GetList() const { return list_; }

 private:
  Controls::IconControl& iconControl_;
  Yorb::Misc::Utf8String list_;
};

// One "IconData": its "IconID" attribute (any case; the last one written
// counts) is its identifier; nothing else inside it is read.
class XamlIconData final : public MarkupObject {
 public:
  XamlIconData(MarkupObject& parent, Controls::IconControl& iconControl);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;

  const Yorb::Misc::Utf8String& GetIconId() const { return iconId_; }

 private:
  Yorb::Misc::Utf8String iconId_;
};

}  // namespace Tovi::Markup::Elements
