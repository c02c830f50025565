#include "Component/source/Tovi/Controls/ScrollContentPresenter.h"

#include <algorithm>

#include "Component/source/Tovi/Controls/ScrollState.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kViewportHeight{"ScrollContentPresenter.ViewportHeight",
                                         ScrollContentPresenter::kViewportHeightId, 0};
const DependencyProperty kViewportWidth{"ScrollContentPresenter.ViewportWidth",
                                        ScrollContentPresenter::kViewportWidthId, 0};
const DependencyProperty kExtentHeight{"ScrollContentPresenter.ExtentHeight",
                                       ScrollContentPresenter::kExtentHeightId, 0};
const DependencyProperty kExtentWidth{"ScrollContentPresenter.ExtentWidth",
                                      ScrollContentPresenter::kExtentWidthId, 0};
// A new offset places the content again.
const DependencyProperty kHorizontalOffset{"ScrollContentPresenter.HorizontalOffset",
                                           ScrollContentPresenter::kHorizontalOffsetId, MetaAffectsArrange};
const DependencyProperty kVerticalOffset{"ScrollContentPresenter.VerticalOffset",
                                         ScrollContentPresenter::kVerticalOffsetId, MetaAffectsArrange};
const DependencyProperty* const kScrollContentPresenterRecords[] = {
    &kViewportHeight, &kViewportWidth, &kExtentHeight, &kExtentWidth, &kHorizontalOffset, &kVerticalOffset};

const DependencyPropertyInfo<ScrollContentPresenter>& ScrollContentPresenterTable(
    DependencyPropertyInfo<ScrollContentPresenter>::Getter getter,
    DependencyPropertyInfo<ScrollContentPresenter>::Setter setter) {
  static const DependencyPropertyInfo<ScrollContentPresenter> table(kScrollContentPresenterRecords, getter,
                                                                    setter);
  return table;
}

// The placing offset of a scroll position: its negative, with 0 kept as +0
// (so it reads back as "0").
float PlacementOf(float position) {
  return 0.0f - position;
}

}  // namespace

ScrollContentPresenter::ScrollContentPresenter()
    : viewportHeight_(*this, kViewportHeight, 0.0f),
      viewportWidth_(*this, kViewportWidth, 0.0f),
      extentHeight_(*this, kExtentHeight, 0.0f),
      extentWidth_(*this, kExtentWidth, 0.0f),
      horizontalOffset_(*this, kHorizontalOffset, 0.0f),
      verticalOffset_(*this, kVerticalOffset, 0.0f) {
  BuildTypePath<ScrollContentPresenter>("ScrollContentPresenter");
  AddPropertyData(this, ScrollContentPresenterTable(&ScrollContentPresenter::GetOwnValue,
                                                    &ScrollContentPresenter::SetOwnValue));
}

ScrollContentPresenter::~ScrollContentPresenter() {
  // The base's release of the content no longer reaches this class: a
  // content scrolling itself forgets the presenter here.
  if (IScrollInfo* info = GetScrollingContent()) {
    if (info->ScrollOwner() == &contentOwner_) {
      info->SetScrollOwner(nullptr);
    }
  }
}

FrameworkElement* ScrollContentPresenter::GetScrollContentPresenter() const {
  return const_cast<ScrollContentPresenter*>(this);
}

IScrollInfo* ScrollContentPresenter::GetScrollingContent() const {
  FrameworkElement* content = GetContent();
  if (content == nullptr || ContainsLogicalChild(content) == nullptr) {
    return nullptr;
  }
  // Asked by every scroll query and move: the cross cast is made once per
  // content (a new content is attached, which forgets the last answer).
  if (content != castContent_) {
    castContent_ = content;
    castScrolling_ = dynamic_cast<IScrollInfo*>(content);
  }
  return castScrolling_;
}

// --- layout ---

Size ScrollContentPresenter::MeasureOverride(const Size& available) {
  Size desired = ContentPresenter::MeasureOverride(available);
  if (desired.width > available.width || desired.height > available.height) {
    // Offered again at least what it asked for, so it lays itself out
    // whole.
    desired = ContentPresenter::MeasureOverride(
        Size{std::max(available.width, desired.width), std::max(available.height, desired.height)});
  }
  measured_ = desired;
  const bool changed = desired.width != extentWidth_.Get() || desired.height != extentHeight_.Get();
  extentHeight_.Set(desired.height, Internal);
  extentWidth_.Set(desired.width, Internal);
  // A content scrolling itself tells its own extent.
  if (changed && GetScrollingContent() == nullptr) {
    TellOwner();
  }
  return desired;
}

