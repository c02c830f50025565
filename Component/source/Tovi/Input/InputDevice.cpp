#include "Component/source/Tovi/Input/InputDevice.h"

#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/UIElement.h"

namespace Tovi::Input {

Point MouseDevice::GetPosition(const UIElement* element) const {
  Point position = GetDesktopPosition();
  for (const Media::Visual* node = element; node != nullptr; node = node->GetVisualParent()) {
    position.x -= node->GetVisualOffset().x;
    position.y -= node->GetVisualOffset().y;
  }
  return position;
}

}  // namespace Tovi::Input
