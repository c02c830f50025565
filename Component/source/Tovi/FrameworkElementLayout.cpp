// The framework element's side of layout: scales, measuring and arranging
// with sizes, limits, margins and alignments, the frame's size queues, hit
// testing and the element's geometry.

#include <algorithm>
#include <cstdint>

#include "Component/source/Tovi/EventHandlerCollection.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi {

namespace {

bool IsAuto(float length) {
  return length == kAutoLength;
}

// A limit of kInfiniteLength stays unbounded whatever the scale.
float ScaledLimit(float limit, float scale) {
  return limit == kInfiniteLength ? kInfiniteLength : limit * scale;
}

struct Limits {
  float minWidth;
  float maxWidth;
  float minHeight;
  float maxHeight;
};

}  // namespace

// --- scales ---

float FrameworkElement::GetLayoutScale() const {
  const std::uint64_t generation = layoutScaleGeneration_.load(std::memory_order_relaxed);
  if (layoutScaleStamp_ != generation) {
    keptLayoutScale_ = parent_ != nullptr ? parent_->GetLayoutScale() : kRootLayoutScale;
    layoutScaleStamp_ = generation;
  }
  return keptLayoutScale_;
}

float FrameworkElement::GetSkinScale() const {
  return parent_ != nullptr ? parent_->GetSkinScale() : kRootSkinScale;
}

float FrameworkElement::GetMarginScale() const {
  return parent_ != nullptr ? parent_->GetMarginScale() : kRootMarginScale;
}

// A re-layout's requests climb from a changed element through parents with
// few descendants (a control and its template parts), so a short look down
// answers most of them; past the bound the queue's ordering decides.
bool FrameworkElement::MayHaveMeasureRequestsBelow(const MeasureQueue& queue) const {
  constexpr int kMostLooked = 32;
  const FrameworkElement* pending[kMostLooked];
  int pendingCount = 0;
  int looked = 0;
  pending[pendingCount++] = this;
  while (pendingCount > 0) {
    const FrameworkElement* at = pending[--pendingCount];
    for (const FrameworkElement* child : at->children_) {
      // A child appended raw with another parent is not below this one.
      if (child->parent_ != at) {
        continue;
      }
      if (child->WaitsInMeasureQueue(queue)) {
        return true;
      }
      if (++looked > kMostLooked) {
        return true;
      }
      if (!child->children_.empty()) {
        if (pendingCount == kMostLooked) {
          return true;
        }
        pending[pendingCount++] = child;
      }
    }
  }
  return false;
}

void FrameworkElement::UpdateScaledMargin() {
  const float scale = GetMarginScale();
  const Thickness& margin = GetMargin();
  scaledMargin_ = Thickness{TruncatedToWhole(margin.left * scale), TruncatedToWhole(margin.top * scale),
                            TruncatedToWhole(margin.right * scale), TruncatedToWhole(margin.bottom * scale)};
}

void FrameworkElement::UpdateSkinContentSize() {
  const float scale = GetSkinScale();
  skinContentSize_ = Size{(skinBaseSize_.width - skinPadding_.left - skinPadding_.right) * scale,
                          (skinBaseSize_.height - skinPadding_.top - skinPadding_.bottom) * scale};
}

void FrameworkElement::UpdateScaledSizes() {
  UpdateScaledMargin();
  UpdateSkinContentSize();
}

void FrameworkElement::InvalidateLayoutTree() {
  UpdateScaledSizes();
  // A copy: the requests below run no handlers, but a derived
  // UpdateScaledSizes may change the children.
  const LogicalChildList children = children_;
  for (FrameworkElement* child : children) {
    child->InvalidateMeasure();
    child->InvalidateArrange();
    child->InvalidateVisual();
    child->InvalidateLayoutTree();
  }
}

void FrameworkElement::SetSkinSize(const Size& size) {
  if (size == skinBaseSize_) {
    return;
  }
  skinBaseSize_ = size;
  UpdateSkinContentSize();
  InvalidateMeasure();
}

void FrameworkElement::SetSkinPadding(const Thickness& padding) {
  if (padding == skinPadding_) {
    return;
  }
  skinPadding_ = padding;
  UpdateSkinContentSize();
  InvalidateVisual();
}

// --- measure and arrange ---

