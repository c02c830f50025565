#pragma once

#include "Component/source/Tovi/Controls/IScrollInfo.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi::Controls {

// An offset kept inside 0 .. extent - viewport. A viewport of 0 (not laid
// out yet) or one that holds the whole extent leaves nothing to scroll.
float ClampScrollOffset(float offset, float extent, float viewport);

// The scroll information of a panel that scrolls as one block (the stack
// panels): extent, viewport and offsets, the owner, and the line, page and
// wheel steps. The panel writes the extent from its measure; the owner
// writes the viewport. With an owner an offset is clamped into 0 .. extent -
// the owner's viewport; without one it is stored as given. Every stored
// change, and only a change, tells the owner. The offsets move nothing: the
// presenter showing the panel places it.
class ScrollState : public IScrollInfo {
 public:
  // One line move, in layout units, whatever the children's sizes.
  static constexpr float kLineStep = 8.0f;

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
  // Scrolls nothing and answers the empty rectangle: bringing a rectangle
  // into view is the viewer's work.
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
  void SetHorizontalOffset(float offset) override;
  void SetVerticalOffset(float offset) override;
  void SetViewportHeight(float height) override;
  void SetViewportWidth(float width) override;

 protected:
  ScrollState() = default;
  ~ScrollState() override = default;
  ScrollState(const ScrollState&) = delete;
  ScrollState& operator=(const ScrollState&) = delete;

  // The extent, as the panel's measure (or its items control) gives it.
  void SetExtentHeight(float height);
  void SetExtentWidth(float width);

 private:
  void TellOwner();

  IScrollOwner* scrollOwner_ = nullptr;
  bool canHorizontallyScroll_ = true;
  bool canVerticallyScroll_ = true;
  Size extent_{};
  Point offset_{};
  Size viewport_{};
};

}  // namespace Tovi::Controls
