#pragma once

#include <cstdint>

#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Tovi::Controls {

// What a scroll bar is about to do, announced through "Scroll" before its
// Value changes: a handler that marks the arguments handled keeps the
// Value (a scroll viewer does, and moves its scroll information instead).
struct ScrollEventArgs : RoutedEventArgs {
  // The kinds of move; 0, 1 and 4 are never raised.
  enum Type : std::uint8_t {
    kPageBack = 2,     // page up or page left
    kPageForward = 3,  // page down or page right
    kLineBack = 5,     // line up or line left
    kLineForward = 6,  // line down or line right
    kToOffset = 7,     // scroll to a horizontal or vertical offset
    kThumbDrag = 8,
  };

  using RoutedEventArgs::RoutedEventArgs;

  // The Value before the step for line and page moves, the new Value for
  // offsets and drags.
  float newValue = 0.0f;
  std::uint8_t scrollType = 0;
};

// A scroll viewer's state after a change, with each value's change since
// the state the viewer reported before.
struct ScrollChangedEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;

  float extentHeight = 0.0f;
  float extentHeightChange = 0.0f;
  float extentWidth = 0.0f;
  float extentWidthChange = 0.0f;
  float horizontalOffset = 0.0f;
  float horizontalChange = 0.0f;
  float verticalOffset = 0.0f;
  float verticalChange = 0.0f;
  float viewportHeight = 0.0f;
  float viewportHeightChange = 0.0f;
  float viewportWidth = 0.0f;
  float viewportWidthChange = 0.0f;
};

}  // namespace Tovi::Controls
