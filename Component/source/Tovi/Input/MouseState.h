#pragma once

#include "Component/source/Tovi/ThreadContextSlot.h"

namespace Tovi::Input {

class MouseDevice;
class MouseElement;

// The thread's mouse element (null until made, cleared when it goes) and the
// mouse device the host last reported a position from. Neither is owned.
class MouseState final : public ThreadContextSlot {
 public:
  // The calling thread's state; null when it has none yet and `create` is
  // false.
  static MouseState* Get(bool create);

  // A worker's element or device is taken only where this thread has none.
  void MergeFrom(ThreadContextSlot& other) override;

  MouseElement* element = nullptr;
  MouseDevice* device = nullptr;
};

}  // namespace Tovi::Input
