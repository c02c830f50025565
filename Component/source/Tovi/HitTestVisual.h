#pragma once

#include "Component/source/Tovi/PointHitTestResult.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi::Media {

class Visual;

// The point hit test of a visual tree: `point` is in `visual`'s local
// coordinates. The search covers (0, 0, 99999, 99999) cut by the visual's
// clip; children are tried before their parent and later (topmost) children
// before earlier ones, so the deepest topmost visual under the point wins.
void HitTestVisual(Visual& visual, const Point& point, PointHitTestResult& result);

// The recursive walk below `HitTestVisual`: `clip` is the search rectangle
// in `visual`'s local coordinates. A child whose own clip leaves nothing of
// the search rectangle is skipped; its earlier siblings and the parent are
// still tried.
void HitTestVisualClipped(Visual& visual, const Point& point, PointHitTestResult& result,
                          const RectTemplate<float>& clip);

// The child at `index`, null for an index out of range.
Visual* GetVisualChild(const Visual& visual, int index);
int GetVisualChildrenCount(const Visual& visual);

}  // namespace Tovi::Media
