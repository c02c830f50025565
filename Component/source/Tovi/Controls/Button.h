#pragma once

#include "Component/source/Tovi/Controls/ButtonBase.h"

namespace Tovi::Controls {

// The plain push button: all behaviour is the button base's; it names its
// default style "Button" and centres its content until markup, a style or
// code sets the content alignments.
class Button : public ButtonBase {
 public:
  Button();
  ~Button() override;
};

}  // namespace Tovi::Controls
