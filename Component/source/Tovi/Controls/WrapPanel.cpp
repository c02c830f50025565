#include "Component/source/Tovi/Controls/WrapPanel.h"

#include <strings.h>
#include <algorithm>

#include "Component/source/Tovi/Controls/ChildLayout.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kOrientation{"WrapPanel.Orientation", WrapPanel::kOrientationId, MetaAffectsArrange};
const DependencyProperty kItemWidth{"WrapPanel.ItemWidth", WrapPanel::kItemWidthId, MetaAffectsMeasure};
const DependencyProperty kItemHeight{"WrapPanel.ItemHeight", WrapPanel::kItemHeightId, MetaAffectsMeasure};
const DependencyProperty* const kWrapPanelRecords[] = {&kOrientation, &kItemWidth, &kItemHeight};

const DependencyPropertyInfo<WrapPanel>& WrapPanelTable(DependencyPropertyInfo<WrapPanel>::Getter getter,
                                                        DependencyPropertyInfo<WrapPanel>::Setter setter) {
  static const DependencyPropertyInfo<WrapPanel> table(kWrapPanelRecords, getter, setter);
  return table;
}

bool IsSet(float length) {
  return length != kAutoLength;
}

// Collapsed and empty children belong to a line but take no room in it.
bool TakesRoom(const FrameworkElement& child) {
  const Size& desired = child.GetDesiredSize();
  return child.GetVisibility() != Visibility::Collapsed && desired.width != 0.0f && desired.height != 0.0f;
}

}  // namespace

WrapPanel::WrapPanel()
    : orientation_(*this, kOrientation, static_cast<std::uint8_t>(Orientation::Horizontal)),
      itemWidth_(*this, kItemWidth, kAutoLength),
      itemHeight_(*this, kItemHeight, kAutoLength) {
  BuildTypePath<WrapPanel>("WrapPanel");
  AddPropertyData(this, WrapPanelTable(&WrapPanel::GetOwnValue, &WrapPanel::SetOwnValue));
  SetToviStyleControlName(Yorb::Misc::Utf8String("WrapPanel"));
}

WrapPanel::~WrapPanel() = default;

Size WrapPanel::ItemSize(const FrameworkElement& child) const {
  Size size = child.GetDesiredSize();
  if (IsSet(GetItemWidth())) {
    size.width = GetItemWidth();
  }
  if (IsSet(GetItemHeight())) {
    size.height = GetItemHeight();
  }
  return size;
}

std::size_t WrapPanel::MeasureLine(const ChildSnapshot& children, std::size_t start, const Size& extent,
                                   Size& line) const {
  line = Size{};
  const bool horizontal = GetOrientation() == Orientation::Horizontal;
  for (std::size_t index = start; index < children.size(); ++index) {
    if (!TakesRoom(*children[index])) {
      continue;
    }
    const Size item = ItemSize(*children[index]);
    if (horizontal) {
      if (line.width + item.width > extent.width && line.width != 0.0f) {
        return index;
      }
      line.width += item.width;
      line.height = std::max(line.height, item.height);
    } else {
      if (line.height + item.height > extent.height && line.height != 0.0f) {
        return index;
      }
      line.height += item.height;
      line.width = std::max(line.width, item.width);
    }
  }
  return children.size();
}

Size WrapPanel::MeasureOverride(const Size& available) {
  const Size offered{IsSet(GetItemWidth()) ? GetItemWidth() : available.width,
                     IsSet(GetItemHeight()) ? GetItemHeight() : available.height};
  const ChildSnapshot children = LayoutChildren();
  for (FrameworkElement* child : children) {
    if (child->GetVisibility() != Visibility::Collapsed) {
      MeasureChild(*child, offered);
    }
  }
  const bool horizontal = GetOrientation() == Orientation::Horizontal;
  Size desired{};
  for (std::size_t start = 0; start < children.size();) {
    Size line{};
    start = MeasureLine(children, start, available, line);
    if (horizontal) {
      desired.width = std::max(desired.width, line.width);
      desired.height += line.height;
    } else {
      desired.height = std::max(desired.height, line.height);
      desired.width += line.width;
    }
  }
  return desired;
}

Size WrapPanel::ArrangeOverride(const Size& finalSize) {
  const ChildSnapshot children = LayoutChildren();
  const bool horizontal = GetOrientation() == Orientation::Horizontal;
  float x = 0.0f;
  float y = 0.0f;
  for (std::size_t start = 0; start < children.size();) {
    Size line{};
    const std::size_t end = MeasureLine(children, start, finalSize, line);
    for (std::size_t index = start; index < end; ++index) {
      FrameworkElement& child = *children[index];
      if (!TakesRoom(child)) {
        continue;
      }
      const Size& desired = child.GetDesiredSize();
      RectTemplate<float> rect{x, y, desired.width, desired.height};
      if (horizontal) {
        rect.height = line.height;
      } else {
        rect.width = line.width;
      }
      if (IsSet(GetItemWidth())) {
        rect.width = GetItemWidth();
      }
      if (IsSet(GetItemHeight())) {
        rect.height = GetItemHeight();
      }
      child.Arrange(rect);
      if (horizontal) {
        x += rect.width;
      } else {
        y += rect.height;
      }
    }
    if (horizontal) {
      y += line.height;
      x = 0.0f;
    } else {
      x += line.width;
      y = 0.0f;
    }
    start = end;
  }
  return finalSize;
}

void WrapPanel::OnChildLayoutPropertyChanged(UIElement& child) {
  InvalidateArrange();
  Panel::OnChildLayoutPropertyChanged(child);
}

bool WrapPanel::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kOrientationId:
      out = Yorb::Misc::Utf8String(GetOrientation() == Orientation::Horizontal ? "Horizontal" : "Vertical");
      return true;
    case kItemWidthId:
      FormatLength(GetItemWidth(), out);
      return true;
    case kItemHeightId:
      FormatLength(GetItemHeight(), out);
      return true;
    default:
      return false;
  }
}

bool WrapPanel::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kOrientationId: {
      const bool horizontal = strcasecmp(text.GetBuffer(), "Horizontal") == 0;
      return SetOrientation(horizontal ? Orientation::Horizontal : Orientation::Vertical, source);
    }
    case kItemWidthId:
      return SetItemWidth(ParseLength(text.GetBuffer()), source);
    case kItemHeightId:
      return SetItemHeight(ParseLength(text.GetBuffer()), source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
