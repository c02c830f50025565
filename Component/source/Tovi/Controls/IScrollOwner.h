#pragma once

namespace Tovi::Controls {

// What scroll information needs of the viewer that owns it: the viewport it
// shows and a way to ask it to refresh its scroll state on the next frame.
class IScrollOwner {
 public:
  virtual ~IScrollOwner() = default;

  // The viewport the owner showed at its last refresh, in layout units.
  virtual float GetViewportWidth() const = 0;
  virtual float GetViewportHeight() const = 0;
  // Extent, offset or viewport changed: refresh from the scroll information.
  virtual void InvalidateScrollInfo() = 0;

 protected:
  IScrollOwner() = default;
  IScrollOwner(const IScrollOwner&) = default;
  IScrollOwner& operator=(const IScrollOwner&) = default;
};

}  // namespace Tovi::Controls
