#pragma once

namespace Tovi {

class Delegate;
class RoutedEvent;
struct RoutedEventArgs;

// What code outside the input tree may ask of any element that takes part in
// input: its focus and mouse state, its handlers, running its part of a route,
// and taking the focus or the mouse. `InputElement` is the one implementation.
class IInputElement {
 public:
  IInputElement() = default;
  IInputElement(const IInputElement&) = delete;
  IInputElement& operator=(const IInputElement&) = delete;
  virtual ~IInputElement() = default;

  virtual bool IsFocusable() const = 0;
  // Answers whether the value changed.
  virtual bool SetFocusable(bool value) = 0;
  virtual bool IsInputEnabled() const = 0;
  virtual bool IsFocused() const = 0;
  virtual bool IsKeyboardFocusWithin() const = 0;
  virtual bool IsMouseCaptured() const = 0;
  virtual bool IsMouseDirectlyOver() const = 0;
  virtual bool IsMouseOver() const = 0;

  // Gives the handler the event and adds it; the element does not own it.
  virtual void AddHandler(const RoutedEvent& event, Delegate& handler) = 0;
  // The same, with the element's collection owning the handler.
  virtual void AddOwnedHandler(const RoutedEvent& event, Delegate* handler) = 0;
  // Null is ignored.
  virtual void RemoveHandler(Delegate* handler) = 0;

  // This element's part of a route.
  virtual void InvokeEvent(RoutedEventArgs& args) = 0;

  // Answers whether the element took the focus.
  virtual bool Focus() = 0;
  virtual bool CaptureMouse() = 0;
  virtual void ReleaseMouseCapture() = 0;
};

}  // namespace Tovi
