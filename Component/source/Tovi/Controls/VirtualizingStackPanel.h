#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/IScrollInfo.h"
#include "Component/source/Tovi/Controls/VirtualizingPanel.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

class ItemsControl;

// The items host that lets an items control show a long list with only
// some containers realised. It stacks its children like a stack panel and
// scrolls as one, but while a generator is set its extent along the
// stacking direction is the one the items control gives (the sum of all
// item sizes), and each child with a recorded item offset is placed there
// rather than after its predecessor.
class VirtualizingStackPanel : public VirtualizingPanel, public IScrollInfo {
 public:
  static constexpr std::int32_t kOrientationId = 0;
  static constexpr float kLineStep = 8.0f;

  VirtualizingStackPanel();
  // The items control hosting its items here loses its items host.
  ~VirtualizingStackPanel() override;

  Orientation GetOrientation() const { return static_cast<Orientation>(orientation_.Get()); }
  bool SetOrientation(Orientation value, ValueSource source = Local) {
    return orientation_.Set(static_cast<std::uint8_t>(value), source);
  }

  void SetItemsOwner(ItemsControl* owner) { itemsOwner_ = owner; }
  ItemsControl* GetItemsOwner() const { return itemsOwner_; }
  // The extent along the stacking direction, from the items control.
  void SetExtentHeight(float height);
  void SetExtentWidth(float width);

  bool HasLogicalOrientation() const override { return true; }
  Orientation LogicalOrientation() const override { return GetOrientation(); }

  Size MeasureOverride(const Size& available) override;
  Size ArrangeOverride(const Size& finalSize) override;
  void OnChildDesiredSizeChanged(UIElement& child) override;
  void OnChildLayoutPropertyChanged(UIElement& child) override;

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
  // Scrolls nothing and answers the empty rectangle.
  RectTemplate<float> MakeVisible(const Media::Visual* visual, const RectTemplate<float>& rect) override;
  void MouseWheelDown() override { LineDown(); }
  void MouseWheelLeft() override { LineLeft(); }
  void MouseWheelRight() override { LineRight(); }
  void MouseWheelUp() override { LineUp(); }
  void PageDown() override { SetVerticalOffset(offset_.y + viewport_.height); }
  void PageLeft() override { SetHorizontalOffset(offset_.x - viewport_.width); }
  void PageRight() override { SetHorizontalOffset(offset_.x + viewport_.width); }
  void PageUp() override { SetVerticalOffset(offset_.y - viewport_.height); }
  // Clamped into 0 .. extent - the owner's viewport while an owner is set.
  void SetHorizontalOffset(float offset) override;
  void SetVerticalOffset(float offset) override;
  void SetViewportHeight(float height) override;
  void SetViewportWidth(float width) override;

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  void TellOwner();
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyEnum<kOrientationText> orientation_;
  IScrollOwner* scrollOwner_ = nullptr;
  ItemsControl* itemsOwner_ = nullptr;
  bool canHorizontallyScroll_ = true;
  bool canVerticallyScroll_ = true;
  Size extent_{};
  Point offset_{};
  Size viewport_{};
};

}  // namespace Tovi::Controls
