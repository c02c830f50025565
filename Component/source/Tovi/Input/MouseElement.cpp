#include "Component/source/Tovi/Input/MouseElement.h"

#include <algorithm>

#include "Component/source/Tovi/Input/Cursor.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/MouseState.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/InputState.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Input {

namespace {

// Raises the move pair at `position` from the desktop root, as a real move
// of the device would: the preview finds the element under the pointer (with
// the leave and enter events), the move event follows at that element.
void RaiseMoveAt(const MouseDevice& device, const Point& position) {
  constexpr std::uint32_t kNoButtons = 0;
  MouseInputEventArgs preview(RoutedEvents::Get(RoutedEventId::PreviewMouseMove), device, kNoButtons,
                              position.x, position.y);
  InputElement* target = InputElement::RaiseMouseEvent(preview, position, nullptr);
  if (target == nullptr) {
    return;
  }
  MouseInputEventArgs move(RoutedEvents::Get(RoutedEventId::MouseMove), device, kNoButtons, position.x,
                           position.y);
  InputElement::RaiseMouseEvent(move, position, target);
}

}  // namespace

MouseElement::MouseElement() {
  BuildTypePath<MouseElement>("Mouse");
  SetHorizontalAlignment(HorizontalAlignment::Left, Local, true);
  SetVerticalAlignment(VerticalAlignment::Top, Local, true);
  SetDrawOrder(kDrawOrder, Local, true);
  InputState::Get().liveRoutes.push_back(&watched_);
}

MouseElement::~MouseElement() {
  // The registered cursors are ours. Leave the thread's state first so that
  // their own unregistering finds no element and the list stays as taken.
  if (MouseState* state = MouseState::Get(false); state != nullptr && state->element == this) {
    state->element = nullptr;
  }
  SetCursorElement(nullptr);
  if (InputState* input = InputState::Find()) {
    std::erase(input->liveRoutes, &watched_);
  }
  const std::vector<Cursor*> cursors = std::move(cursors_);
  cursors_.clear();
  for (Cursor* cursor : cursors) {
    delete cursor;
  }
}

void MouseElement::SetPosition(const Point& position) {
  position_ = position;
  InvalidateArrange();
}

void MouseElement::SetCursorElement(UIElement* element) {
  cursorElement_ = element;
  watched_.front() = element;
}

bool MouseElement::SetCursor(UIElement* element) {
  UIElement* const current = GetCursorElement();
  if (element == current) {
    return true;
  }
  if (current != nullptr) {
    current->SetVisibility(Visibility::Collapsed, Local, true);
  }
  SetCursorElement(element);
  if (element == nullptr) {
    return true;
  }
  if (element->GetLogicalParent() == nullptr) {
    if (auto* framework = dynamic_cast<FrameworkElement*>(element)) {
      AddVisualChild(*framework);
      AddLogicalChild(*framework);
    }
  }
  // Only cursors tell us when they go, so only they are kept (and owned).
  if (auto* cursor = dynamic_cast<Cursor*>(element)) {
    RegisterCursor(cursor);
  }
  element->SetVisibility(Visibility::Visible, Local, true);
  return true;
}

void MouseElement::RegisterCursor(Cursor* cursor) {
  if (cursor != nullptr && std::find(cursors_.begin(), cursors_.end(), cursor) == cursors_.end()) {
    cursors_.push_back(cursor);
  }
}

void MouseElement::UnregisterCursor(Cursor* cursor) {
  if (cursor == nullptr) {
    return;
  }
  if (cursor == GetCursorElement()) {
    SetCursor(nullptr);
  }
  std::erase(cursors_, cursor);
}

void MouseElement::ArrangeCore(const RectTemplate<float>& finalRect) {
  const RectTemplate<float> moved{finalRect.x + position_.x, finalRect.y + position_.y, finalRect.width,
                                  finalRect.height};
  FrameworkElement::ArrangeCore(moved);
}

void MouseElement::UpdateLayout(bool visible) {
  FrameworkElement::UpdateLayout(visible);
  const MouseState* state = MouseState::Get(false);
  if (state == nullptr || state->device == nullptr) {
    return;
  }
  const MouseDevice& device = *state->device;
  if (visible) {
    if (UIElement* cursor = GetCursorElement()) {
      // Collapsed and back, so the cursor's own visibility handling runs.
      cursor->SetVisibility(Visibility::Collapsed, Local, true);
      cursor->SetVisibility(Visibility::Visible, Local, true);
    }
    RaiseMoveAt(device, position_);
  } else {
    RaiseMoveAt(device, kHiddenPosition);
  }
}

}  // namespace Tovi::Input