Size FrameworkElement::MeasureCore(const Size& available) {
  const float scale = GetLayoutScale();
  const Thickness& margin = scaledMargin_;
  const float marginWidth = margin.left + margin.right;
  const float marginHeight = margin.top + margin.bottom;
  const Size inner{available.width - marginWidth, available.height - marginHeight};

  const auto constraint = [scale](float length, float innerLength, float availableLength) {
    if (!IsAuto(length)) {
      return length * scale;
    }
    return availableLength != kAutoLength ? innerLength : kInfiniteLength;
  };
  float width = constraint(GetWidth(), inner.width, available.width);
  float height = constraint(GetHeight(), inner.height, available.height);

  const Limits limits{
      std::max(GetMinWidth() * scale, skinContentSize_.width), ScaledLimit(GetMaxWidth(), scale),
      std::max(GetMinHeight() * scale, skinContentSize_.height), ScaledLimit(GetMaxHeight(), scale)};
  width = std::max(std::min(width, limits.maxWidth), limits.minWidth);
  height = std::max(std::min(height, limits.maxHeight), limits.minHeight);

  Size desired = MeasureOverride(Size{width, height});
  if (!IsAuto(GetWidth())) {
    desired.width = GetWidth() * scale;
  }
  if (!IsAuto(GetHeight())) {
    desired.height = GetHeight() * scale;
  }
  desired.width = std::max(std::min(desired.width, limits.maxWidth), limits.minWidth);
  desired.height = std::max(std::min(desired.height, limits.maxHeight), limits.minHeight);
  return Size{desired.width + marginWidth, desired.height + marginHeight};
}

Size FrameworkElement::MeasureOverride(const Size& constraint) {
  Size desired = skinContentSize_;
  // A copy: measuring a child may run handlers that change the children.
  const LogicalChildList children = children_;
  for (FrameworkElement* child : children) {
    if (ContainsLogicalChild(child) == nullptr) {
      continue;
    }
    child->Measure(constraint);
    const Size& childSize = child->GetDesiredSize();
    desired.width = std::max(desired.width, childSize.width);
    desired.height = std::max(desired.height, childSize.height);
  }
  return desired;
}

void FrameworkElement::ArrangeCore(const RectTemplate<float>& finalRect) {
  if (GetVisibility() == Visibility::Collapsed) {
    SetActualSize(0.0f, 0.0f);
    UIElement::ArrangeCore(RectTemplate<float>{});
    return;
  }
  const float scale = GetLayoutScale();
  const Thickness& margin = scaledMargin_;
  const Size& desired = GetDesiredSize();
  const float finalWidth = finalRect.width == kInfiniteLength ? desired.width : finalRect.width;
  const float finalHeight = finalRect.height == kInfiniteLength ? desired.height : finalRect.height;
  const bool autoWidth = IsAuto(GetWidth());
  const bool autoHeight = IsAuto(GetHeight());

  Size size = desired;
  if (autoWidth && GetHorizontalAlignment() == HorizontalAlignment::Stretch) {
    size.width = finalWidth;
  }
  if (autoHeight && GetVerticalAlignment() == VerticalAlignment::Stretch) {
    size.height = finalHeight;
  }
  size.width -= margin.left + margin.right;
  size.height -= margin.top + margin.bottom;
  if (!autoWidth) {
    size.width = GetWidth() * scale;
  }
  if (!autoHeight) {
    size.height = GetHeight() * scale;
  }
  if (autoWidth && finalRect.width < size.width) {
    size.width = finalRect.width;
  }
  if (autoHeight && finalRect.height < size.height) {
    size.height = finalRect.height;
  }
  const Limits limits{
      std::max(GetMinWidth() * scale, skinContentSize_.width), ScaledLimit(GetMaxWidth(), scale),
      std::max(GetMinHeight() * scale, skinContentSize_.height), ScaledLimit(GetMaxHeight(), scale)};
  // Limited to the maximum, then raised to the minimum, as when measuring:
  // a minimum above the maximum wins in both.
  size.width = std::max(std::min(size.width, limits.maxWidth), limits.minWidth);
  size.height = std::max(std::min(size.height, limits.maxHeight), limits.minHeight);

  Size arranged = ArrangeOverride(size);
  if (GetIsScrollContentPanel()) {
    arranged.width = std::max(desired.width, arranged.width) - margin.left - margin.right;
    arranged.height = std::max(desired.height, arranged.height) - margin.top - margin.bottom;
  }
  SetActualSize(arranged.width, arranged.height);

  const float innerWidth = finalWidth - margin.left - margin.right;
  const float innerHeight = finalHeight - margin.top - margin.bottom;
  float x = finalRect.x + margin.left;
  switch (GetHorizontalAlignment()) {
    case HorizontalAlignment::Left:
      break;
    case HorizontalAlignment::Center:
      x += (innerWidth - arranged.width) * 0.5f;
      break;
    case HorizontalAlignment::Right:
      x = finalRect.x + finalWidth - (arranged.width + margin.right);
      break;
    case HorizontalAlignment::Stretch:
      x = std::max(finalRect.x, x + (innerWidth - arranged.width) * 0.5f);
      break;
  }
  float y = finalRect.y + margin.top;
  switch (GetVerticalAlignment()) {
    case VerticalAlignment::Top:
      break;
    case VerticalAlignment::Center:
      y += (innerHeight - arranged.height) * 0.5f;
      break;
    case VerticalAlignment::Bottom:
      y = finalRect.y + finalHeight - (arranged.height + margin.bottom);
      break;
    case VerticalAlignment::Stretch:
      y = std::max(finalRect.y, y + (innerHeight - arranged.height) * 0.5f);
      break;
  }
  UIElement::ArrangeCore(RectTemplate<float>{x, y, arranged.width, arranged.height});
}

