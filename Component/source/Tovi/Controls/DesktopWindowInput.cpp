// The desktop's raw input: the host's mouse, key, pad, text and hook events
// turned into the toolkit's routed events.
#include <array>

#include "Component/source/Tovi/Controls/DesktopInputEventArgs.h"
#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Input/AnchorElement.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/Mouse.h"
#include "Component/source/Tovi/Input/MouseElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ToolkitShutdown.h"

namespace Tovi::Controls {

namespace {

// The button bits the raw mouse update turns into button events.
constexpr std::array<std::int32_t, 5> kButtonBits{1, 2, 4, 8, 16};

std::uint32_t ModifierOfKey(std::int32_t key) {
  switch (key) {
    case DesktopWindow::kShiftKey:
      return DesktopWindow::kModifierShift;
    case DesktopWindow::kControlKey:
      return DesktopWindow::kModifierControl;
    case DesktopWindow::kAltKey:
      return DesktopWindow::kModifierAlt;
    default:
      return 0;
  }
}

bool IsLineBreakOnly(const Yorb::Misc::Utf8String& text) {
  return text.GetByteLength() == 1 && (text.GetByteAt(0) == '\n' || text.GetByteAt(0) == '\r');
}

}  // namespace

void DesktopWindow::ShowPointer() {
  if (Input::AnchorElement* anchor = GetAnchorElement()) {
    anchor->SetVisibility(Visibility::Collapsed);
  }
  if (Input::MouseElement* mouse = GetMouseElement()) {
    mouse->SetVisibility(Visibility::Visible);
  }
}

void DesktopWindow::RaisePair(RoutedEventArgs& args, RoutedEventId preview, RoutedEventId main) {
  // The same arguments go through both routes, so the preview's handled
  // state (and a route an input-less window stopped) carries over.
  const RoutedEvent* raw = args.routedEvent;
  args.routedEvent = RoutedEvents::Get(preview);
  RaiseFocusRoute(args);
  args.routedEvent = RoutedEvents::Get(main);
  RaiseFocusRoute(args);
  args.routedEvent = raw;
}

void DesktopWindow::RaiseKey(RoutedEventArgs& args) {
  auto* key = dynamic_cast<Input::KeyEventArgs*>(&args);
  if (key == nullptr) {
    return;
  }
  std::uint32_t& modifiers = DesktopState::Get().modifierKeys;
  const std::uint32_t bit = ModifierOfKey(key->key);
  if (key->kind == Input::KeyEventArgs::Kind::kPress) {
    modifiers |= bit;
    RaisePair(args, RoutedEventId::PreviewKeyDown, RoutedEventId::KeyDown);
  } else {
    modifiers &= ~bit;
    RaisePair(args, RoutedEventId::PreviewKeyUp, RoutedEventId::KeyUp);
  }
}

void DesktopWindow::UpdateMouse(RoutedEventArgs& args) {
  // The host's stamped arguments first: one cast answers both questions.
  const auto* stamped = dynamic_cast<const RawMouseEventArgs*>(&args);
  const auto* raw = stamped != nullptr ? stamped : dynamic_cast<const Input::MouseInputEventArgs*>(&args);
  if (raw == nullptr || raw->device == nullptr) {
    return;
  }
  const Input::MouseDevice& device = *raw->device;
  const std::uint32_t time = stamped != nullptr ? stamped->time : 0;

  const Point position = device.GetDesktopPosition();
  Input::Mouse::UpdateMousePosition(position, const_cast<Input::MouseDevice*>(&device));
  const bool moved = position.x != lastMouse_.x || position.y != lastMouse_.y;
  if (moved) {
    lastMouse_ = position;
  }
  std::uint32_t pressed = 0;
  std::uint32_t released = 0;
  std::uint32_t repeating = 0;
  if (const auto* changes = dynamic_cast<const DesktopMouseDevice*>(&device)) {
    pressed = changes->GetPressedButtons(kAllButtons);
    released = changes->GetReleasedButtons(kAllButtons);
    repeating = changes->GetRepeatingButtons(kAllButtons);
  }
  if (moved || pressed != 0 || released != 0 || repeating != 0) {
    ShowPointer();
  }
  if (moved) {
    Input::MouseInputEventArgs move(RoutedEvents::Get(RoutedEventId::PreviewMouseMove), device,
                                    device.GetButtonFlags(kAllButtons), position.x, position.y);
    // Both events go to the element under the pointer, found once.
    InputElement* const under = GetCapturedElement() == nullptr ? InputHitTest(position) : nullptr;
    if (RaiseMouseEvent(move, position, under) != nullptr) {
      move.routedEvent = RoutedEvents::Get(RoutedEventId::MouseMove);
      RaiseMouseEvent(move, position, under);
    }
  }
  const auto raiseButtons = [&](std::uint32_t mask, RoutedEventId preview, RoutedEventId main, bool state) {
    // Most raw events only move the pointer.
    if (mask == 0) {
      return;
    }
    for (const std::int32_t button : kButtonBits) {
      if ((mask & static_cast<std::uint32_t>(button)) == 0) {
        continue;
      }
      MouseButtonInputEventArgs buttonArgs(RoutedEvents::Get(preview), device, time, button, state);
      InputElement* target = RaiseMouseEvent(buttonArgs, position, nullptr);
      // A release goes on only to the element its preview reached.
      if (main == RoutedEventId::MouseUp && target == nullptr) {
        continue;
      }
      buttonArgs.routedEvent = RoutedEvents::Get(main);
      RaiseMouseEvent(buttonArgs, position, main == RoutedEventId::MouseUp ? target : nullptr);
    }
  };
  raiseButtons(pressed, RoutedEventId::PreviewMouseDown, RoutedEventId::MouseDown, true);
  raiseButtons(repeating, RoutedEventId::PreviewMouseRepeat, RoutedEventId::MouseRepeat, true);
  raiseButtons(released, RoutedEventId::PreviewMouseUp, RoutedEventId::MouseUp, false);
}

void DesktopWindow::InvokeEvent(RoutedEventArgs& args) {
  if (args.routedEvent == nullptr) {
    return;
  }
  switch (static_cast<RoutedEventId>(args.routedEvent->GetId())) {
    case RoutedEventId::PreviewMouseWheel:
      // The wheel only brings the pointer back; the desktop's handlers keep
      // out of it.
      ShowPointer();
      return;
    case RoutedEventId::RawMouseInput:
      UpdateMouse(args);
      return;
    case RoutedEventId::RawKeyInput:
      RaiseKey(args);
      return;
    case RoutedEventId::RawPadInput:
      RaisePair(args, RoutedEventId::PreviewPadChange, RoutedEventId::PadChange);
      return;
    case RoutedEventId::TextComposition: {
      const auto* text = dynamic_cast<const Input::TextInputEventArgs*>(&args);
      if (text == nullptr || IsLineBreakOnly(text->text)) {
        return;
      }
      RaisePair(args, RoutedEventId::PreviewTextInput, RoutedEventId::TextInput);
      return;
    }
    case RoutedEventId::CandidateInput:
      if (!IsShuttingDown()) {
        if (DesktopHostHook* hook = GetHostHook()) {
          hook->OnRawEvent(args, viewport_);
        }
      }
      return;
    default:
      Window::InvokeEvent(args);
      return;
  }
}

}  // namespace Tovi::Controls
