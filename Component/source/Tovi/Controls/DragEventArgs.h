#pragma once

#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Tovi::Controls {

// A thumb's DragDelta: how far the pointer moved since the previous move
// event (not since the press), along each axis, in the coordinates of the
// thumb's visual parent. DragStarted and DragCompleted carry plain
// arguments.
struct DragDeltaEventArgs : RoutedEventArgs {
  DragDeltaEventArgs(const RoutedEvent* event, float horizontal, float vertical)
      : RoutedEventArgs(event), horizontalChange(horizontal), verticalChange(vertical) {}

  float horizontalChange = 0.0f;
  float verticalChange = 0.0f;
};

}  // namespace Tovi::Controls
