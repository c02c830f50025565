#include "Component/source/Tovi/Controls/ScrollBar.h"

namespace Tovi::Controls {

namespace {
const DependencyProperty kOrientation{"ScrollBar.Orientation", 0, 0};
const DependencyProperty kViewportSize{"ScrollBar.ViewportSize", 1, 0};
const DependencyProperty kMaximum{"ScrollBar.Maximum", 2, 0};
const DependencyProperty kValue{"ScrollBar.Value", 3, 0};
}  // namespace

ScrollBar::ScrollBar()
    : orientation_(*this, kOrientation, 1),
      viewportSize_(*this, kViewportSize, 0.0f),
      maximum_(*this, kMaximum, 1.0f),
      value_(*this, kValue, 0.0f) {}

ScrollBar::~ScrollBar() = default;

}  // namespace Tovi::Controls
