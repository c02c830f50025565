#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/IScrollInfo.h"
#include "Component/source/Tovi/Controls/IScrollOwner.h"

namespace Tovi::Controls {

// The presenter inside a scroll viewer: its content takes its whole desired
// size (the extent), the presenter's arranged size is the viewport, and the
// content is placed at ("HorizontalOffset", "VerticalOffset"), the negative
// scroll position, under the presenter's clip. As scroll information it
// scrolls a plain content itself; a content that is scroll information of
// its own (a stack panel) keeps the extent and the clamped offsets, with
// the presenter as its owner, and the presenter still places it.
class ScrollContentPresenter : public ContentPresenter, public IScrollInfo {
 public:
  static constexpr std::int32_t kViewportHeightId = 0;
  static constexpr std::int32_t kViewportWidthId = 1;
  static constexpr std::int32_t kExtentHeightId = 2;
  static constexpr std::int32_t kExtentWidthId = 3;
  static constexpr std::int32_t kHorizontalOffsetId = 4;
  static constexpr std::int32_t kVerticalOffsetId = 5;
  // One line or wheel move, in layout units.
  static constexpr float kLineStep = 8.0f;

  ScrollContentPresenter();
  ~ScrollContentPresenter() override;

  // This presenter: elements below it find it through their parents.
  FrameworkElement* GetScrollContentPresenter() const override;

  // The "HorizontalOffset" and "VerticalOffset" values: where the content
  // is placed, the negative scroll position. The scroll information's
  // offsets below are the positive positions.
  float GetHorizontalOffsetValue() const { return horizontalOffset_.Get(); }
  float GetVerticalOffsetValue() const { return verticalOffset_.Get(); }
  bool SetHorizontalOffsetValue(float value, ValueSource source = Local, bool notify = true) {
    return horizontalOffset_.Set(value, source, notify);
  }
  bool SetVerticalOffsetValue(float value, ValueSource source = Local, bool notify = true) {
    return verticalOffset_.Set(value, source, notify);
  }
  // The "ExtentWidth" and "ExtentHeight" the last measure stored.
  float GetExtentWidthValue() const { return extentWidth_.Get(); }
  float GetExtentHeightValue() const { return extentHeight_.Get(); }
  // The content scrolling itself, or null when the presenter does.
  IScrollInfo* GetScrollingContent() const;
  // With `placed` the owner places the content (a viewer that animates its
  // offsets): the presenter keeps a plain content's scroll position apart
  // from the placing offsets and writes no placing offset itself, so a
  // placement between two positions never becomes the scroll position.
  void SetPlacedByOwner(bool placed) { placedByOwner_ = placed; }
  bool IsPlacedByOwner() const { return placedByOwner_; }

  // Measures the content without a limit it does not fit and records its
  // desired size as the extent.
  Size MeasureOverride(const Size& available) override;
  // Records the viewport and arranges the content at no less than its
  // desired size.
  Size ArrangeOverride(const Size& size) override;
  // The extent follows the content's desired size even when the
  // presenter's own size is fixed: measured and arranged again.
  void OnChildDesiredSizeChanged(UIElement& child) override;

  // Scroll information: offsets are positive scroll positions here.
  bool GetCanHorizontallyScroll() const override { return canHorizontallyScroll_; }
  void SetCanHorizontallyScroll(bool value) override;
  bool GetCanVerticallyScroll() const override { return canVerticallyScroll_; }
  void SetCanVerticallyScroll(bool value) override;
  float GetExtentHeight() const override;
  float GetExtentWidth() const override;
  float GetHorizontalOffset() const override;
  IScrollOwner* ScrollOwner() const override { return scrollOwner_; }
  void SetScrollOwner(IScrollOwner* owner) override { scrollOwner_ = owner; }
  float GetVerticalOffset() const override;
  float GetViewportHeight() const override { return viewportHeight_.Get(); }
  float GetViewportWidth() const override { return viewportWidth_.Get(); }

  void LineDown() override;
  void LineLeft() override;
  void LineRight() override;
  void LineUp() override;
  // The scrolling content's answer; the presenter itself scrolls nothing
  // and answers the empty rectangle (the viewer brings rectangles into
  // view).
  RectTemplate<float> MakeVisible(const Media::Visual* visual, const RectTemplate<float>& rect) override;
  void MouseWheelDown() override;
  void MouseWheelLeft() override;
  void MouseWheelRight() override;
  void MouseWheelUp() override;
  void PageDown() override;
  void PageLeft() override;
  void PageRight() override;
  void PageUp() override;
  // Clamped into 0 .. extent - viewport (0 while the viewport is 0 or
  // holds the extent).
  void SetHorizontalOffset(float offset) override;
  void SetVerticalOffset(float offset) override;
  void SetViewportHeight(float height) override;
  void SetViewportWidth(float width) override;

 protected:
  // At the offsets, with the rectangle's size; its position is dropped.
  void ArrangeChild(FrameworkElement& child, const RectTemplate<float>& rect) override;
  void OnContentAttached(FrameworkElement& content) override;
  void OnContentDetaching(FrameworkElement& content) override;
  void OnIsKeyboardFocusWithinChanged(bool within) override;

 private:
  // The presenter as the owner of a content that scrolls itself: the
  // viewport is the presenter's, and a change re-places the content and is
  // passed on to the presenter's own owner.
  class ContentOwner final : public IScrollOwner {
   public:
    explicit ContentOwner(ScrollContentPresenter& presenter) : presenter_(presenter) {}
    float GetViewportWidth() const override { return presenter_.GetViewportWidth(); }
    float GetViewportHeight() const override { return presenter_.GetViewportHeight(); }
    void InvalidateScrollInfo() override { presenter_.OnContentScrollChanged(); }

   private:
    ScrollContentPresenter& presenter_;
  };

  void OnContentScrollChanged();
  void TellOwner();
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyFloatReadOnly viewportHeight_;
  PropertyFloatReadOnly viewportWidth_;
  PropertyFloatReadOnly extentHeight_;
  PropertyFloatReadOnly extentWidth_;
  PropertyFloat horizontalOffset_;
  PropertyFloat verticalOffset_;
  ContentOwner contentOwner_{*this};
  IScrollOwner* scrollOwner_ = nullptr;
  // The size the last measure desired, before a fixed Width or Height of
  // the presenter replaced it: the content is arranged at no less.
  Size measured_{};
  // The content the last scrolling-content answer was made for, and the
  // answer.
  mutable FrameworkElement* castContent_ = nullptr;
  mutable IScrollInfo* castScrolling_ = nullptr;
  // A plain content's scroll position while the owner places it.
  float ownHorizontalPosition_ = 0.0f;
  float ownVerticalPosition_ = 0.0f;
  bool canHorizontallyScroll_ = true;
  bool canVerticallyScroll_ = true;
  bool placedByOwner_ = false;
};

}  // namespace Tovi::Controls
