#pragma once

#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Tovi::Controls {

// A value change as a routed event carries it (a range control's
// ValueChanged): the value now and the value before.
template <class T>
struct RoutedPropertyChangedEventArgs : RoutedEventArgs {
  RoutedPropertyChangedEventArgs(const RoutedEvent* event, T newer, T older)
      : RoutedEventArgs(event), newValue(newer), oldValue(older) {}

  T newValue;
  T oldValue;
};

}  // namespace Tovi::Controls
