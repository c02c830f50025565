#pragma once

#include "Component/source/Tovi/Controls/Decorator.h"

namespace Tovi::Controls {

// A decorator whose frame and background come from the skins its style
// chooses: it draws nothing of its own, and without a style shows only its
// child.
class Border : public Decorator {
 public:
  Border();
  ~Border() override;
};

}  // namespace Tovi::Controls
