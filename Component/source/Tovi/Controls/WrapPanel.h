#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

// Places its children one after another along a line (a row when
// Horizontal, a column when Vertical) and starts a new line when the next
// child would pass the extent. "ItemWidth" and "ItemHeight", when set, size
// every child.
class WrapPanel : public Panel {
 public:
  static constexpr std::int32_t kOrientationId = 0;
  static constexpr std::int32_t kItemWidthId = 1;
  static constexpr std::int32_t kItemHeightId = 2;

  WrapPanel();
  ~WrapPanel() override;

  Orientation GetOrientation() const { return static_cast<Orientation>(orientation_.Get()); }
  bool SetOrientation(Orientation value, ValueSource source = Local) {
    return orientation_.Set(static_cast<std::uint8_t>(value), source);
  }
  float GetItemWidth() const { return itemWidth_.Get(); }
  bool SetItemWidth(float value, ValueSource source = Local) { return itemWidth_.Set(value, source); }
  float GetItemHeight() const { return itemHeight_.Get(); }
  bool SetItemHeight(float value, ValueSource source = Local) { return itemHeight_.Set(value, source); }

  bool HasLogicalOrientation() const override { return true; }
  Orientation LogicalOrientation() const override { return GetOrientation(); }

  Size MeasureOverride(const Size& available) override;
  Size ArrangeOverride(const Size& finalSize) override;
  void OnChildLayoutPropertyChanged(UIElement& child) override;

 private:
  // One line from child `start` within `extent`: answers the index the next
  // line starts at and leaves the line's size in `line`. A line always
  // takes at least one child.
  std::size_t MeasureLine(const ChildSnapshot& children, std::size_t start, const Size& extent,
                          Size& line) const;
  // The child's size on a line: its desired size with the item sizes that
  // are set.
  Size ItemSize(const FrameworkElement& child) const;
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyEnum<kOrientationText> orientation_;
  PropertyFloat itemWidth_;
  PropertyFloat itemHeight_;
};

}  // namespace Tovi::Controls
