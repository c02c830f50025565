#include "Component/source/Tovi/Input/Mouse.h"

#include <memory>
#include <new>

#include "Component/source/Tovi/Input/MouseElement.h"
#include "Component/source/Tovi/Input/MouseState.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Input {

MouseState* MouseState::Get(bool create) {
  ThreadContext* context = create ? &InstallThreadContext() : ThreadContext::Get();
  if (context == nullptr) {
    return nullptr;
  }
  auto* state = static_cast<MouseState*>(context->GetSlot(ThreadContextSlotId::kMouse));
  if (state == nullptr && create) {
    auto made = std::make_unique<MouseState>();
    state = made.get();
    context->SetSlot(ThreadContextSlotId::kMouse, std::move(made));
  }
  return state;
}

void MouseState::MergeFrom(ThreadContextSlot& other) {
  auto& worker = static_cast<MouseState&>(other);
  if (element == nullptr) {
    element = worker.element;
  }
  if (device == nullptr) {
    device = worker.device;
  }
  worker.element = nullptr;
  worker.device = nullptr;
}

MouseElement* Mouse::CreateMouseElement(const Yorb::Misc::Utf8String& styleFile) {
  MouseState* state = MouseState::Get(true);
  if (state->element != nullptr) {
    return state->element;
  }
  auto* element = new (std::nothrow) MouseElement();
  if (element == nullptr) {
    return nullptr;
  }
  state->element = element;
  element->SetToviStyleFile(styleFile, Local, true);
  return element;
}

MouseElement* Mouse::GetMouseElement() {
  const MouseState* state = MouseState::Get(false);
  return state != nullptr ? state->element : nullptr;
}

MouseDevice* Mouse::GetMouseDevice() {
  const MouseState* state = MouseState::Get(false);
  return state != nullptr ? state->device : nullptr;
}

void Mouse::UpdateMousePosition(const Point& position, MouseDevice* device) {
  MouseState* state = MouseState::Get(true);
  if (state->element != nullptr) {
    state->element->SetPosition(position);
  }
  state->device = device;
}

void Mouse::SetMouseCursorVisible(bool visible) {
  if (MouseElement* element = GetMouseElement()) {
    element->SetVisibility(visible ? Visibility::Visible : Visibility::Collapsed, Local, true);
  }
}

void Mouse::SetMouseStyleFile(const Yorb::Misc::Utf8String& styleFile) {
  if (MouseElement* element = GetMouseElement()) {
    element->SetToviStyleFile(styleFile, Local, true);
  }
}

bool Mouse::SetCursor(UIElement* cursorElement) {
  MouseElement* element = GetMouseElement();
  return element != nullptr && element->SetCursor(cursorElement);
}

void Mouse::RegisterCursor(Cursor* cursor) {
  if (MouseElement* element = GetMouseElement()) {
    element->RegisterCursor(cursor);
  }
}

void Mouse::UnregisterCursor(Cursor* cursor) {
  if (MouseElement* element = GetMouseElement()) {
    element->UnregisterCursor(cursor);
  }
}

}  // namespace Tovi::Input
