#include "Component/source/Tovi/Controls/StackPanel.h"

#include <algorithm>
#include <vector>

#include "Component/source/Tovi/Controls/ChildLayout.h"
#include "Component/source/Tovi/FocusNavigation.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kStackOrientation{"StackPanel.Orientation", StackPanel::kOrientationId, 0};
const DependencyProperty* const kStackPanelRecords[] = {&kStackOrientation};

const DependencyPropertyInfo<StackPanel>& StackPanelTable(DependencyPropertyInfo<StackPanel>::Getter getter,
                                                          DependencyPropertyInfo<StackPanel>::Setter setter) {
  static const DependencyPropertyInfo<StackPanel> table(kStackPanelRecords, getter, setter);
  return table;
}

}  // namespace

StackPanel::StackPanel()
    : orientation_(*this, kStackOrientation, static_cast<std::uint8_t>(Orientation::Vertical)) {
  BuildTypePath<StackPanel>("StackPanel");
  AddPropertyData(this, StackPanelTable(&StackPanel::GetOwnValue, &StackPanel::SetOwnValue));
  SetToviStyleControlName(Yorb::Misc::Utf8String("StackPanel"));
}

StackPanel::~StackPanel() = default;

Size StackPanel::MeasureOverride(const Size& available) {
  const bool vertical = GetOrientation() == Orientation::Vertical;
  const Size offered =
      vertical ? Size{available.width, kInfiniteLength} : Size{kInfiniteLength, available.height};
  Size desired{};
  for (FrameworkElement* child : LayoutChildren()) {
    MeasureChild(*child, offered);
    const Size& size = child->GetDesiredSize();
    if (vertical) {
      desired.height += size.height;
      desired.width = std::max(desired.width, size.width);
    } else {
      desired.width += size.width;
      desired.height = std::max(desired.height, size.height);
    }
  }
  SetExtentHeight(desired.height);
  SetExtentWidth(desired.width);
  return desired;
}

Size StackPanel::ArrangeOverride(const Size& finalSize) {
  // A copy: arranging a child may run handlers that change the children.
  const ChildSnapshot children = SortedArrangeChildren();
  const bool vertical = GetOrientation() == Orientation::Vertical;
  Point at{};
  for (FrameworkElement* child : children) {
    if (child->GetVisibility() == Visibility::Collapsed) {
      continue;
    }
    const Size& desired = child->GetDesiredSize();
    if (vertical) {
      child->Arrange(RectTemplate<float>{at.x, at.y, finalSize.width, desired.height});
      at.y += desired.height;
    } else {
      child->Arrange(RectTemplate<float>{at.x, at.y, desired.width, finalSize.height});
      at.x += desired.width;
    }
  }
  return finalSize;
}

void StackPanel::OnChildDesiredSizeChanged(UIElement& child) {
  InvalidateArrange();
  Panel::OnChildDesiredSizeChanged(child);
}

void StackPanel::OnChildLayoutPropertyChanged(UIElement& child) {
  InvalidateArrange();
  Panel::OnChildLayoutPropertyChanged(child);
}

void StackPanel::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  Panel::OnPropertyChanged(args);
  if (args.property == &kStackOrientation) {
    InvalidateMeasure();
    // The children move even when the panel's own size stays (a fixed
    // Width and Height), and a measure that changes no size arranges
    // nothing.
    InvalidateArrange();
  }
}

void StackPanel::OnIsKeyboardFocusWithinChanged(bool within) {
  Panel::OnIsKeyboardFocusWithinChanged(within);
  if (!GetIsKeyboardFocusWithin()) {
    return;
  }
  FrameworkElement* focused = nullptr;
  for (FrameworkElement* child : LayoutChildren()) {
    if (child->GetIsKeyboardFocusWithin()) {
      focused = child;
    }
  }
  if (focused != nullptr && IsKeyboardAnchorShown()) {
    const Size& size = focused->GetRenderSize();
    focused->BringIntoView(RectTemplate<float>{0.0f, 0.0f, size.width, size.height});
  }
}

bool StackPanel::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kOrientationId) {
    return false;
  }
  FormatEnum(kOrientationText, static_cast<std::int32_t>(GetOrientation()), out);
  return true;
}

bool StackPanel::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (id != kOrientationId) {
    return false;
  }
  return SetOrientation(static_cast<Orientation>(ParseEnum(kOrientationText, text.GetBuffer())), source);
}

}  // namespace Tovi::Controls
