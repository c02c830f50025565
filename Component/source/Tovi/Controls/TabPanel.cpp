#include "Component/source/Tovi/Controls/TabPanel.h"

#include <algorithm>
#include <vector>

#include "Component/source/Tovi/Controls/ChildLayout.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kTabPanelPlacement{"TabPanel.TabStripPlacement", TabPanel::kTabStripPlacementId,
                                            MetaAffectsMeasure | MetaInheritable};
const DependencyProperty* const kTabPanelRecords[] = {&kTabPanelPlacement};

const DependencyPropertyInfo<TabPanel>& TabPanelTable(DependencyPropertyInfo<TabPanel>::Getter getter,
                                                      DependencyPropertyInfo<TabPanel>::Setter setter) {
  static const DependencyPropertyInfo<TabPanel> table(kTabPanelRecords, getter, setter);
  return table;
}

}  // namespace

TabPanel::TabPanel() : placement_(*this, kTabPanelPlacement, static_cast<std::uint8_t>(Dock::Top)) {
  BuildTypePath<TabPanel>("TabPanel");
  AddPropertyData(this, TabPanelTable(&TabPanel::GetOwnValue, &TabPanel::SetOwnValue));
  SetStyleControlName(*this, Yorb::Misc::Utf8String("TabPanel"));
}

TabPanel::~TabPanel() = default;

bool TabPanel::IsVertical() const {
  const Dock placement = GetTabStripPlacement();
  return placement == Dock::Left || placement == Dock::Right;
}

Size TabPanel::MeasureOverride(const Size& constraint) {
  const bool vertical = IsVertical();
  const Size offered =
      vertical ? Size{constraint.width, kInfiniteLength} : Size{kInfiniteLength, constraint.height};
  const ChildSnapshot children(GetVisualChildrenList().begin(), GetVisualChildrenList().end());
  Size desired{};
  for (FrameworkElement* child : children) {
    MeasureChild(*child, offered);
    // A desired size already holds the child's margins.
    const float width = child->GetDesiredSize().width;
    const float height = child->GetDesiredSize().height;
    if (vertical) {
      desired.height += height;
      desired.width = std::max(desired.width, width);
    } else {
      desired.width += width;
      desired.height = std::max(desired.height, height);
    }
  }
  return desired;
}

Size TabPanel::ArrangeOverride(const Size& size) {
  const bool vertical = IsVertical();
  const ChildSnapshot children(GetVisualChildrenList().begin(), GetVisualChildrenList().end());
  float x = 0.0f;
  float y = 0.0f;
  std::size_t index = 0;
  for (FrameworkElement* child : children) {
    const Size& desired = child->GetDesiredSize();
    RectTemplate<float> rect{x, y, desired.width, desired.height};
    if (vertical) {
      rect.width = size.width;
      y += desired.height;
      if (index > 0 && size.height <= y) {
        rect.y = kHiddenPosition;
      }
    } else {
      rect.height = size.height;
      x += desired.width;
      if (index > 0 && size.width <= x) {
        rect.x = kHiddenPosition;
      }
    }
    child->Arrange(rect);
    ++index;
  }
  return size;
}

bool TabPanel::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kTabStripPlacementId) {
    return false;
  }
  placement_.GetText(out);
  return true;
}

bool TabPanel::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (id != kTabStripPlacementId) {
    return false;
  }
  return placement_.SetFromText(text, source);
}

}  // namespace Tovi::Controls
