#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Tovi/ClassValueSlot.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/IScrollOwner.h"
#include "Component/source/Tovi/Controls/ScrollBar.h"
#include "Component/source/Tovi/Controls/ScrollContentPresenter.h"
#include "Component/source/Tovi/Controls/ScrollEventArgs.h"
#include "Component/source/Tovi/Controls/ScrollOffsetAnimation.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyKinds.h"

namespace Tovi::Controls {

class IScrollInfo;

// A scroll viewer's own parts: the grid of its default template, the
// presenter and the two bars. The viewer derives from this before its
// control part, so the parts outlive that part and its destructor detaches
// a grid that still exists.
struct ScrollViewerParts {
  Grid grid;
  ScrollContentPresenter presenter;
  ScrollBar verticalBar;
  ScrollBar horizontalBar;
};

// The scrolling content control: its content is shown through a scroll
// content presenter in a grid beside a vertical and a horizontal scroll
// bar. Scroll requests (bar events, the scroll commands, Page Up and Page
// Down, the wheel) go to the scroll information: an attached one (derived
// viewers, items controls), else the embedded presenter. Once per frame
// the viewer copies the scroll state into its values and its bars and
// raises "ScrollChanged" for each changed value; the content is placed at
// the negative offsets when that event reaches the viewer. The vertical
// offset follows the vertical bar through a replaceable animation (by
// default the viewer's 200-ms storyboard), the horizontal one at once.
class ScrollViewer : private ScrollViewerParts, public ContentControl, public IScrollOwner {
 public:
  enum PropertyId : std::int32_t {
    kCanContentScrollId = 0,
    kComputedHorizontalScrollBarVisibilityId = 1,
    kComputedVerticalScrollBarVisibilityId = 2,
    kExtentHeightId = 3,
    kExtentWidthId = 4,
    kHorizontalOffsetId = 5,
    kVerticalOffsetId = 6,
    kHorizontalScrollBarVisibilityId = 7,
    kVerticalScrollBarVisibilityId = 8,
    kScrollableHeightId = 9,
    kScrollableWidthId = 10,
    kViewportHeightId = 11,
    kViewportWidthId = 12,
  };
  static constexpr std::int32_t kPageUpKey = 33;
  static constexpr std::int32_t kPageDownKey = 34;

  ScrollViewer();
  ~ScrollViewer() override;
  ScrollViewer(const ScrollViewer&) = delete;
  ScrollViewer& operator=(const ScrollViewer&) = delete;

  // --- values ---
  bool GetCanContentScroll() const { return canContentScroll_.Get(); }
  Visibility GetComputedHorizontalScrollBarVisibility() const {
    return static_cast<Visibility>(computedHorizontalVisibility_.Get());
  }
  Visibility GetComputedVerticalScrollBarVisibility() const {
    return static_cast<Visibility>(computedVerticalVisibility_.Get());
  }
  float GetExtentHeight() const { return extentHeight_.Get(); }
  float GetExtentWidth() const { return extentWidth_.Get(); }
  float GetHorizontalOffset() const { return horizontalOffset_.Get(); }
  float GetVerticalOffset() const { return verticalOffset_.Get(); }
  ScrollBarVisibility GetHorizontalScrollBarVisibility() const {
    return static_cast<ScrollBarVisibility>(horizontalVisibility_.Get());
  }
  ScrollBarVisibility GetVerticalScrollBarVisibility() const {
    return static_cast<ScrollBarVisibility>(verticalVisibility_.Get());
  }
  float GetScrollableHeight() const { return scrollableHeight_.Get(); }
  float GetScrollableWidth() const { return scrollableWidth_.Get(); }
  // Also the owner's viewport that scroll information reads.
  float GetViewportHeight() const override { return viewportHeight_.Get(); }
  float GetViewportWidth() const override { return viewportWidth_.Get(); }