Size FrameworkElement::ArrangeOverride(const Size& size) {
  const LogicalChildList children = children_;
  for (FrameworkElement* child : children) {
    if (ContainsLogicalChild(child) != nullptr) {
      child->Arrange(RectTemplate<float>{0.0f, 0.0f, size.width, size.height});
    }
  }
  return size;
}

// The element classes' OnPropertyChanged does nothing with the actual size
// itself; what hears its change is a binding, a flag override or a handler
// of DependencyPropertyChanged. While the element has none of them (and no
// handler collection exists) the writes skip that chain and the class's own
// handling runs once for both values. Either way the visual bounds are
// written once, with both new values, rather than once per value with the
// new width beside the old height in between.
void FrameworkElement::SetActualSize(float width, float height) {
  // The arrange step owns these read-only values.
  constexpr std::uint8_t kObserved = kObjectHasBindings | kObjectHasFlagOverrides;
  const float oldWidth = actualWidth_.Get();
  const float oldHeight = actualHeight_.Get();
  if ((GetObjectFlags() & kObserved) != 0 || actualWidth_.GetProperty().flags != 0 ||
      actualHeight_.GetProperty().flags != 0 || EventHandlerCollection::AnyExist()) {
    const std::uint8_t writing = frameworkFlags_ & kWritingActualSize;
    frameworkFlags_ |= kWritingActualSize;
    actualWidth_.Set(width, Internal);
    actualHeight_.Set(height, Internal);
    frameworkFlags_ = static_cast<std::uint8_t>((frameworkFlags_ & ~kWritingActualSize) | writing);
    if (!(actualWidth_.Get() == oldWidth) || !(actualHeight_.Get() == oldHeight)) {
      SetVisualBounds(RectTemplate<float>{0.0f, 0.0f, GetActualWidth(), GetActualHeight()}, Local, true);
    }
    return;
  }
  actualWidth_.Set(width, Internal, false);
  actualHeight_.Set(height, Internal, false);
  if (!(actualWidth_.Get() == oldWidth) || !(actualHeight_.Get() == oldHeight)) {
    OnActualSizeChanged();
    SetVisualBounds(RectTemplate<float>{0.0f, 0.0f, GetActualWidth(), GetActualHeight()}, Local, true);
  }
}

void FrameworkElement::OnActualSizeChanged() {
  InstallThreadContext().GetRenderSizeQueue().Push(*this);
  InvalidateVisual();
}

void FrameworkElement::OnChildDesiredSizeChanged(UIElement&) {
  if ((!IsAuto(GetWidth()) && !IsAuto(GetHeight())) || IsMeasureInProgress()) {
    return;
  }
  InvalidateMeasure();
}

void FrameworkElement::OnLogicalChildSizeChanged(FrameworkElement&) {
  InvalidateMeasure();
}

void FrameworkElement::UpdateLayout(bool visible) {
  UIElement::UpdateLayout(visible);
  const LogicalChildList children = children_;
  for (FrameworkElement* child : children) {
    if (ContainsLogicalChild(child) != nullptr) {
      child->RefreshCachedVisibility();
    }
  }
  if (!visible && IsFocused()) {
    OnFocusabilityChanged();
  }
}

void FrameworkElement::QueueChildSizeNotification() {
  if (parent_ == nullptr || parent_->IsArrangeInProgress() ||
      static_cast<InputElement*>(parent_) == InputElement::GetDesktopRoot()) {
    return;
  }
  InstallThreadContext().GetChildSizeQueue().Push(*this);
}

