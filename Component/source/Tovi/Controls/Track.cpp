#include "Component/source/Tovi/Controls/Track.h"

namespace Tovi::Controls {

namespace {

// The direction flips where the thumb goes; the range values change the
// whole layout of the thumb and flow on to children.
constexpr std::uint32_t kTrackArrangeFlags = MetaAffectsArrange | MetaInheritable;
constexpr std::uint32_t kTrackRangeFlags =
    MetaAffectsMeasure | MetaAffectsArrange | MetaAffectsRender | MetaInherits | MetaInheritable;

const DependencyProperty kTrackIsDirectionReversed{"Track.IsDirectionReversed", Track::kIsDirectionReversedId,
                                                   kTrackArrangeFlags};
const DependencyProperty kTrackMaximum{"Track.Maximum", Track::kMaximumId, kTrackRangeFlags};
const DependencyProperty kTrackMinimum{"Track.Minimum", Track::kMinimumId, kTrackRangeFlags};
const DependencyProperty kTrackOrientation{"Track.Orientation", Track::kOrientationId, kTrackRangeFlags};
const DependencyProperty kTrackValue{"Track.Value", Track::kValueId, kTrackRangeFlags};
const DependencyProperty kTrackViewportSize{"Track.ViewportSize", Track::kViewportSizeId, kTrackRangeFlags};
const DependencyProperty* const kTrackRecords[] = {
    &kTrackIsDirectionReversed, &kTrackMaximum, &kTrackMinimum,
    &kTrackOrientation,         &kTrackValue,   &kTrackViewportSize};

const DependencyPropertyInfo<Track>& TrackTable(DependencyPropertyInfo<Track>::Getter getter,
                                                DependencyPropertyInfo<Track>::Setter setter) {
  static const DependencyPropertyInfo<Track> table(kTrackRecords, getter, setter);
  return table;
}

}  // namespace

Track::Track()
    : isDirectionReversed_(*this, kTrackIsDirectionReversed, false),
      maximum_(*this, kTrackMaximum, 1.0f),
      minimum_(*this, kTrackMinimum, 0.0f),
      orientation_(*this, kTrackOrientation, static_cast<std::uint8_t>(Orientation::Vertical)),
      value_(*this, kTrackValue, 0.0f),
      viewportSize_(*this, kTrackViewportSize, 0.0f) {
  thumb_.SetName(Yorb::Misc::Utf8String("PART_Thumb"), Local, true);
  BuildTypePath<Track>("Track");
  AddPropertyData(this, TrackTable(&Track::GetOwnValue, &Track::SetOwnValue));
  AddVisualChild(thumb_);
  AddLogicalChild(thumb_);
  AddInputChild(&thumb_);
}

Track::~Track() {
  // The thumb is a member: it leaves the trees before it goes, so nothing
  // of the track's base tries to release it.
  RemoveInputChild(&thumb_);
  RemoveLogicalChild(thumb_);
  RemoveVisualChild(thumb_);
}

float Track::ValueFromDistance(float dx, float dy) const {
  const bool horizontal = GetOrientation() == Orientation::Horizontal;
  const Size& own = GetRenderSize();
  const Size& thumb = thumb_.GetRenderSize();
  const float distance = horizontal ? dx : dy;
  const float free = horizontal ? own.width - thumb.width : own.height - thumb.height;
  const float minimum = GetMinimum();
  const float maximum = GetMaximum();
  if (free <= 0.0f) {
    return minimum;
  }
  float change = distance / free * (maximum - minimum);
  if (GetIsDirectionReversed()) {
    change = -change;
  }
  float result = GetValue() + change;
  if (result < minimum) {
    result = minimum;
  }
  if (result > maximum) {
    result = maximum;
  }
  return result;
}

float Track::ValueOffsetFromPoint(const Point& point) const {
  const Size& own = GetRenderSize();
  const Point& thumbOffset = thumb_.GetVisualOffset();
  if (GetOrientation() == Orientation::Horizontal) {
    if (point.x < 0.0f || point.x >= own.width) {
      return 0.0f;
    }
    return ValueFromDistance(point.x - thumbOffset.x, 0.0f) - GetValue();
  }
  if (point.y < 0.0f || point.y >= own.height) {
    return 0.0f;
  }
  return ValueFromDistance(0.0f, point.y - thumbOffset.y) - GetValue();
}

// The thumb's length is the viewport's share of the whole (range plus
// viewport) of the axis; its start is the value's distance from the start
// of the range in the same proportion. When that length would be shorter
// than the thumb wants, the positions run over the axis less the thumb's
// desired length instead, so the thumb keeps room at the far end.
Size Track::ArrangeOverride(const Size& finalSize) {
  const bool horizontal = GetOrientation() == Orientation::Horizontal;
  const float axis = horizontal ? finalSize.width : finalSize.height;
  const float minimum = GetMinimum();
  const float maximum = GetMaximum();
  const float viewport = GetViewportSize();
  const float range = maximum - minimum;
  const float fromStart = GetIsDirectionReversed() ? maximum - GetValue() : GetValue() - minimum;
  const float total = range + viewport;
  const float proportion = total == 0.0f ? 0.0f : viewport / total;
  const Size& desired = thumb_.GetDesiredSize();
  const float wanted = horizontal ? desired.width : desired.height;
  float working = axis;
  // An empty range (Maximum equal to Minimum) has no positions to spread
  // over: the thumb stays at the start with its proportional length.
  if (axis * proportion < wanted && range != 0.0f && total != 0.0f) {
    working = (axis - wanted) / (range / total);
  }
  const float offset = total == 0.0f || range == 0.0f ? 0.0f : working * fromStart / total;
  const float length = proportion * working;
  if (horizontal) {
    thumb_.Arrange(RectTemplate<float>{offset, 0.0f, length, finalSize.height});
  } else {
    thumb_.Arrange(RectTemplate<float>{0.0f, offset, finalSize.width, length});
  }
  return finalSize;
}

bool Track::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kIsDirectionReversedId:
      isDirectionReversed_.GetText(out);
      return true;
    case kMaximumId:
      maximum_.GetText(out);
      return true;
    case kMinimumId:
      minimum_.GetText(out);
      return true;
    case kOrientationId:
      orientation_.GetText(out);
      return true;
    case kValueId:
      value_.GetText(out);
      return true;
    case kViewportSizeId:
      viewportSize_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool Track::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kIsDirectionReversedId:
      return isDirectionReversed_.SetFromText(text, source);
    case kMaximumId:
      return maximum_.SetFromText(text, source);
    case kMinimumId:
      return minimum_.SetFromText(text, source);
    case kOrientationId:
      return orientation_.SetFromText(text, source);
    case kValueId:
      return value_.SetFromText(text, source);
    case kViewportSizeId:
      return viewportSize_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
