#include "Component/source/Tovi/Controls/Button.h"

namespace Tovi::Controls {

namespace {

constexpr ButtonBase::ContentAlignments kCentred{HorizontalAlignment::Center, VerticalAlignment::Center};

}  // namespace

Button::Button() : ButtonBase(&kCentred) {
  BuildTypePath<Button>("Button");
  SetToviStyleControlName(Yorb::Misc::Utf8String("Button"));
}

Button::~Button() = default;

}  // namespace Tovi::Controls
