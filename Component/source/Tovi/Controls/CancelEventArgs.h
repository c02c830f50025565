#pragma once

#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Tovi::Controls {

// The arguments of an event a handler may call off ("Closing", "Hiding"):
// a handler marks them handled, the raiser then sets `cancel`.
struct CancelEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;

  bool cancel = false;
};

}  // namespace Tovi::Controls
