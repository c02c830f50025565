#include "Component/source/Tovi/Controls/Button.h"

namespace Tovi::Controls {

Button::Button() {
  BuildTypePath<Button>("Button");
  SetStyleControlName(*this, Yorb::Misc::Utf8String("Button"));
  SetHorizontalContentAlignment(HorizontalAlignment::Center, Local, true);
  SetVerticalContentAlignment(VerticalAlignment::Center, Local, true);
}

Button::~Button() = default;

}  // namespace Tovi::Controls
