#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/IScrollInfo.h"
#include "Component/source/Tovi/Controls/Panel.h"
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
class StackPanel : public Panel, public IScrollInfo {
 public:
  static constexpr std::int32_t kOrientationId = 0;
  // One line move, in layout units, whatever the children's sizes.
  static constexpr float kLineStep = 8.0f;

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

  // Scroll information.
  bool GetCanHorizontallyScroll() const override { return canHorizontallyScroll_; }
  void SetCanHorizontallyScroll(bool value) override { canHorizontallyScroll_ = value; }
  bool GetCanVerticallyScroll() const override { return canVerticallyScroll_; }
  void SetCanVerticallyScroll(bool value) override { canVerticallyScroll_ = value; }
  float GetExtentHeight() const override { return extent_.height; }
  float GetExtentWidth() const override { return extent_.width; }
  float GetHorizontalOffset() const override { return offset_.x; }
  IScrollOwner* ScrollOwner() const override { return scrollOwner_; }
  void SetScrollOwner(IScrollOwner* owner) override { scrollOwner_ = owner; }
  float GetVerticalOffset() const override { return offset_.y; }
  float GetViewportHeight() const override { return viewport_.height; }
  float GetViewportWidth() const override { return viewport_.width; }

  void LineDown() override { SetVerticalOffset(offset_.y + kLineStep); }
  void LineLeft() override { SetHorizontalOffset(offset_.x - kLineStep); }
  void LineRight() override { SetHorizontalOffset(offset_.x + kLineStep); }
  void LineUp() override { SetVerticalOffset(offset_.y - kLineStep); }
  // Scrolls nothing: bringing a rectangle into view is the viewer's work.
  RectTemplate<float> MakeVisible(const Media::Visual* visual, const RectTemplate<float>& rect) override;
  // A wheel step is a line step, through the line operations so that a
  // subclass changing one changes both.
  void MouseWheelDown() override { LineDown(); }
  void MouseWheelLeft() override { LineLeft(); }
  void MouseWheelRight() override { LineRight(); }
  void MouseWheelUp() override { LineUp(); }
  void PageDown() override { SetVerticalOffset(offset_.y + viewport_.height); }
  void PageLeft() override { SetHorizontalOffset(offset_.x - viewport_.width); }
  void PageRight() override { SetHorizontalOffset(offset_.x + viewport_.width); }
  void PageUp() override { SetVerticalOffset(offset_.y - viewport_.height); }
  // Clamped into 0 .. extent - the owner's viewport while an owner is set;
  // stored as given without one.
  void SetHorizontalOffset(float offset) override;
  void SetVerticalOffset(float offset) override;
  void SetViewportHeight(float height) override;
  void SetViewportWidth(float width) override;

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
  // Focus arriving inside the panel brings the focused child into view
  // while the keyboard anchor is shown.
  void OnIsKeyboardFocusWithinChanged(bool within) override;

 private:
  void TellOwner();
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyEnum<kOrientationText> orientation_;
  IScrollOwner* scrollOwner_ = nullptr;
  bool canHorizontallyScroll_ = true;
  bool canVerticallyScroll_ = true;
  Size extent_{};
  Point offset_{};
  Size viewport_{};
};

}  // namespace Tovi::Controls
