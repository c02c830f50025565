#pragma once

#include "Component/source/Tovi/Transform.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi {

// The host's drawing of one visual: the toolkit makes one per visual
// through the host interface, hangs it under its parent's, pushes the
// visual's properties to it as they change and lets the element record its
// drawing into it. The toolkit only relies on the calls being accepted, in
// the order it makes them.
class DrawingContext {
 public:
  virtual ~DrawingContext() = default;

  // After an element recorded its drawing.
  virtual void Close() = 0;
  virtual void SetVisibility(bool visible) = 0;
  virtual void SetTransform(const Media::Matrix& matrix) = 0;
  virtual void SetOffset(const Point& offset) = 0;
  virtual void SetOpacity(float opacity, float red, float green, float blue) = 0;
  virtual void SetClip(const RectTemplate<float>& clip) = 0;
  virtual void SetBounds(const RectTemplate<float>& bounds) = 0;
  virtual void SetDrawOrder(float order) = 0;
};

}  // namespace Tovi
