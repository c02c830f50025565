#pragma once

namespace Tovi {
class InputElement;
struct RoutedEventArgs;
}  // namespace Tovi

namespace Tovi::Input {

struct CommandParameter;

// Where the keyboard device offers each key event to the calling thread's
// global input bindings: the three arguments go on unchanged to their
// dispatch (TranslateGlobalInput). Answers whether a binding took the
// event.
bool ProcessInputBindings(InputElement* sender, RoutedEventArgs& args, CommandParameter& parameter);

}  // namespace Tovi::Input
