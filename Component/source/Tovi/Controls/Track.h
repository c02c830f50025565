#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/Thumb.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

// The sliding part of scroll bars and sliders: its own copy of a range
// (Minimum, Maximum, Value, ViewportSize) along an axis, with the thumb
// placed in proportion to the value and sized by the viewport, and the
// conversions of thumb drags and click points back into values. The track
// never writes its own Value: the owner listens to the thumb and changes
// its own value, which reaches the track through inheritance, styles or
// bindings.
class Track : public FrameworkElement {
 public:
  enum PropertyId : std::int32_t {
    kIsDirectionReversedId = 0,
    kMaximumId = 1,
    kMinimumId = 2,
    kOrientationId = 3,
    kValueId = 4,
    kViewportSizeId = 5,
  };

  Track();
  ~Track() override;
  Track(const Track&) = delete;
  Track& operator=(const Track&) = delete;

  Thumb* GetThumb() { return thumbLink_; }
  const Thumb* GetThumb() const { return thumbLink_; }

  bool GetIsDirectionReversed() const { return isDirectionReversed_.Get(); }
  float GetMaximum() const { return maximum_.Get(); }
  float GetMinimum() const { return minimum_.Get(); }
  Orientation GetOrientation() const { return static_cast<Orientation>(orientation_.Get()); }
  float GetValue() const { return value_.Get(); }
  float GetViewportSize() const { return viewportSize_.Get(); }

  bool SetIsDirectionReversed(bool value, ValueSource source = Local, bool notify = true) {
    return isDirectionReversed_.Set(value, source, notify);
  }
  bool SetMaximum(float value, ValueSource source = Local, bool notify = true) {
    return maximum_.Set(value, source, notify);
  }
  bool SetMinimum(float value, ValueSource source = Local, bool notify = true) {
    return minimum_.Set(value, source, notify);
  }
  bool SetOrientation(Orientation value, ValueSource source = Local, bool notify = true) {
    return orientation_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetValue(float value, ValueSource source = Local, bool notify = true) {
    return value_.Set(value, source, notify);
  }
  bool SetViewportSize(float value, ValueSource source = Local, bool notify = true) {
    return viewportSize_.Set(value, source, notify);
  }

  // The value the thumb would have after moving by (dx, dy) from where it
  // is: the move along the axis over the free length (the track's length
  // less the thumb's) times the range, clamped into the range; Minimum when
  // the thumb leaves no free length.
  virtual float ValueFromDistance(float dx, float dy) const;
  // How far the value at `point` (the track's coordinates) lies from Value;
  // 0 for a point outside the track along its axis.
  virtual float ValueOffsetFromPoint(const Point& point) const;

  // Places the thumb along the axis (see the .cpp for the rule).
  Size ArrangeOverride(const Size& finalSize) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyBool isDirectionReversed_;
  PropertyFloat maximum_;
  PropertyFloat minimum_;
  PropertyEnum<kOrientationText> orientation_;
  PropertyFloat value_;
  PropertyFloat viewportSize_;
  Thumb thumb_;
  Thumb* thumbLink_ = &thumb_;
};

}  // namespace Tovi::Controls
