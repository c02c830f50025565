#include "Component/source/Tovi/Controls/Popup.h"

#include <algorithm>

#include "Component/source/Tovi/Controls/ChildLayout.h"
#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kPopupChild{"Popup.Child", Popup::kChildId, 0};
const DependencyProperty kPopupHorizontalOffset{"Popup.HorizontalOffset", Popup::kHorizontalOffsetId, 0};
const DependencyProperty kPopupVerticalOffset{"Popup.VerticalOffset", Popup::kVerticalOffsetId, 0};
const DependencyProperty kPopupStaysOpen{"Popup.StaysOpen", Popup::kStaysOpenId, 0};
const DependencyProperty kPopupPlacementTarget{"Popup.PlacementTarget", Popup::kPlacementTargetId, 0};
const DependencyProperty kPopupPlacement{"Popup.Placement", Popup::kPlacementId, 0};
const DependencyProperty kPopupIsOpen{"Popup.IsOpen", Popup::kIsOpenId, MetaAffectsArrange};
const DependencyProperty kPopupCustomPopupPlacementCallback{"Popup.CustomPopupPlacementCallback",
                                                            Popup::kCustomPopupPlacementCallbackId, 0};
const DependencyProperty* const kPopupRecords[] = {
    &kPopupChild,           &kPopupHorizontalOffset,
    &kPopupVerticalOffset,  &kPopupStaysOpen,
    &kPopupPlacementTarget, &kPopupPlacement,
    &kPopupIsOpen,          &kPopupCustomPopupPlacementCallback};

const DependencyPropertyInfo<Popup>& PopupTable(DependencyPropertyInfo<Popup>::Getter getter,
                                                DependencyPropertyInfo<Popup>::Setter setter) {
  static const DependencyPropertyInfo<Popup> table(kPopupRecords, getter, setter);
  return table;
}

// A maximum of the unbounded length stays unbounded; any other is scaled.
float ScaledMaximum(float maximum, float scale) {
  return maximum == kInfiniteLength ? kInfiniteLength : maximum * scale;
}

Window* Desktop() {
  return DesktopState::Get().desktop;
}

}  // namespace

Popup::Popup()
    : child_(*this, kPopupChild),
      horizontalOffset_(*this, kPopupHorizontalOffset, 0.0f),
      verticalOffset_(*this, kPopupVerticalOffset, 0.0f),
      staysOpen_(*this, kPopupStaysOpen, true),
      placementTarget_(*this, kPopupPlacementTarget),
      placement_(*this, kPopupPlacement, static_cast<std::uint8_t>(PlacementMode::Bottom)),
      isOpen_(*this, kPopupIsOpen, false),
      callback_(*this, kPopupCustomPopupPlacementCallback) {
  BuildTypePath<Popup>("Popup");
  AddPropertyData(this, PopupTable(&Popup::GetOwnValue, &Popup::SetOwnValue));
  SetVisibility(GetIsOpen() ? Visibility::Visible : Visibility::Hidden, Local);
  SetFocusableValue(true, Local);
}

Popup::~Popup() {
  if (Window* desktop = Desktop()) {
    desktop->LeavePopupOrder(*this);
  }
  ReleaseShownChild();
}

bool Popup::SetChild(FrameworkElement* child, bool owned, ValueSource source) {
  pendingOwned_ = child != nullptr && owned;
  if (child == child_.Get()) {
    shownOwned_ = pendingOwned_;
    return true;
  }
  return child_.Set(child, source);
}

void Popup::ReleaseShownChild() {
  FrameworkElement* old = shown_;
  const bool owned = shownOwned_;
  shown_ = nullptr;
  shownOwned_ = false;
  // A child some other element took away (or that was destroyed) is no
  // logical child any more and is left alone.
  if (old == nullptr || !DetachChild(old)) {
    return;
  }
  if (owned) {
    delete old;
  }
}

void Popup::ShowChild() {
  FrameworkElement* child = child_.Get();
  if (child == shown_) {
    return;
  }
  ReleaseShownChild();
  shown_ = child;
  shownOwned_ = child != nullptr && pendingOwned_;
  pendingOwned_ = false;
  if (child != nullptr) {
    AddVisualChild(*child);
    if (shownOwned_) {
      child->SetDeleteOnRelease(true);
    }
    AddLogicalChild(*child);
  }
  InvalidateMeasure();
}

bool Popup::AddChild(UIElement* element) {
  auto* child = dynamic_cast<FrameworkElement*>(element);
  // A refused write (a stronger value holds the child) takes nothing.
  return child != nullptr && SetChild(child, true);
}

void Popup::AddChildUnowned(UIElement* element) {
  if (auto* child = dynamic_cast<FrameworkElement*>(element)) {
    SetChild(child, false);
  }
}

void Popup::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  FrameworkElement::OnPropertyChanged(args);
  if (args.property == &kPopupChild) {
    ShowChild();
  } else if (args.property == &kPopupIsOpen) {
    SetVisibility(GetIsOpen() ? Visibility::Visible : Visibility::Hidden, Local);
  }
}

