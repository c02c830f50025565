#include "Component/source/Tovi/Controls/Canvas.h"

#include <algorithm>

#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Controls {

namespace {

// The attached length of `name`, or the automatic length when the child has
// none.
float AttachedLength(const FrameworkElement& child, std::string_view name) {
  const ThreadContext* context = ThreadContext::Get();
  if (context == nullptr || !context->HasAttachedValue(child, name)) {
    return kAutoLength;
  }
  Yorb::Misc::Utf8String text;
  if (!child.GetValueAsString(name, text)) {
    return kAutoLength;
  }
  return ParseLength(text.GetBuffer());
}

}  // namespace

Canvas::Canvas() {
  BuildTypePath<Canvas>("Canvas");
  SetToviStyleControlName(Yorb::Misc::Utf8String("Canvas"));
}

Canvas::~Canvas() = default;

float Canvas::Position(const FrameworkElement& child, std::string_view nearName, std::string_view farName,
                       float canvasExtent, float childExtent) {
  float position = AttachedLength(child, nearName);
  if (position == kAutoLength) {
    const float far = AttachedLength(child, farName);
    if (far != kAutoLength) {
      position = canvasExtent - far - childExtent;
    }
  }
  return position == kAutoLength ? 0.0f : position;
}

Size Canvas::ArrangeOverride(const Size& finalSize) {
  const Size canvas{std::max(GetDesiredSize().width, finalSize.width),
                    std::max(GetDesiredSize().height, finalSize.height)};
  for (FrameworkElement* child : LayoutChildren()) {
    const Size& desired = child->GetDesiredSize();
    if (child->GetVisibility() == Visibility::Collapsed || desired.width == 0.0f || desired.height == 0.0f) {
      continue;
    }
    const float left = Position(*child, "Canvas.Left", "Canvas.Right", canvas.width, desired.width);
    const float top = Position(*child, "Canvas.Top", "Canvas.Bottom", canvas.height, desired.height);
    child->Arrange(RectTemplate<float>{left, top, kChildExtent, kChildExtent});
  }
  return canvas;
}

}  // namespace Tovi::Controls
