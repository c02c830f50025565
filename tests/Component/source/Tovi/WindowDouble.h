#pragma once

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::Test {

// A window as the core sees one: a framework element whose type path names
// a window. The window class itself lives above the core.
class WindowDouble : public Tovi::FrameworkElement {
 public:
  WindowDouble() { BuildTypePath<WindowDouble>("Window"); }
};

}  // namespace Tovi::Test
