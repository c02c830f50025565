#pragma once

#include "Component/source/Tovi/Input/InputGesture.h"
#include "Component/source/Tovi/SharedItemContainer.h"

namespace Tovi::Input {

// A command's input gestures: the keys, pad buttons and mouse actions that
// stand for it. Gestures may sit in several collections at once; one added
// as owned dies when its last collection lets it go.
class InputGestureCollection : public SharedItemContainer<InputGesture> {
 public:
  InputGestureCollection() = default;
};

}  // namespace Tovi::Input
