#pragma once

#include <cstdint>

#include "Component/source/Tovi/DependencyProperty.h"

namespace Tovi {

class InputElement;
class Object;
class RoutedEvent;

// The arguments that travel with a routed event. A handler sets `handled`
// to stop the dispatch of ordinary handlers (the route goes on, for the
// handlers that take handled events); `stop` ends the route itself.
// `handledBefore` points at the byte that tells whether the event was
// already handled before this dispatch (an input gesture's consume mark, or
// the route's own flag from an earlier element); null reads as not handled.
// `source` is the sender the handlers see, `originalSource` the owner of
// the element where the event started; the route fills whichever is null.
struct RoutedEventArgs : EventArgs {
  RoutedEventArgs() = default;
  explicit RoutedEventArgs(const RoutedEvent* event) : routedEvent(event) {}
  RoutedEventArgs(const RoutedEventArgs&) = default;
  RoutedEventArgs& operator=(const RoutedEventArgs&) = default;
  virtual ~RoutedEventArgs() = default;

  bool IsHandled() const { return handled != 0; }
  bool WasHandledBefore() const { return handledBefore != nullptr && *handledBefore != 0; }

  bool IsStopped() const { return stop; }
  // Makes the arguments fresh for another event of the same raise.
  void ClearHandled() { handled = 0; }

  const RoutedEvent* routedEvent = nullptr;
  std::uint8_t handled = 0;
  const std::uint8_t* handledBefore = nullptr;
  Object* source = nullptr;
  Object* originalSource = nullptr;
  bool stop = false;
};

// The argument kinds of the typed handlers. They carry only what the
// handlers' dispatch needs so far; the input and command work fills them.
struct ExecutedRoutedEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;
};
struct CanExecuteRoutedEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;
};
struct KeyEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;
};
// The arguments of the raw device events the input adapters invoke on the
// element they feed (mouse, text composition, candidate input); keys and
// pads have theirs beside the typed handlers. The input work fills them.
struct MouseEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;
};
struct TextCompositionEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;
};
struct CandidateEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;
};
// The button whose change raised the event decides which button event
// follows the general one on each element.
struct MouseButtonEventArgs : MouseEventArgs {
  static constexpr std::int32_t kLeftButton = 1;
  static constexpr std::int32_t kMiddleButton = 2;
  static constexpr std::int32_t kRightButton = 4;

  using MouseEventArgs::MouseEventArgs;

  std::int32_t changedButton = 0;
  // The press's place in a run of quick clicks (2: a double click).
  std::int32_t clickCount = 0;
};
// Keyboard focus moving from `oldFocus` to `newFocus` (either may be null).
struct KeyboardFocusChangedEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;

  InputElement* oldFocus = nullptr;
  InputElement* newFocus = nullptr;
};
struct PadEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;
};

}  // namespace Tovi
