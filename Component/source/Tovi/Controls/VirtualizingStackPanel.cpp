#include "Component/source/Tovi/Controls/VirtualizingStackPanel.h"

#include <algorithm>

#include "Component/source/Tovi/Controls/ChildLayout.h"
#include "Component/source/Tovi/Controls/ItemsControl.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kVirtualizingOrientationRecord{"VirtualizingStackPanel.Orientation",
                                                        VirtualizingStackPanel::kOrientationId, 0};
const DependencyProperty* const kVirtualizingStackRecords[] = {&kVirtualizingOrientationRecord};

const DependencyPropertyInfo<VirtualizingStackPanel>& VirtualizingStackTable(
    DependencyPropertyInfo<VirtualizingStackPanel>::Getter getter,
    DependencyPropertyInfo<VirtualizingStackPanel>::Setter setter) {
  static const DependencyPropertyInfo<VirtualizingStackPanel> table(kVirtualizingStackRecords, getter,
                                                                    setter);
  return table;
}

}  // namespace

VirtualizingStackPanel::VirtualizingStackPanel()
    : orientation_(*this, kVirtualizingOrientationRecord, static_cast<std::uint8_t>(Orientation::Vertical)) {
  BuildTypePath<VirtualizingStackPanel>("VirtualizingStackPanel");
  AddPropertyData(this, VirtualizingStackTable(&VirtualizingStackPanel::GetOwnValue,
                                               &VirtualizingStackPanel::SetOwnValue));
  SetToviStyleControlName(Yorb::Misc::Utf8String("VirtualizingStackPanel"));
}

VirtualizingStackPanel::~VirtualizingStackPanel() {
  if (itemsOwner_ != nullptr) {
    ItemsControl* owner = itemsOwner_;
    itemsOwner_ = nullptr;
    if (owner->GetItemsPanel() == this) {
      owner->SetItemsPanel(nullptr);
    }
  }
}

Size VirtualizingStackPanel::MeasureOverride(const Size& available) {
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
  // The realised children are only some of the items: the items control
  // keeps the extent of them all.
  if (GetItemContainerGenerator() != nullptr) {
    if (vertical) {
      desired.height = GetExtentHeight();
    } else {
      desired.width = GetExtentWidth();
    }
  }
  SetExtentHeight(desired.height);
  SetExtentWidth(desired.width);
  return desired;
}

Size VirtualizingStackPanel::ArrangeOverride(const Size& finalSize) {
  const ChildSnapshot children = SortedArrangeChildren();
  const bool vertical = GetOrientation() == Orientation::Vertical;
  Point at{};
  for (FrameworkElement* child : children) {
    if (child->GetVisibility() == Visibility::Collapsed) {
      continue;
    }
    const Size& desired = child->GetDesiredSize();
    // A recorded offset places the container where its item lies; without
    // one it follows its predecessor.
    const float offset = GetItemOffset(*child);
    if (vertical) {
      if (offset != 0.0f) {
        at.y = offset;
      }
      child->Arrange(RectTemplate<float>{at.x, at.y, finalSize.width, desired.height});
      at.y += desired.height;
    } else {
      if (offset != 0.0f) {
        at.x = offset;
      }
      child->Arrange(RectTemplate<float>{at.x, at.y, desired.width, finalSize.height});
      at.x += desired.width;
    }
  }
  return finalSize;
}

void VirtualizingStackPanel::OnChildDesiredSizeChanged(UIElement& child) {
  if (itemsOwner_ != nullptr) {
    itemsOwner_->RepositionXmlItem(child);
  }
  InvalidateArrange();
  VirtualizingPanel::OnChildDesiredSizeChanged(child);
}

void VirtualizingStackPanel::OnChildLayoutPropertyChanged(UIElement& child) {
  if (itemsOwner_ != nullptr) {
    itemsOwner_->RepositionXmlItem(child);
  }
  InvalidateArrange();
  VirtualizingPanel::OnChildLayoutPropertyChanged(child);
}

void VirtualizingStackPanel::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  VirtualizingPanel::OnPropertyChanged(args);
  if (args.property == &kVirtualizingOrientationRecord) {
    InvalidateMeasure();
    InvalidateArrange();
  }
}

bool VirtualizingStackPanel::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kOrientationId) {
    return false;
  }
  FormatEnum(kOrientationText, static_cast<std::int32_t>(GetOrientation()), out);
  return true;
}

bool VirtualizingStackPanel::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text,
                                         ValueSource source) {
  if (id != kOrientationId) {
    return false;
  }
  return SetOrientation(static_cast<Orientation>(ParseEnum(kOrientationText, text.GetBuffer())), source);
}

}  // namespace Tovi::Controls
