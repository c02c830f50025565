#include "Component/source/Tovi/Markup/Elements/XamlIconControl.h"

#include <string_view>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Controls/IconControl.h"

namespace Tovi::Markup::Elements {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

XamlIconControl::XamlIconControl(MarkupObject& parent, Controls::IconControl& iconControl)
    : MarkupObject(parent, &iconControl, nullptr, nullptr, Utf8String("IconControl")),
      iconControl_(iconControl) {}

bool XamlIconControl::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (EqualsNoCase(tag.GetBuffer(), "IconControl.IconDatas")) {
    XamlIconDatas datas(*this, iconControl_);
    datas.ProcessChildren(node);
  }
  return true;
}

XamlIconDatas::XamlIconDatas(MarkupObject& parent, Controls::IconControl& iconControl)
    : MarkupObject(parent, &iconControl, nullptr, nullptr, Utf8String("IconDatas")),
      iconControl_(iconControl) {}

bool XamlIconDatas::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (!EqualsNoCase(tag.GetBuffer(), "IconData")) {
    return true;
  }
  XamlIconData data(*this, iconControl_);
  data.ProcessChildren(node);
  if (!data.GetIconId().IsEmpty()) {
    if (!list_.IsEmpty()) {
      list_ += ',';
    }
    list_.Append(data.GetIconId());
  }
  return true;
}

void XamlIconDatas::EndElement() {
  if (!list_.IsEmpty()) {
    iconControl_.SetValueFromString(std::string_view("IconDatas"), list_, Local);
  }
}

XamlIconData::XamlIconData(MarkupObject& parent, Controls::IconControl& iconControl)
    : MarkupObject(parent, &iconControl, nullptr, nullptr, Utf8String("IconData")) {}

bool XamlIconData::CreateChild(const DOM_Node& /*node*/, const Utf8String& /*tag*/) {
  return true;
}

bool XamlIconData::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name, const Utf8String& value) {
  if (EqualsNoCase(name.GetBuffer(), "IconID")) {
    iconId_ = value;
  }
  return true;
}

}  // namespace Tovi::Markup::Elements
