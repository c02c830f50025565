#pragma once

// How the input adapters hand the toolkit a device event: the arguments,
// built on the caller's stack, go straight to the target's InvokeEvent (the
// device events are direct, not routed); the handled flag is set first when
// the caller asks for it.

#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Application::Main::ToviInterface {

inline void RaiseDeviceEvent(Tovi::InputElement* target, Tovi::RoutedEventArgs& args, bool markHandled) {
  if (target == nullptr) {
    return;
  }
  if (markHandled) {
    args.handled = 1;
  }
  target->InvokeEvent(args);
}

}  // namespace Application::Main::ToviInterface
