#include "Component/source/Tovi/Controls/DesktopState.h"

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::Controls {

DesktopState& DesktopState::Get() {
  static DesktopState state;
  return state;
}

void DesktopState::Reset() {
  *this = DesktopState{};
  // The windows' layout scales read the factors.
  FrameworkElement::InvalidateLayoutScales();
}

}  // namespace Tovi::Controls
