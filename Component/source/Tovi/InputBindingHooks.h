#pragma once

#include <functional>

namespace Tovi {

class InputElement;
struct RoutedEventArgs;

// The input bindings' part of an element's input, kept by the input library
// (the core cannot link it) and installed in the thread's context. An empty
// hook is skipped.
struct InputBindingHooks {
  // Offers an input event that reached an element's class handler to the
  // element's input bindings; answers whether a binding matched.
  std::function<bool(InputElement& element, RoutedEventArgs& args)> translate;
  // The element is being destroyed: its bindings go with it.
  std::function<void(const InputElement& element)> forgetElement;
};

}  // namespace Tovi
