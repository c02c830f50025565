#include "Component/source/Tovi/Input/AnchorElement.h"

#include <algorithm>
#include <memory>
#include <new>

#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/Input/Cursor.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ThreadContextSlot.h"

namespace Tovi::Input {

namespace {

// The thread's anchor state. The element itself is owned by the desktop (or
// whoever holds it); the slot only points at it.
class AnchorState final : public ThreadContextSlot {
 public:
  // A worker never has an anchor of its own: nothing to take over.
  void MergeFrom(ThreadContextSlot&) override {}

  AnchorElement* element = nullptr;
  InputElement* focusTarget = nullptr;
  bool positionValid = false;
  bool textEntryActive = false;
};

AnchorState* FindState() {
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return nullptr;
  }
  return static_cast<AnchorState*>(context->GetSlot(ThreadContextSlotId::kAnchorElement));
}

AnchorState& InstallState() {
  ThreadContext& context = InstallThreadContext();
  if (auto* state = static_cast<AnchorState*>(context.GetSlot(ThreadContextSlotId::kAnchorElement))) {
    return *state;
  }
  auto owned = std::make_unique<AnchorState>();
  AnchorState& state = *owned;
  context.SetSlot(ThreadContextSlotId::kAnchorElement, std::move(owned));
  return state;
}

// Raises one of the anchor events at the target, the target's event source
// as sender.
void RaiseAnchorEvent(InputElement& target, RoutedEventId id) {
  const RoutedEvent* event = RoutedEvents::Get(static_cast<std::uint8_t>(id));
  if (event == nullptr) {
    return;
  }
  RoutedEventArgs args(event);
  args.source = target.GetEventSource();
  InputElement::RaiseEvent(args, &target);
}

void InstallFrameAndFocusHooks(ThreadContext& context) {
  FramePassHooks& frame = context.GetFramePassHooks();
  frame.updateAnchorPosition = [] { AnchorElement::UpdatePosition(); };
  frame.invalidateAnchorPosition = [] { AnchorElement::InvalidatePosition(); };
  FocusAnchorHooks focus;
  focus.isAnchorShown = [] { return AnchorElement::IsAnchorShown(); };
  focus.showAnchor = [] { AnchorElement::SetAnchorShown(true); };
  // Focus set without moving the target still counts as anchored, so a key
  // never "moves" the focus onto the element that already has it.
  focus.anchoredElement = [] {
    InputElement* target = AnchorElement::GetFocusTarget();
    return target != nullptr ? target : InputElement::GetFocusedElement();
  };
  focus.focusMoved = [](InputElement* previous, InputElement* next) {
    AnchorElement::ChangeFocusTarget(previous, next);
  };
  InstallFocusAnchorHooks(context, std::move(focus));
}

void RemoveFrameAndFocusHooks(ThreadContext& context) {
  FramePassHooks& frame = context.GetFramePassHooks();
  frame.updateAnchorPosition = nullptr;
  frame.invalidateAnchorPosition = nullptr;
  InstallFocusAnchorHooks(context, FocusAnchorHooks{});
}

}  // namespace

AnchorElement::AnchorElement() {
  BuildTypePath<AnchorElement>("Anchor");
  SetHorizontalAlignment(HorizontalAlignment::Left, Local, true);
  SetVerticalAlignment(VerticalAlignment::Top, Local, true);
  SetDrawOrder(kDrawOrder, Local, true);
}

AnchorElement::~AnchorElement() {
  // Each anchor unregisters itself while it is deleted; take the list first
  // so that does not change what is being walked.
  std::vector<Anchor*> registered;
  registered.swap(anchors_);
  current_ = nullptr;
  AnchorState* state = FindState();
  if (state != nullptr && state->element == this) {
    state->element = nullptr;
    if (ThreadContext* context = ThreadContext::Get()) {
      RemoveFrameAndFocusHooks(*context);
    }
  }
  for (Anchor* anchor : registered) {
    delete anchor;
  }
}

AnchorElement* AnchorElement::Create(const Yorb::Misc::Utf8String& styleFile) {
  AnchorState& state = InstallState();
  if (state.element == nullptr) {
    state.element = new (std::nothrow) AnchorElement();
    if (state.element == nullptr) {
      return nullptr;
    }
    InstallFrameAndFocusHooks(InstallThreadContext());
  }
  state.element->SetToviStyleFile(styleFile, Local, true);
  return state.element;
}

AnchorElement* AnchorElement::Get() {
  const AnchorState* state = FindState();
  return state != nullptr ? state->element : nullptr;
}

void AnchorElement::SetStyleFile(const Yorb::Misc::Utf8String& styleFile) {
  if (AnchorElement* element = Get()) {
    element->SetToviStyleFile(styleFile, Local, true);
  }
}

void AnchorElement::SetAnchor(UIElement* appearance) {
  if (AnchorElement* element = Get()) {
    element->ShowAppearance(appearance);
  }
}

void AnchorElement::ShowAppearance(UIElement* appearance) {
  if (appearance == current_) {
    return;
  }
  if (current_ != nullptr) {
    current_->SetVisibility(Visibility::Collapsed, Local, true);
  }
  current_ = appearance;
  if (appearance == nullptr) {
    return;
  }
  auto* framework = dynamic_cast<FrameworkElement*>(appearance);
  if (framework != nullptr && framework->GetLogicalParent() == nullptr) {
    AddVisualChild(*framework);
    AddLogicalChild(*framework);
  }
  if (auto* anchor = dynamic_cast<Anchor*>(appearance);
      anchor != nullptr && std::find(anchors_.begin(), anchors_.end(), anchor) == anchors_.end()) {
    anchors_.push_back(anchor);
  }
  appearance->SetVisibility(Visibility::Visible, Local, true);
}