bool FrameworkElement::ProcessSizeQueues() {
  ThreadContext& context = InstallThreadContext();
  RenderSizeQueue& renderSizes = context.GetRenderSizeQueue();
  while (!renderSizes.empty()) {
    FrameworkElement& element = renderSizes.TakeFront();
    element.TakeRenderSize(Size{element.GetActualWidth(), element.GetActualHeight()});
  }
  // Each entry is taken before its parent is told, so a destroyed element
  // (which leaves the queue) is never reached, and one queued again by the
  // handler waits for its new turn.
  ChildSizeQueue& childSizes = context.GetChildSizeQueue();
  const bool wasEmpty = childSizes.empty();
  while (!childSizes.empty()) {
    auto* child = dynamic_cast<FrameworkElement*>(&childSizes.TakeFront());
    if (child != nullptr && child->parent_ != nullptr) {
      child->parent_->OnLogicalChildSizeChanged(*child);
    }
  }
  return wasEmpty;
}

// --- hit test and geometry ---

void FrameworkElement::HitTestCore(const Media::PointHitTestParameters& parameters,
                                   Media::PointHitTestResult& result) {
  const Point point = parameters.point;
  // A search passes many elements to hit one: the actual size first (every
  // hit lies inside it), then the clip, then the state (the visibility asks
  // every logical ancestor).
  if (!hitsOwnArea_) {
    return;
  }
  const float width = GetActualWidth();
  const float height = GetActualHeight();
  if (!(point.x >= 0.0f && point.y >= 0.0f && point.x < width && point.y < height)) {
    return;
  }
  RectTemplate<float> rect{0.0f, 0.0f, width, height};
  if (HasVisualClip()) {
    const RectTemplate<float>& clip = GetVisualClip();
    if (clip.width > 0.0f && clip.height > 0.0f) {
      rect = IntersectRects(rect, clip);
    }
  }
  if (IsEmptyRect(rect)) {
    return;
  }
  if (point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width &&
      point.y < rect.y + rect.height && IsHitTestVisible() && IsVisible()) {
    result.visualHit = this;
    result.point = point;
  }
}

RectTemplate<float> FrameworkElement::GetBoundsRect(bool clip) const {
  RectTemplate<float> bounds{0.0f, 0.0f, GetActualWidth(), GetActualHeight()};
  if (GetIsScrollContentPanel()) {
    const Media::Visual* owner = GetScrollOwner();
    const RectTemplate<float> view = GetVisibleRect(owner != nullptr ? owner : GetVisualParent(), false);
    if (!IsEmptyRect(view)) {
      bounds = IntersectRects(bounds, view);
    }
  }
  if (clip) {
    const RectTemplate<float> visible = GetVisibleRect(nullptr, false);
    if (!IsEmptyRect(visible)) {
      bounds = IntersectRects(bounds, visible);
    }
  }
  return bounds;
}

Point FrameworkElement::GetNavigationPoint(bool clip) const {
  const RectTemplate<float> bounds = GetBoundsRect(clip);
  return Point{bounds.x, bounds.height * 0.5f};
}

Point FrameworkElement::GetAnchorPosition() const {
  Point point = GetNavigationPoint(false);
  const RectTemplate<float> visible = GetVisibleRect(nullptr, false);
  if (!IsEmptyRect(visible)) {
    point.x = std::clamp(point.x, visible.x, visible.x + visible.width);
    point.y = std::clamp(point.y, visible.y, visible.y + visible.height);
  }
  for (const Media::Visual* visual = this; visual != nullptr; visual = visual->GetVisualParent()) {
    point.x += visual->GetVisualOffset().x;
    point.y += visual->GetVisualOffset().y;
  }
  return point;
}

void FrameworkElement::BringIntoView(const RectTemplate<float>& rect) {
  if (parent_ == nullptr) {
    return;
  }
  const Point& offset = GetVisualOffset();
  parent_->BringIntoView(RectTemplate<float>{rect.x + offset.x, rect.y + offset.y, rect.width, rect.height});
}

void FrameworkElement::BringIntoView() {
  BringIntoView(RectTemplate<float>{0.0f, 0.0f, GetActualWidth(), GetActualHeight()});
}

DependencyObject* FrameworkElement::GetNavigationScope() const {
  return parent_ != nullptr ? parent_->GetNavigationScope() : nullptr;
}

FrameworkElement* FrameworkElement::GetScrollOwner() const {
  return parent_ != nullptr ? parent_->GetScrollOwner() : nullptr;
}

FrameworkElement* FrameworkElement::GetScrollContentPresenter() const {
  return parent_ != nullptr ? parent_->GetScrollContentPresenter() : nullptr;
}

FrameworkElement* FrameworkElement::GetContainingWindow() const {
  for (const FrameworkElement* at = this; at != nullptr; at = at->parent_) {
    if (IsWindow(at)) {
      return const_cast<FrameworkElement*>(at);
    }
  }
  return nullptr;
}

bool FrameworkElement::IsWindow(const DependencyObject* element) {
  // The window classes live above the core; their type path names them.
  return element != nullptr && element->IsKindOf(kWindowTypeName);
}

}  // namespace Tovi
