#include "Component/source/Tovi/Markup/RenderTransformMarkupObject.h"

#include <string>
#include <string_view>

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::Markup {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

namespace {

constexpr std::string_view kRenderTransformProperty = "RenderTransform";
constexpr std::string_view kRenderTransformPrefix = "RenderTransform.";

}  // namespace

RenderTransformMarkupObject::RenderTransformMarkupObject(MarkupObject& parent)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()) {}

bool RenderTransformMarkupObject::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  MarkupObject* parent = GetParent();
  FrameworkElement* element = parent == nullptr ? nullptr : parent->GetElement();
  if (element == nullptr) {
    return true;
  }
  element->SetValueFromString(kRenderTransformProperty, tag, Local);
  TransformMarkupObject transform(*this, *element);
  transform.ProcessChildren(node);
  return true;
}

bool RenderTransformMarkupObject::SetAttribute(const DOM_Node& /*node*/, const Utf8String& /*name*/,
                                               const Utf8String& /*value*/) {
  return true;
}

TransformMarkupObject::TransformMarkupObject(MarkupObject& parent, FrameworkElement& control)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), control_(control) {}

bool TransformMarkupObject::CreateChild(const DOM_Node& /*node*/, const Utf8String& /*tag*/) {
  return true;
}

bool TransformMarkupObject::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name,
                                         const Utf8String& value) {
  std::string property(kRenderTransformPrefix);
  property.append(name.GetBuffer(), name.GetByteLength());
  control_.SetValueFromString(property, value, Local);
  return true;
}

}  // namespace Tovi::Markup
