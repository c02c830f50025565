#include "Component/source/Tovi/Controls/DesktopState.h"

namespace Tovi::Controls {

DesktopState& DesktopState::Get() {
  static DesktopState state;
  return state;
}

void DesktopState::Reset() {
  *this = DesktopState{};
}

}  // namespace Tovi::Controls
