#pragma once

#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi::Media {
class Visual;
}  // namespace Tovi::Media

namespace Tovi::Controls {

class IScrollOwner;

// The scroll state a scroll viewer drives its content through: extent,
// viewport and offsets in layout units, and the line, page and wheel moves.
// The implementation keeps the state and clamps the offsets; the owner
// reads it back when told that it changed.
class IScrollInfo {
 public:
  virtual ~IScrollInfo() = default;

  virtual bool GetCanHorizontallyScroll() const = 0;
  virtual void SetCanHorizontallyScroll(bool value) = 0;
  virtual bool GetCanVerticallyScroll() const = 0;
  virtual void SetCanVerticallyScroll(bool value) = 0;
  virtual float GetExtentHeight() const = 0;
  virtual float GetExtentWidth() const = 0;
  virtual float GetHorizontalOffset() const = 0;
  virtual IScrollOwner* ScrollOwner() const = 0;
  virtual void SetScrollOwner(IScrollOwner* owner) = 0;
  virtual float GetVerticalOffset() const = 0;
  virtual float GetViewportHeight() const = 0;
  virtual float GetViewportWidth() const = 0;

  virtual void LineDown() = 0;
  virtual void LineLeft() = 0;
  virtual void LineRight() = 0;
  virtual void LineUp() = 0;
  // Answers the part of `rect` (in `visual`'s coordinates) made visible.
  virtual RectTemplate<float> MakeVisible(const Media::Visual* visual, const RectTemplate<float>& rect) = 0;
  virtual void MouseWheelDown() = 0;
  virtual void MouseWheelLeft() = 0;
  virtual void MouseWheelRight() = 0;
  virtual void MouseWheelUp() = 0;
  virtual void PageDown() = 0;
  virtual void PageLeft() = 0;
  virtual void PageRight() = 0;
  virtual void PageUp() = 0;
  virtual void SetHorizontalOffset(float offset) = 0;
  virtual void SetVerticalOffset(float offset) = 0;
  virtual void SetViewportHeight(float height) = 0;
  virtual void SetViewportWidth(float width) = 0;

 protected:
  IScrollInfo() = default;
  IScrollInfo(const IScrollInfo&) = default;
  IScrollInfo& operator=(const IScrollInfo&) = default;
};

}  // namespace Tovi::Controls
