#include "Component/source/Tovi/UIElement.h"

#include <algorithm>

#include "Component/source/Tovi/AttachedProperty.h"
#include "Component/source/Tovi/AttachedPropertyTable.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

namespace {

bool IsQueued(std::vector<DependencyObject*>& (ThreadContext::*queue)(), const DependencyObject* object) {
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return false;
  }
  const std::vector<DependencyObject*>& entries = (context->*queue)();
  return std::find(entries.begin(), entries.end(), object) != entries.end();
}

constexpr std::string_view kCommandPrefix = "ApplicationCommands.";

// The element's holder of an attached record, as its kind; null when the
// thread has no such register.
template <class Holder>
const Holder* HolderOf(const DependencyObject& element, const DependencyProperty& record) {
  ThreadContext* context = ThreadContext::Get();
  return context != nullptr ? dynamic_cast<const Holder*>(context->GetAttachedHolder(element, record.name))
                            : nullptr;
}

}  // namespace

void UIElement::InvalidateMeasure() {
  ThreadContext::Enqueue(InstallThreadContext().GetMeasureQueue(), *this);
}

void UIElement::InvalidateArrange() {
  ThreadContext::Enqueue(InstallThreadContext().GetArrangeQueue(), *this);
}

namespace {

bool RemoveQueued(std::vector<DependencyObject*>& queue, const DependencyObject* object) {
  const auto found = std::find(queue.begin(), queue.end(), object);
  if (found == queue.end()) {
    return false;
  }
  queue.erase(found);
  return true;
}

// Sizes are whole numbers: the float goes through a 32-bit integer.
float Truncated(float value) {
  return static_cast<float>(static_cast<std::int32_t>(value));
}

}  // namespace

void UIElement::Measure(const Size& available) {
  layoutFlags_ |= kMeasureInProgress;
  lastAvailableSize_ = available;
  const bool queued = RemoveQueued(InstallThreadContext().GetMeasureQueue(), this);
  if (queued || !(desiredSize_ == available)) {
    Size measured = visibility_ == Visibility::Collapsed ? Size{} : MeasureCore(available);
    measured = Size{Truncated(measured.width), Truncated(measured.height)};
    if (!(measured == desiredSize_)) {
      desiredSize_ = measured;
      if (UIElement* parent = GetLogicalParent()) {
        parent->OnChildDesiredSizeChanged(*this);
      }
      InvalidateArrange();
    }
  }
  layoutFlags_ &= static_cast<std::uint8_t>(~kMeasureInProgress);
}

void UIElement::Arrange(const RectTemplate<float>& finalRect) {
  layoutFlags_ |= kArrangeInProgress;
  const bool collapsed = visibility_ == Visibility::Collapsed;
  const RectTemplate<float> rect = collapsed ? RectTemplate<float>{} : finalRect;
  const bool queued = RemoveQueued(InstallThreadContext().GetArrangeQueue(), this);
  const bool sameSize = rect.width == lastArrangeRect_.width && rect.height == lastArrangeRect_.height;
  if (!queued && sameSize) {
    if (rect.x != lastArrangeRect_.x || rect.y != lastArrangeRect_.y) {
      const Point& offset = GetVisualOffset();
      SetVisualOffset(Point{offset.x + rect.x - lastArrangeRect_.x, offset.y + rect.y - lastArrangeRect_.y});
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

void UIElement::ArrangeCore(const RectTemplate<float>& rect) {
  lastArrangedSize_ = Size{rect.width, rect.height};
  SetVisualOffset(Point{rect.x, rect.y});
}

void UIElement::OnChildDesiredSizeChanged(UIElement&) {
  if (!IsMeasureInProgress()) {
    InvalidateMeasure();
  }
}

void UIElement::UpdateLayout(bool) {}

bool UIElement::SetVisibility(Visibility value) {
  if (value == visibility_) {
    return true;
  }
  visibility_ = value;
  SetVisualVisibility(value == Visibility::Visible);
  InvalidateMeasure();
  return true;
}

bool UIElement::IsMeasureQueued() const {
  return IsQueued(&ThreadContext::GetMeasureQueue, this);
}

bool UIElement::IsArrangeQueued() const {
  return IsQueued(&ThreadContext::GetArrangeQueue, this);
}

void UIElement::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  if (args.property != nullptr && !IsAttachedHolder()) {
    OnAttachedValueChanged(args);
  }
  if (args.propagate) {
    if ((args.flags & MetaAttachedPosition) != 0) {
      if (auto* parent = dynamic_cast<UIElement*>(GetParent())) {
        parent->InvalidateArrange();
      }
    }
    if ((args.flags & MetaAffectsMeasure) != 0) {
      InvalidateMeasure();
    }
    if ((args.flags & MetaAffectsArrange) != 0) {
      InvalidateArrange();
    }
    if ((args.flags & MetaAffectsRender) != 0) {
      InvalidateVisual();
    }
  }
  DependencyObject::OnPropertyChanged(args);
}

void UIElement::OnAttachedValueChanged(const DependencyPropertyChangedEventArgs& args) {
  const DependencyProperty& record = *args.property;
  float* transformPart = nullptr;
  if (&record == &GetAttachedPropertyRecord(AttachedPropertyId::RenderTransformScaleX)) {
    transformPart = &renderTransform_.scaleX;
  } else if (&record == &GetAttachedPropertyRecord(AttachedPropertyId::RenderTransformScaleY)) {
    transformPart = &renderTransform_.scaleY;
  } else if (&record == &GetAttachedPropertyRecord(AttachedPropertyId::RenderTransformAngleZ)) {
    transformPart = &renderTransform_.angleZ;
  }
  if (transformPart != nullptr) {
    if (const auto* holder = HolderOf<AttachedPropertyFloat>(*this, record)) {
      *transformPart = holder->GetValue();
      InvalidateVisual();
    }
    return;
  }
  if (&record == &GetAttachedPropertyRecord(AttachedPropertyId::UIElementExecute)) {
    const auto* holder = HolderOf<AttachedPropertyString>(*this, record);
    // An empty value names no command.
    if (holder == nullptr || holder->GetValue().GetByteLength() == 0) {
      return;
    }
    Yorb::Misc::Utf8String name(kCommandPrefix.data(), static_cast<int>(kCommandPrefix.size()));
    name.Append(holder->GetValue());
    ExecuteCommandByName(name);
  }
}

const DependencyPropertyInfoBase& UIElement::BuildTable(StartupList& list, PropertyRegistry& registry) {
  return BuildClassTable<UIElement>(list, registry, ClassTable::kUIElement, GetUIElementRecords(),
                                    &UIElement::GetOwnValue, &UIElement::SetOwnValue);
}

bool UIElement::GetOwnValue(std::int32_t, Yorb::Misc::Utf8String&) const {
  return false;
}

bool UIElement::SetOwnValue(std::int32_t, const Yorb::Misc::Utf8String&, ValueSource) {
  return false;
}

}  // namespace Tovi
