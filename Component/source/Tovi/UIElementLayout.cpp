#include <algorithm>
#include <cstdint>

#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/HitTestVisual.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/UIElement.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi {

namespace {

// The thread's context, made on first need.
ThreadContext& CurrentContext() {
  ThreadContext* context = ThreadContext::Get();
  return context != nullptr ? *context : InstallThreadContext();
}

}  // namespace

// --- requests ---

// A parent whose child's size changed asks this while the frame measures:
// the common request (the thread has a context, the element hangs in the
// tree, the queue is empty or holds it already) stays free of the calls
// and the saved registers of the rest.
void UIElement::InvalidateMeasure() {
  ThreadContext* context = ThreadContext::Get();
  if (context != nullptr && GetVisualParent() != nullptr) {
    MeasureQueue& queue = context->GetMeasureQueue();
    if (queue.Holds(this, measureLink_)) {
      return;
    }
    if (queue.empty()) {
      // In order whatever the element holds: nothing waits below it.
      queue.Append(this, measureLink_, false);
      return;
    }
  }
  QueueMeasure();
}

void UIElement::QueueMeasure() {
  ThreadContext& context = CurrentContext();
  MeasureQueue& queue = context.GetMeasureQueue();
  if (GetVisualParent() == nullptr) {
    queue.Remove(this, measureLink_);
    context.GetArrangeQueue().Remove(this, arrangeLink_);
    return;
  }
  if (!queue.Holds(this, measureLink_)) {
    // Only an ordered queue lets a request without waiting descendants
    // skip the ordering; otherwise the answer is not asked for.
    queue.Append(this, measureLink_, !queue.IsInOrder() || MayHaveMeasureRequestsBelow(queue));
  }
}

// Every element whose measured size changes asks: the measure takes it
// inline.
[[gnu::always_inline]] inline void UIElement::RequestArrange() {
  ArrangeQueue& queue = CurrentContext().GetArrangeQueue();
  if (!queue.Holds(this, arrangeLink_)) {
    queue.Append(this, arrangeLink_, GetVisualChildrenCount() != 0);
  }
}

void UIElement::InvalidateArrange() {
  RequestArrange();
}

// Beside the requests, so that they are inlined into it.
void UIElement::RequestLayoutFor(std::uint32_t flags) {
  if ((flags & MetaAttachedPosition) != 0) {
    if (UIElement* parent = GetLogicalParent()) {
      parent->InvalidateArrange();
    }
  }
  if ((flags & MetaAffectsMeasure) != 0) {
    InvalidateMeasure();
  }
  if ((flags & MetaAffectsArrange) != 0) {
    InvalidateArrange();
  }
  if ((flags & MetaAffectsRender) != 0) {
    InvalidateVisual();
  }
}

void UIElement::InvalidateVisual() {
  ThreadContext& context = CurrentContext();
  if (!context.HoldsForRender(*this)) {
    context.QueueForRender(*this, IsSearchRoot());
  }
}

bool UIElement::IsHeldByMeasureQueue() const {
  ThreadContext* context = ThreadContext::Get();
  return context != nullptr && context->GetMeasureQueue().Holds(this, measureLink_);
}

bool UIElement::IsHeldByArrangeQueue() const {
  ThreadContext* context = ThreadContext::Get();
  return context != nullptr && context->GetArrangeQueue().Holds(this, arrangeLink_);
}

bool UIElement::IsVisualInvalid() const {
  ThreadContext* context = ThreadContext::Get();
  return context != nullptr && context->HoldsForRender(*this);
}

bool UIElement::IsAlive() const {
  ThreadContext* context = ThreadContext::Get();
  return context == nullptr || !context->IsDeferredDelete(this);
}

// --- measure and arrange ---

// The element classes' OnPropertyChanged acts on a DesiredSize change only
// through a flag override, a binding or a handler that hears its events, so
// while the element has none of them (and no handler collection exists) the
// logical parent's notification is all of the change anyone can see, and the
// write tells only the parent.
void UIElement::TakeMeasuredSize(const Size& measured) {
  constexpr std::uint8_t kObserved = kObjectHasBindings | kObjectHasFlagOverrides;
  if ((GetObjectFlags() & kObserved) != 0 || desiredSize_.GetProperty().flags != 0 ||
      EventHandlerCollection::AnyExist()) {
    desiredSize_.Set(measured, Internal, true);
    return;
  }
  desiredSize_.Set(measured, Internal, false);
  if (UIElement* parent = GetLogicalParent()) {
    parent->OnChildDesiredSizeChanged(*this);
  }
}

// As with the measured size: the element classes' OnPropertyChanged does
// nothing with RenderSize itself, so while nothing can hear that chain the
// write runs the size's own consequences (the clip, OnRenderSizeChanged, the
// event, the transform centres) without it.
void UIElement::TakeRenderSize(const Size& size) {
  constexpr std::uint8_t kObserved = kObjectHasBindings | kObjectHasFlagOverrides;
  if ((GetObjectFlags() & kObserved) != 0 || renderSize_.GetProperty().flags != 0 ||
      EventHandlerCollection::AnyExist()) {
    renderSize_.Set(size, Internal, true);
    return;
  }
  const Size before = renderSize_.Get();
  renderSize_.Set(size, Internal, false);
  if (!renderSize_.Equals(before)) {
    OnOwnPropertyChanged(kRenderSize);
  }
}

