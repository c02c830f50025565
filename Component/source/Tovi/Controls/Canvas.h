#pragma once

#include "Component/source/Tovi/Controls/Panel.h"

namespace Tovi::Controls {

// Places each child at its attached "Canvas.Left" or "Canvas.Right" and
// "Canvas.Top" or "Canvas.Bottom" position (Left and Top win); a child with
// neither sits at 0. Measuring is the element default.
class Canvas : public Panel {
 public:
  // The room a child is arranged in from its position: it takes its own
  // size inside.
  static constexpr float kChildExtent = kInfiniteLength;

  Canvas();
  ~Canvas() override;

  Size ArrangeOverride(const Size& finalSize) override;

 private:
  // The child's position along one axis: the near value, else the far one
  // measured from the canvas extent, else 0.
  static float Position(const FrameworkElement& child, std::string_view nearName, std::string_view farName,
                        float canvasExtent, float childExtent);
};

}  // namespace Tovi::Controls