Size ScrollContentPresenter::ArrangeOverride(const Size& size) {
  if (IScrollInfo* info = GetScrollingContent()) {
    viewportWidth_.Set(size.width, Internal);
    viewportHeight_.Set(size.height, Internal);
    // The content tells when its viewport changed.
    info->SetViewportWidth(size.width);
    info->SetViewportHeight(size.height);
  } else {
    const bool changed = size.width != viewportWidth_.Get() || size.height != viewportHeight_.Get();
    viewportWidth_.Set(size.width, Internal);
    viewportHeight_.Set(size.height, Internal);
    if (changed) {
      TellOwner();
    }
  }
  // Never squeezed below what the content asked for (a fixed Width or
  // Height of the presenter does not limit the content).
  ContentPresenter::ArrangeOverride(
      Size{std::max(size.width, measured_.width), std::max(size.height, measured_.height)});
  return size;
}

void ScrollContentPresenter::OnChildDesiredSizeChanged(UIElement& child) {
  if (!IsMeasureInProgress()) {
    InvalidateMeasure();
    InvalidateArrange();
  }
  ContentPresenter::OnChildDesiredSizeChanged(child);
}

void ScrollContentPresenter::ArrangeChild(FrameworkElement& child, const RectTemplate<float>& rect) {
  child.Arrange(RectTemplate<float>{horizontalOffset_.Get(), verticalOffset_.Get(), rect.width, rect.height});
}

void ScrollContentPresenter::OnContentAttached(FrameworkElement& content) {
  castContent_ = nullptr;
  castScrolling_ = nullptr;
  ContentPresenter::OnContentAttached(content);
  if (auto* info = dynamic_cast<IScrollInfo*>(&content)) {
    info->SetScrollOwner(&contentOwner_);
    info->SetCanHorizontallyScroll(canHorizontallyScroll_);
    info->SetCanVerticallyScroll(canVerticallyScroll_);
    OnContentScrollChanged();
  }
}

void ScrollContentPresenter::OnContentDetaching(FrameworkElement& content) {
  if (auto* info = dynamic_cast<IScrollInfo*>(&content)) {
    if (info->ScrollOwner() == &contentOwner_) {
      info->SetScrollOwner(nullptr);
    }
  }
  ContentPresenter::OnContentDetaching(content);
}

void ScrollContentPresenter::OnContentScrollChanged() {
  IScrollInfo* info = GetScrollingContent();
  if (info != nullptr && !placedByOwner_) {
    horizontalOffset_.Set(PlacementOf(info->GetHorizontalOffset()), Local);
    verticalOffset_.Set(PlacementOf(info->GetVerticalOffset()), Local);
  }
  TellOwner();
}

void ScrollContentPresenter::OnIsKeyboardFocusWithinChanged(bool within) {
  // The framework element's own handling: a focus waiting to be given is
  // dropped once the focus is inside.
  FrameworkElement::OnIsKeyboardFocusWithinChanged(within);
}

void ScrollContentPresenter::TellOwner() {
  if (scrollOwner_ != nullptr) {
    scrollOwner_->InvalidateScrollInfo();
  }
}

// --- scroll information ---

void ScrollContentPresenter::SetCanHorizontallyScroll(bool value) {
  canHorizontallyScroll_ = value;
  if (IScrollInfo* info = GetScrollingContent()) {
    info->SetCanHorizontallyScroll(value);
  }
}

void ScrollContentPresenter::SetCanVerticallyScroll(bool value) {
  canVerticallyScroll_ = value;
  if (IScrollInfo* info = GetScrollingContent()) {
    info->SetCanVerticallyScroll(value);
  }
}

float ScrollContentPresenter::GetExtentHeight() const {
  const IScrollInfo* info = GetScrollingContent();
  return info != nullptr ? info->GetExtentHeight() : extentHeight_.Get();
}

float ScrollContentPresenter::GetExtentWidth() const {
  const IScrollInfo* info = GetScrollingContent();
  return info != nullptr ? info->GetExtentWidth() : extentWidth_.Get();
}

float ScrollContentPresenter::GetHorizontalOffset() const {
  const IScrollInfo* info = GetScrollingContent();
  if (info != nullptr) {
    return info->GetHorizontalOffset();
  }
  return placedByOwner_ ? ownHorizontalPosition_ : PlacementOf(horizontalOffset_.Get());
}

float ScrollContentPresenter::GetVerticalOffset() const {
  const IScrollInfo* info = GetScrollingContent();
  if (info != nullptr) {
    return info->GetVerticalOffset();
  }
  return placedByOwner_ ? ownVerticalPosition_ : PlacementOf(verticalOffset_.Get());
}

void ScrollContentPresenter::LineDown() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->LineDown();
  } else {
    SetVerticalOffset(GetVerticalOffset() + kLineStep);
  }
}

void ScrollContentPresenter::LineLeft() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->LineLeft();
  } else {
    SetHorizontalOffset(GetHorizontalOffset() - kLineStep);
  }
}

