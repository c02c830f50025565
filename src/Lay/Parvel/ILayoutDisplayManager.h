#pragma once

// The display manager as the layout world drives it: the two draw passes over
// every render frame. The full interface (drawable factories, frames) is the
// display adapter's; a display manager implements at least these two.

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutWorld;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Display {

class ILayoutDisplayManager {
 public:
  virtual ~ILayoutDisplayManager() = default;
  virtual void Draw(Layout::ILayoutWorld* world) = 0;
  virtual void PostDraw(Layout::ILayoutWorld* world) = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display
