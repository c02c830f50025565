#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/ScrollState.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

// Lines its children up one after another, top to bottom (Vertical) or left
// to right (Horizontal): each child is measured without a limit along the
// stacking direction and placed at its desired length there and the panel's
// whole length across it. As scroll information it reports the stacked
// length as its extent and keeps offsets clamped to the owner's viewport;
// the offsets do not move the children (the presenter showing the panel
// does).
class StackPanel : public Panel, public ScrollState {
 public:
  static constexpr std::int32_t kOrientationId = 0;

  StackPanel();
  ~StackPanel() override;

  Orientation GetOrientation() const { return static_cast<Orientation>(orientation_.Get()); }
  bool SetOrientation(Orientation value, ValueSource source = Local) {
    return orientation_.Set(static_cast<std::uint8_t>(value), source);
  }

  bool HasLogicalOrientation() const override { return true; }
  Orientation LogicalOrientation() const override { return GetOrientation(); }

  Size MeasureOverride(const Size& available) override;
  Size ArrangeOverride(const Size& finalSize) override;
  void OnChildDesiredSizeChanged(UIElement& child) override;
  void OnChildLayoutPropertyChanged(UIElement& child) override;

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
  // Focus arriving inside the panel brings the focused child into view
  // while the keyboard anchor is shown.
  void OnIsKeyboardFocusWithinChanged(bool within) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyEnum<kOrientationText> orientation_;
};

}  // namespace Tovi::Controls
