#pragma once

#include <cstdint>

namespace Tovi {
struct RoutedEventArgs;
}  // namespace Tovi

namespace Tovi::Input {

class RoutedCommand;
struct CommandParameter;

// The routed events a command raises, by their ids in the routed-event
// table. The command names them by id only: the element that raises them
// looks the event object up and routes it (tunnel for the previews, bubble
// for the others).
inline constexpr std::uint8_t kPreviewCanExecuteEventId = 37;
inline constexpr std::uint8_t kCanExecuteEventId = 38;
inline constexpr std::uint8_t kPreviewExecutedEventId = 39;
inline constexpr std::uint8_t kExecutedEventId = 40;

// What a command's events carry: the command, its parameter and the
// arguments of the input that led to it (a key or a click; may be null).
// Handlers mark the arguments handled, and a CanExecute handler says
// whether the command can run.
struct CommandEventArgs {
  RoutedCommand* command = nullptr;
  const CommandParameter* parameter = nullptr;
  RoutedEventArgs* sourceArgs = nullptr;
  bool handled = false;
  bool canExecute = false;
};

// The element a command is raised on: raising routes the event with the
// given id from the element (through its parents, by the event's strategy)
// and leaves the handlers' answers in the arguments.
class ICommandTarget {
 public:
  ICommandTarget() = default;
  ICommandTarget(const ICommandTarget&) = delete;
  ICommandTarget& operator=(const ICommandTarget&) = delete;
  virtual ~ICommandTarget() = default;

  virtual void RaiseCommandEvent(std::uint8_t eventId, CommandEventArgs& args) = 0;
};

// The element that has the keyboard focus on the calling thread, as a
// command target: where a command without a target is raised. Null when no
// element has the focus.
ICommandTarget* FindKeyboardFocusTarget();

}  // namespace Tovi::Input
