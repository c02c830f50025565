#pragma once

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::Controls {

// A progress bar of the toolkit (the installer's and the patch phase's
// gauges, the name plate's hit-point gauge).
class ProgressBar : public FrameworkElement {};

}  // namespace Tovi::Controls
