#pragma once

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::Controls {

// Measures a container's `child` within `available`. A child that waits in
// no measure queue and was offered this same size last time keeps its
// desired size without a measure: whatever its size depends on queues it
// when it changes (its own values, its children's sizes, the scales), so
// measuring it again would give the size it has. A descendant still
// queued is measured from the queue and tells its ancestors as usual.
// Without this a container measured again (one child grew) would measure
// every unchanged child's whole subtree again.
inline void MeasureChild(FrameworkElement& child, const Size& available) {
  if (!child.IsMeasureQueued() && child.GetLastAvailableSize() == available) {
    return;
  }
  child.Measure(available);
}

}  // namespace Tovi::Controls
