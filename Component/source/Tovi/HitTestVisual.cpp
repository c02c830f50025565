#include "Component/source/Tovi/HitTestVisual.h"

#include "Component/source/Tovi/HitTestParameters.h"
#include "Component/source/Tovi/Visual.h"

namespace Tovi::Media {

namespace {

// The search rectangle of a hit test before any clip.
constexpr RectTemplate<float> kVisualHitTestArea{0.0f, 0.0f, 99999.0f, 99999.0f};

// Right and bottom edges are outside.
bool WithinHitClip(const Point& point, const RectTemplate<float>& clip) {
  return clip.x <= point.x && point.x < clip.x + clip.width && clip.y <= point.y &&
         point.y < clip.y + clip.height;
}

// A clip rectangle with no width or no height does not clip.
bool ClipsHits(const Visual& visual) {
  if (!visual.HasVisualClip()) {
    return false;
  }
  const RectTemplate<float>& clip = visual.GetVisualClip();
  return clip.width > 0.0f && clip.height > 0.0f;
}

}  // namespace

void HitTestVisual(Visual& visual, const Point& point, PointHitTestResult& result) {
  RectTemplate<float> clip = kVisualHitTestArea;
  if (ClipsHits(visual)) {
    clip = IntersectRects(clip, visual.GetVisualClip());
    if (IsEmptyRect(clip)) {
      return;
    }
  }
  HitTestVisualClipped(visual, point, result, clip);
}

void HitTestVisualClipped(Visual& visual, const Point& point, PointHitTestResult& result,
                          const RectTemplate<float>& clip) {
  // Local copies: the loop reads them for every child, and the calls in it
  // would otherwise make the compiler load them again each time.
  const Point at = point;
  const RectTemplate<float> within = clip;
  for (int index = visual.GetVisualChildrenCount() - 1; index >= 0; --index) {
    Visual* child = visual.GetVisualChild(index);
    if (child == nullptr) {
      continue;
    }
    // The point and the search rectangle move into the child by its offset
    // alone: the same as going through the root's coordinates, without the
    // rounding of the large sums on the way.
    const Point offset = child->GetVisualOffset();
    const Point childPoint{at.x - offset.x, at.y - offset.y};
    // A leaf whose class bounds its hits by its size is passed on that
    // alone: most leaves of a wide tree miss.
    const bool leaf = child->GetVisualChildrenCount() == 0;
    if (leaf && !child->MayHitOwnArea(childPoint)) {
      continue;
    }
    RectTemplate<float> childClip{within.x - offset.x, within.y - offset.y, within.width, within.height};
    if (ClipsHits(*child)) {
      childClip = IntersectRects(childClip, child->GetVisualClip());
    }
    // Nothing below the child can be hit outside its search rectangle, an
    // empty one included: the child is skipped, the rest still tried.
    if (!WithinHitClip(childPoint, childClip)) {
      continue;
    }
    HitTestVisualClipped(*child, childPoint, result, childClip);
    if (result.visualHit != nullptr) {
      return;
    }
  }
  if (WithinHitClip(at, within) && visual.MayHitOwnArea(at)) {
    const PointHitTestParameters parameters(at);
    visual.HitTestCore(parameters, result);
  }
}

Visual* GetVisualChild(const Visual& visual, int index) {
  return visual.GetVisualChild(index);
}

int GetVisualChildrenCount(const Visual& visual) {
  return visual.GetVisualChildrenCount();
}

}  // namespace Tovi::Media
