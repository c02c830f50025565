#include "Component/source/Tovi/Controls/DockPanel.h"

#include <strings.h>
#include <algorithm>

#include "Component/source/Tovi/Controls/ChildLayout.h"
#include "Component/source/Tovi/Controls/ControlsThreadState.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kLastChildFill{"DockPanel.LastChildFill", DockPanel::kLastChildFillId, 0};
const DependencyProperty* const kDockPanelRecords[] = {&kLastChildFill};

const DependencyPropertyInfo<DockPanel>& DockPanelTable(DependencyPropertyInfo<DockPanel>::Getter getter,
                                                        DependencyPropertyInfo<DockPanel>::Setter setter) {
  static const DependencyPropertyInfo<DockPanel> table(kDockPanelRecords, getter, setter);
  return table;
}

bool DocksSideways(Dock dock) {
  return dock == Dock::Left || dock == Dock::Right;
}

}  // namespace

DockPanel::DockPanel() : lastChildFill_(*this, kLastChildFill, true) {
  BuildTypePath<DockPanel>("DockPanel");
  AddPropertyData(this, DockPanelTable(&DockPanel::GetOwnValue, &DockPanel::SetOwnValue));
}

DockPanel::~DockPanel() = default;

void DockPanel::SetDock(const UIElement& element, Dock dock) {
  if (ControlsThreadState* state = ControlsThreadState::Find(true)) {
    state->dockSides[&element] = static_cast<std::uint8_t>(dock);
  }
}

Dock DockPanel::GetDock(const UIElement& element) {
  const ControlsThreadState* state = ControlsThreadState::Find(false);
  if (state == nullptr) {
    return Dock::Left;
  }
  const auto found = state->dockSides.find(&element);
  return found == state->dockSides.end() ? Dock::Left : static_cast<Dock>(found->second);
}

void DockPanel::ClearDock(const UIElement& element) {
  if (ControlsThreadState* state = ControlsThreadState::Find(false)) {
    state->dockSides.erase(&element);
  }
}

Dock DockPanel::ParseDock(const char* text) {
  if (text == nullptr) {
    return Dock::Left;
  }
  if (strcasecmp(text, "Top") == 0) {
    return Dock::Top;
  }
  if (strcasecmp(text, "Right") == 0) {
    return Dock::Right;
  }
  if (strcasecmp(text, "Bottom") == 0) {
    return Dock::Bottom;
  }
  return Dock::Left;
}

Size DockPanel::MeasureOverride(const Size& available) {
  // The strips taken so far along each axis, and the extent each axis needs
  // across the strips of the other: a panel of Left children alone is as
  // wide as their strips together (the desired size already holds each
  // child's margins).
  float usedWidth = 0.0f;
  float usedHeight = 0.0f;
  float neededWidth = 0.0f;
  float neededHeight = 0.0f;
  for (FrameworkElement* child : LayoutChildren()) {
    MeasureChild(*child, Size{std::max(0.0f, available.width - usedWidth),
                              std::max(0.0f, available.height - usedHeight)});
    const Size& outer = child->GetDesiredSize();
    const Dock dock = GetDock(*child);
    if (DocksSideways(dock)) {
      neededHeight = std::max(neededHeight, usedHeight + outer.height);
      usedWidth += outer.width;
    } else if (dock == Dock::Top || dock == Dock::Bottom) {
      neededWidth = std::max(neededWidth, usedWidth + outer.width);
      usedHeight += outer.height;
    }
  }
  return Size{std::max(neededWidth, usedWidth), std::max(neededHeight, usedHeight)};
}

Size DockPanel::ArrangeOverride(const Size& finalSize) {
  RectTemplate<float> free{0.0f, 0.0f, finalSize.width, finalSize.height};
  const ChildSnapshot children = LayoutChildren();
  for (std::size_t index = 0; index < children.size(); ++index) {
    FrameworkElement& child = *children[index];
    const float width = child.GetDesiredSize().width;
    const float height = child.GetDesiredSize().height;
    const Dock dock = GetDock(child);
    RectTemplate<float> place = free;
    const bool fills = index + 1 == children.size() && GetLastChildFill();
    if (!fills) {
      switch (dock) {
        case Dock::Left:
          place.width = width;
          break;
        case Dock::Right:
          place.x = free.x + free.width - width;
          place.width = width;
          break;
        case Dock::Top:
          place.height = height;
          break;
        case Dock::Bottom:
          place.y = free.y + free.height - height;
          place.height = height;
          break;
      }
    }
    child.Arrange(place);
    switch (dock) {
      case Dock::Left:
        free.x += width;
        free.width -= width;
        break;
      case Dock::Right:
        free.width -= width;
        break;
      case Dock::Top:
        free.y += height;
        free.height -= height;
        break;
      case Dock::Bottom:
        free.height -= height;
        break;
    }
    free.width = std::max(0.0f, free.width);
    free.height = std::max(0.0f, free.height);
  }
  return finalSize;
}

bool DockPanel::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kLastChildFillId) {
    return false;
  }
  FormatBoolean(GetLastChildFill(), out);
  return true;
}

bool DockPanel::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  return id == kLastChildFillId && lastChildFill_.Set(ParseBoolean(text.GetBuffer()), source);
}

}  // namespace Tovi::Controls