void ScrollContentPresenter::LineRight() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->LineRight();
  } else {
    SetHorizontalOffset(GetHorizontalOffset() + kLineStep);
  }
}

void ScrollContentPresenter::LineUp() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->LineUp();
  } else {
    SetVerticalOffset(GetVerticalOffset() - kLineStep);
  }
}

RectTemplate<float> ScrollContentPresenter::MakeVisible(const Media::Visual* visual,
                                                        const RectTemplate<float>& rect) {
  if (IScrollInfo* info = GetScrollingContent()) {
    return info->MakeVisible(visual, rect);
  }
  return RectTemplate<float>{};
}

// A wheel step is a line step, through the line operations so that a
// subclass changing one changes both; a content scrolling itself gets its
// own wheel operations.
void ScrollContentPresenter::MouseWheelDown() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->MouseWheelDown();
  } else {
    LineDown();
  }
}

void ScrollContentPresenter::MouseWheelLeft() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->MouseWheelLeft();
  } else {
    LineLeft();
  }
}

void ScrollContentPresenter::MouseWheelRight() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->MouseWheelRight();
  } else {
    LineRight();
  }
}

void ScrollContentPresenter::MouseWheelUp() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->MouseWheelUp();
  } else {
    LineUp();
  }
}

void ScrollContentPresenter::PageDown() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->PageDown();
  } else {
    SetVerticalOffset(GetVerticalOffset() + GetViewportHeight());
  }
}

void ScrollContentPresenter::PageLeft() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->PageLeft();
  } else {
    SetHorizontalOffset(GetHorizontalOffset() - GetViewportWidth());
  }
}

void ScrollContentPresenter::PageRight() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->PageRight();
  } else {
    SetHorizontalOffset(GetHorizontalOffset() + GetViewportWidth());
  }
}

void ScrollContentPresenter::PageUp() {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->PageUp();
  } else {
    SetVerticalOffset(GetVerticalOffset() - GetViewportHeight());
  }
}

void ScrollContentPresenter::SetHorizontalOffset(float offset) {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->SetHorizontalOffset(offset);
    return;
  }
  const float clamped = ClampScrollOffset(offset, extentWidth_.Get(), viewportWidth_.Get());
  if (clamped != GetHorizontalOffset()) {
    if (placedByOwner_) {
      ownHorizontalPosition_ = clamped;
    } else {
      horizontalOffset_.Set(PlacementOf(clamped), Local);
    }
    TellOwner();
  }
}

void ScrollContentPresenter::SetVerticalOffset(float offset) {
  if (IScrollInfo* info = GetScrollingContent()) {
    info->SetVerticalOffset(offset);
    return;
  }
  const float clamped = ClampScrollOffset(offset, extentHeight_.Get(), viewportHeight_.Get());
  if (clamped != GetVerticalOffset()) {
    if (placedByOwner_) {
      ownVerticalPosition_ = clamped;
    } else {
      verticalOffset_.Set(PlacementOf(clamped), Local);
    }
    TellOwner();
  }
}

void ScrollContentPresenter::SetViewportHeight(float height) {
  if (IScrollInfo* info = GetScrollingContent()) {
    viewportHeight_.Set(height, Internal);
    info->SetViewportHeight(height);
    return;
  }
  if (height != viewportHeight_.Get()) {
    viewportHeight_.Set(height, Internal);
    TellOwner();
  }
}

void ScrollContentPresenter::SetViewportWidth(float width) {
  if (IScrollInfo* info = GetScrollingContent()) {
    viewportWidth_.Set(width, Internal);
    info->SetViewportWidth(width);
    return;
  }
  if (width != viewportWidth_.Get()) {
    viewportWidth_.Set(width, Internal);
    TellOwner();
  }
}

// --- texts ---

bool ScrollContentPresenter::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kViewportHeightId:
      viewportHeight_.GetText(out);
      return true;
    case kViewportWidthId:
      viewportWidth_.GetText(out);
      return true;
    case kExtentHeightId:
      extentHeight_.GetText(out);
      return true;
    case kExtentWidthId:
      extentWidth_.GetText(out);
      return true;
    case kHorizontalOffsetId:
      horizontalOffset_.GetText(out);
      return true;
    case kVerticalOffsetId:
      verticalOffset_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ScrollContentPresenter::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text,
                                         ValueSource source) {
  // The read-only values refuse local writes (their slots say so).
  switch (id) {
    case kViewportHeightId:
      return viewportHeight_.SetFromText(text, source);
    case kViewportWidthId:
      return viewportWidth_.SetFromText(text, source);
    case kExtentHeightId:
      return extentHeight_.SetFromText(text, source);
    case kExtentWidthId:
      return extentWidth_.SetFromText(text, source);
    case kHorizontalOffsetId:
      return horizontalOffset_.SetFromText(text, source);
    case kVerticalOffsetId:
      return verticalOffset_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