void AnchorElement::RegisterAnchor(Anchor& anchor) {
  if (AnchorElement* element = Get()) {
    element->Register(anchor);
  }
}

void AnchorElement::UnregisterAnchor(Anchor& anchor) {
  if (AnchorElement* element = Get()) {
    element->Unregister(anchor);
  }
}

void AnchorElement::Register(Anchor& anchor) {
  if (std::find(anchors_.begin(), anchors_.end(), &anchor) != anchors_.end()) {
    return;
  }
  anchors_.push_back(&anchor);
  anchor.SetVisibility(Visibility::Collapsed, Local, true);
}

void AnchorElement::Unregister(Anchor& anchor) {
  if (current_ == &anchor) {
    ShowAppearance(nullptr);
  }
  anchors_.erase(std::remove(anchors_.begin(), anchors_.end(), &anchor), anchors_.end());
}

void AnchorElement::SetAnchorShown(bool shown) {
  if (AnchorElement* element = Get()) {
    element->SetVisibility(shown ? Visibility::Visible : Visibility::Collapsed, Local, true);
  }
}

bool AnchorElement::IsAnchorShown() {
  const AnchorElement* element = Get();
  return element != nullptr && element->GetVisibility() == Visibility::Visible;
}

void AnchorElement::SetOffset(const Point& offset) {
  offset_ = offset;
  InvalidateArrange();
}

void AnchorElement::SetFocusTarget(InputElement* element) {
  ChangeFocusTarget(GetFocusTarget(), element);
}

void AnchorElement::ChangeFocusTarget(InputElement* previous, InputElement* next) {
  AnchorState& state = InstallState();
  const bool shown = IsAnchorShown();
  if (shown && previous != nullptr) {
    RaiseAnchorEvent(*previous, RoutedEventId::LostAnchor);
  }
  state.focusTarget = next;
  state.positionValid = false;
  if (shown && next != nullptr) {
    RaiseAnchorEvent(*next, RoutedEventId::GotAnchor);
  }
}

InputElement* AnchorElement::GetFocusTarget() {
  const AnchorState* state = FindState();
  if (state == nullptr || state->focusTarget == nullptr) {
    return nullptr;
  }
  // Element removal moves keyboard focus away; a target that no longer has
  // it may be gone.
  return state->focusTarget == InputElement::GetFocusedElement() ? state->focusTarget : nullptr;
}

void AnchorElement::InvalidatePosition() {
  if (AnchorState* state = FindState()) {
    state->positionValid = false;
  }
}

bool AnchorElement::IsPositionValid() {
  const AnchorState* state = FindState();
  return state != nullptr && state->positionValid;
}

void AnchorElement::UpdatePosition() {
  AnchorState* state = FindState();
  if (state == nullptr || state->positionValid) {
    return;
  }
  InputElement* target = GetFocusTarget();
  if (target != nullptr && state->element != nullptr) {
    if (const auto* framework = dynamic_cast<const FrameworkElement*>(target)) {
      state->element->SetOffset(framework->GetAnchorPosition());
    }
  }
  state->positionValid = true;
}

void AnchorElement::ArrangeCore(const RectTemplate<float>& finalRect) {
  RectTemplate<float> moved = finalRect;
  moved.x += offset_.x;
  moved.y += offset_.y;
  FrameworkElement::ArrangeCore(moved);
}

void AnchorElement::UpdateLayout(bool visible) {
  isAnchorVisible_ = visible;
  FrameworkElement::UpdateLayout(visible);
  InputElement* target = GetFocusTarget();
  if (target == nullptr) {
    return;
  }
  RaiseAnchorEvent(*target, RoutedEventId::AnchorVisibleChanged);
  if (visible) {
    // Re-showing the appearance restarts whatever its style animates.
    if (current_ != nullptr) {
      current_->SetVisibility(Visibility::Collapsed, Local, true);
      current_->SetVisibility(Visibility::Visible, Local, true);
    }
    RaiseAnchorEvent(*target, RoutedEventId::GotAnchor);
  } else {
    RaiseAnchorEvent(*target, RoutedEventId::LostAnchor);
  }
}

InputElement* Keyboard::Focus(InputElement& element) {
  // The old target is taken while it still has the focus (and so is known
  // to be alive): it loses the anchor once the focus has moved on.
  InputElement* previous = AnchorElement::GetFocusTarget();
  element.Focus();
  // With an anchor element the focus move itself has moved the target;
  // without one the front keeps the target for when an anchor appears.
  InputElement* focused = InputElement::GetFocusedElement();
  if (AnchorElement::GetFocusTarget() != focused) {
    AnchorElement::ChangeFocusTarget(previous, focused);
  }
  return AnchorElement::GetFocusTarget();
}

void Keyboard::SetTextEntryActive(bool active) {
  InstallState().textEntryActive = active;
}

bool Keyboard::IsTextEntryActive() {
  const AnchorState* state = FindState();
  return state != nullptr && state->textEntryActive;
}

}  // namespace Tovi::Input