void UIElement::RunMeasure(const Size& available) {
  layoutFlags_ |= kMeasureInProgress;
  lastAvailableSize_ = available;
  const bool queued = measureLink_.queued && CurrentContext().GetMeasureQueue().Remove(this, measureLink_);
  if (queued || !(GetDesiredSize() == available)) {
    Size measured = GetVisibility() == Visibility::Collapsed ? Size{} : MeasureCore(available);
    measured = Size{TruncatedToWhole(measured.width), TruncatedToWhole(measured.height)};
    if (!(measured == GetDesiredSize())) {
      TakeMeasuredSize(measured);
      RequestArrange();
    }
  }
  layoutFlags_ &= static_cast<std::uint8_t>(~kMeasureInProgress);
}

void UIElement::RunArrange(const RectTemplate<float>& finalRect) {
  layoutFlags_ |= kArrangeInProgress;
  const bool collapsed = GetVisibility() == Visibility::Collapsed;
  const RectTemplate<float> rect = collapsed ? RectTemplate<float>{} : finalRect;
  const bool queued = arrangeLink_.queued && CurrentContext().GetArrangeQueue().Remove(this, arrangeLink_);
  const bool sameSize = rect.width == lastArrangeRect_.width && rect.height == lastArrangeRect_.height;
  if (!queued && sameSize) {
    // A move without a new size shifts the offset; the element's own
    // arrangement stays valid.
    if (rect.x != lastArrangeRect_.x || rect.y != lastArrangeRect_.y) {
      const Point& offset = GetVisualOffset();
      SetVisualOffset(Point{offset.x + rect.x - lastArrangeRect_.x, offset.y + rect.y - lastArrangeRect_.y},
                      Local, true);
      lastArrangeRect_.x = rect.x;
      lastArrangeRect_.y = rect.y;
    }
  } else {
    if (!collapsed) {
      lastArrangeRect_ = rect;
    }
    ArrangeCore(rect);
  }
  layoutFlags_ &= static_cast<std::uint8_t>(~kArrangeInProgress);
}

bool UIElement::MeasureFromQueue(std::uint32_t pass) {
  if (measuredInPass_ == pass) {
    return false;
  }
  measuredInPass_ = pass;
  Measure(lastAvailableSize_);
  return true;
}

bool UIElement::ArrangeFromQueue(std::uint32_t pass, const RectTemplate<float>* desktopRect) {
  if (arrangedInPass_ == pass) {
    return false;
  }
  arrangedInPass_ = pass;
  Arrange(desktopRect != nullptr ? *desktopRect : lastArrangeRect_);
  return true;
}

void UIElement::ArrangeCore(const RectTemplate<float>& rect) {
  lastArrangedSize_ = Size{rect.width, rect.height};
  SetVisualOffset(Point{rect.x, rect.y}, Local, true);
}

void UIElement::OnChildDesiredSizeChanged(UIElement&) {
  if (!IsMeasureInProgress()) {
    InvalidateMeasure();
  }
}

void UIElement::OnChildLayoutPropertyChanged(UIElement&) {
  InvalidateMeasure();
}

void UIElement::UpdateLayout(bool visible) {
  ThreadContext& context = CurrentContext();
  if (context.GetUpdateDepth() != 0 || !visible || !(IsMeasureQueued() || IsArrangeQueued())) {
    return;
  }
  context.EnterUpdate();
  UpdateFrame();
  context.LeaveUpdate();
}

void UIElement::RenderPendingVisuals() {
  RenderQueuedVisuals();
}

// --- hit testing and visible area ---

InputElement* UIElement::InputHitTest(const Point& point) {
  Point local = point;
  for (const Media::Visual* node = this; node != nullptr; node = node->GetVisualParent()) {
    local.x -= node->GetVisualOffset().x;
    local.y -= node->GetVisualOffset().y;
  }
  Media::PointHitTestResult result;
  Media::HitTestVisual(*this, local, result);
  return result.visualHit != nullptr ? result.visualHit->GetOwnerInputElement() : nullptr;
}

RectTemplate<float> UIElement::GetVisibleRect(const Media::Visual* ancestor, bool keepLastClip) const {
  RectTemplate<float> current = kUnboundedRect;
  Point offset;
  for (const Media::Visual* node = this; node != nullptr; node = node->GetVisualParent()) {
    const RectTemplate<float>& clip = node->GetVisualClip();
    if (clip.width != 0.0f && clip.height != 0.0f) {
      const RectTemplate<float> placed{offset.x, offset.y, clip.width, clip.height};
      const RectTemplate<float> visible = IntersectRects(current, placed);
      if (IsEmptyRect(visible)) {
        if (!keepLastClip) {
          return visible;
        }
        current = placed;
      } else {
        current = visible;
      }
    }
    offset.x -= node->GetVisualOffset().x;
    offset.y -= node->GetVisualOffset().y;
    if (node == ancestor) {
      break;
    }
  }
  return current;
}

}  // namespace Tovi