void Popup::OnParentChanged(FrameworkElement* oldParent) {
  FrameworkElement::OnParentChanged(oldParent);
  Window* desktop = Desktop();
  if (GetLogicalParent() == nullptr || desktop == nullptr || GetLogicalParent() == desktop ||
      GetVisualParent() == desktop) {
    return;
  }
  // Always the unowned add: the element that declared the popup keeps it
  // (and deletes it when it owns it); the desktop deleting it as well would
  // delete it twice.
  desktop->AddChildUnowned(this);
}

void Popup::OnIsKeyboardFocusWithinChanged(bool within) {
  FrameworkElement::OnIsKeyboardFocusWithinChanged(within);
  if (!GetStaysOpen() && !within) {
    SetIsOpen(false);
  }
}

void Popup::UpdateLayout(bool visible) {
  FrameworkElement::UpdateLayout(visible);
  if (!visible) {
    return;
  }
  FrameworkElement* window = GetContainingWindow();
  if (window == nullptr) {
    return;
  }
  // Through -1 first, so that the drawing context hears the order even
  // when it equals the one the popup holds.
  SetDrawOrder(-1.0f);
  const float order = window->GetDrawOrder();
  SetDrawOrder(order);
  if (Window* desktop = Desktop()) {
    desktop->EnterPopupOrder(*this, order);
  }
}

void Popup::OnChildDesiredSizeChanged(UIElement& child) {
  InvalidateArrange();
  FrameworkElement::OnChildDesiredSizeChanged(child);
}

Size Popup::MeasureOverride(const Size& constraint) {
  FrameworkElement* child = shown_;
  if (child == nullptr) {
    return FrameworkElement::MeasureOverride(constraint);
  }
  const float scale = GetLayoutScale();
  child->Measure(Size{ScaledMaximum(GetMaxWidth(), scale), ScaledMaximum(GetMaxHeight(), scale)});
  return child->GetDesiredSize();
}

Size Popup::ArrangeOverride(const Size& size) {
  FrameworkElement* child = shown_;
  if (child == nullptr) {
    return FrameworkElement::ArrangeOverride(size);
  }
  const Size& desired = child->GetDesiredSize();
  // The minimum wins over a smaller maximum; the offered height is not used.
  const float width = std::max(std::min(std::max(desired.width, size.width), GetMaxWidth()), GetMinWidth());
  const float height = std::max(std::min(desired.height, GetMaxHeight()), GetMinHeight());
  child->Arrange(RectTemplate<float>{0.0f, 0.0f, width, height});
  arrangedSize_ = Size{width, height};
  return arrangedSize_;
}

void Popup::ArrangeCore(const RectTemplate<float>& finalRect) {
  const float scale = GetLayoutScale();
  float x = 0.0f;
  float y = 0.0f;
  if (FrameworkElement* target = GetPlacementTarget()) {
    float targetX = 0.0f;
    float targetY = 0.0f;
    for (const Media::Visual* at = target; at != nullptr; at = at->GetVisualParent()) {
      targetX += at->GetVisualOffset().x;
      targetY += at->GetVisualOffset().y;
    }
    x = targetX + GetHorizontalOffset() * scale;
    y = targetY + GetVerticalOffset() * scale;
    if (GetPlacement() == PlacementMode::Top) {
      y -= GetActualHeight();
    } else {
      y += target->GetActualHeight();
    }
  }
  FrameworkElement::ArrangeCore(RectTemplate<float>{x, y, finalRect.width, finalRect.height});
}

bool Popup::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kChildId:
      if (const FrameworkElement* child = GetChild()) {
        out = child->GetCategoryName();
      } else {
        out.Clear();
      }
      return true;
    case kHorizontalOffsetId:
      horizontalOffset_.GetText(out);
      return true;
    case kVerticalOffsetId:
      verticalOffset_.GetText(out);
      return true;
    case kStaysOpenId:
      staysOpen_.GetText(out);
      return true;
    case kPlacementTargetId:
      placementTarget_.GetText(out);
      return true;
    case kPlacementId:
      placement_.GetText(out);
      return true;
    case kIsOpenId:
      isOpen_.GetText(out);
      return true;
    default:
      // The placement callback has no text form.
      return false;
  }
}

bool Popup::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kHorizontalOffsetId:
      return horizontalOffset_.SetFromText(text, source);
    case kVerticalOffsetId:
      return verticalOffset_.SetFromText(text, source);
    case kStaysOpenId:
      return staysOpen_.SetFromText(text, source);
    case kPlacementTargetId:
      return placementTarget_.SetFromText(text, source);
    case kPlacementId:
      return placement_.SetFromText(text, source);
    case kIsOpenId:
      return isOpen_.SetFromText(text, source);
    default:
      // "Child" is not set from text; the callback has no text form.
      return false;
  }
}

}  // namespace Tovi::Controls