  bool SetCanContentScroll(bool value, ValueSource source = Local, bool notify = true) {
    return canContentScroll_.Set(value, source, notify);
  }
  bool SetHorizontalOffset(float value, ValueSource source = Local, bool notify = true) {
    return horizontalOffset_.Set(value, source, notify);
  }
  bool SetVerticalOffset(float value, ValueSource source = Local, bool notify = true) {
    return verticalOffset_.Set(value, source, notify);
  }
  bool SetHorizontalScrollBarVisibility(ScrollBarVisibility value, ValueSource source = Local,
                                        bool notify = true) {
    return horizontalVisibility_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetVerticalScrollBarVisibility(ScrollBarVisibility value, ValueSource source = Local,
                                      bool notify = true) {
    return verticalVisibility_.Set(static_cast<std::uint8_t>(value), source, notify);
  }

  // --- parts ---
  // The scroll information in use: the attached one, else the presenter.
  IScrollInfo& GetScrollInfo();
  // Attaches scroll information the viewer drives instead of the presenter
  // (derived viewers and items controls); null detaches it. Not owned.
  void SetScrollInfo(IScrollInfo* info);
  ScrollContentPresenter& GetContentPresenter() { return presenter; }
  ScrollBar& GetHorizontalScrollBar() { return horizontalBar; }
  ScrollBar& GetVerticalScrollBar() { return verticalBar; }
  Grid& GetPartsGrid() { return grid; }
  // What moves "VerticalOffset" after the vertical bar; null makes the
  // offset follow the bar at once.
  void SetVerticalOffsetAnimation(std::unique_ptr<ScrollOffsetAnimation> animation);
  ScrollOffsetAnimation* GetVerticalOffsetAnimation() const { return animation_.get(); }

  // --- scrolling ---
  // Queues the viewer for the next frame's update (once).
  void InvalidateScrollInfo() override;
  void LineDown();
  void LineLeft();
  void LineRight();
  void LineUp();
  void PageDown();
  void PageLeft();
  void PageRight();
  void PageUp();
  void ScrollToVerticalOffset(float offset);
  void ScrollToHorizontalOffset(float offset);
  bool IsUpdateQueued() const { return queued_; }

  // The frame's step: updates every queued viewer, including those queued
  // meanwhile; answers whether any was queued.
  static bool UpdateQueuedViewers();

  // --- overrides ---
  void OnInitialized() override;
  Size ArrangeOverride(const Size& size) override;
  void BringIntoView(const RectTemplate<float>& rect) override;
  FrameworkElement* GetScrollOwner() const override { return const_cast<ScrollViewer*>(this); }
  bool IsScrollViewer() const override { return true; }
  void InvokeEvent(RoutedEventArgs& args) override;
  void OnExecuted(RoutedEventArgs& args) override;
  // A "ScrollChanged" from the viewer itself places the content.
  virtual void OnScrollChanged(ScrollChangedEventArgs& args);

 protected:
  void OnContentChanged() override;

 private:
  // The values a "ScrollChanged" reports, kept from the last one raised.
  struct ReportedState {
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float extentWidth = 0.0f;
    float extentHeight = 0.0f;
    float horizontalOffset = 0.0f;
    float verticalOffset = 0.0f;
  };
  // The default template: a borrowed root, the viewer's own grid.
  class PartsTemplate;

  static const DependencyProperty& RecordOf(PropertyId id);
  // The class's handling of its values by id, after the generic one.
  void OnViewerPropertyChanged(PropertyId id);
  template <class Value>
  using ViewerSlot = ClassValueSlot<ScrollViewer, PropertyId, &ScrollViewer::RecordOf,
                                    &ScrollViewer::OnViewerPropertyChanged, Value>;
  // Read-only values refuse local writes; the update writes them at the
  // inherited level.
  static constexpr bool kReadOnly = true;

  void BuildParts();
  void AddInputBindings();
  void UpdateScrollState();
  void RaiseScrollChanged();
  void OnBarScroll(Object* sender, ScrollEventArgs& args);
  void LeaveQueue();
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  ViewerSlot<PropertyBool> canContentScroll_{*this, kCanContentScrollId, true};
  ViewerSlot<PropertyEnum<kVisibilityText>> computedHorizontalVisibility_{
      *this, kComputedHorizontalScrollBarVisibilityId, static_cast<std::uint8_t>(Visibility::Visible),
      kReadOnly};
  ViewerSlot<PropertyEnum<kVisibilityText>> computedVerticalVisibility_{
      *this, kComputedVerticalScrollBarVisibilityId, static_cast<std::uint8_t>(Visibility::Visible),
      kReadOnly};
  ViewerSlot<PropertyFloat> extentHeight_{*this, kExtentHeightId, 0.0f, kReadOnly};
  ViewerSlot<PropertyFloat> extentWidth_{*this, kExtentWidthId, 0.0f, kReadOnly};
  ViewerSlot<PropertyFloat> horizontalOffset_{*this, kHorizontalOffsetId, 0.0f};
  ViewerSlot<PropertyFloat> verticalOffset_{*this, kVerticalOffsetId, 0.0f};
  ViewerSlot<PropertyEnum<kScrollBarVisibilityText>> horizontalVisibility_{
      *this, kHorizontalScrollBarVisibilityId, static_cast<std::uint8_t>(ScrollBarVisibility::Auto)};
  ViewerSlot<PropertyEnum<kScrollBarVisibilityText>> verticalVisibility_{
      *this, kVerticalScrollBarVisibilityId, static_cast<std::uint8_t>(ScrollBarVisibility::Visible)};
  ViewerSlot<PropertyFloat> scrollableHeight_{*this, kScrollableHeightId, 0.0f, kReadOnly};
  ViewerSlot<PropertyFloat> scrollableWidth_{*this, kScrollableWidthId, 0.0f, kReadOnly};
  ViewerSlot<PropertyFloat> viewportHeight_{*this, kViewportHeightId, 0.0f, kReadOnly};
  ViewerSlot<PropertyFloat> viewportWidth_{*this, kViewportWidthId, 0.0f, kReadOnly};

  IScrollInfo* scrollInfo_ = nullptr;
  std::unique_ptr<ScrollOffsetAnimation> animation_;
  ReportedState reported_;
  // The content the viewer marked as its scroll content panel; forgotten
  // when the presenter deleted it (owned).
  FrameworkElement* scrollContent_ = nullptr;
  bool scrollContentOwned_ = false;
  bool queued_ = false;
};

}  // namespace Tovi::Controls
