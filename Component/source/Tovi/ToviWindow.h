#pragma once

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi {

// A window of the toolkit; the desktop window and the element windows
// derive from it.
class Window : public FrameworkElement {
 public:
  Window() { BuildTypePath<Window>("Window"); }
};

}  // namespace Tovi
