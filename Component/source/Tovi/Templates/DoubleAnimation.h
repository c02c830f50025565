#pragma once

#include <cstdint>

#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/Templates/Timeline.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Templates {

// A timeline that animates one property of its target element, named by
// the target table; it writes the property as text at the local level.
class AnimationTimeline : public Timeline {
 public:
  AnimationTimeline();
  ~AnimationTimeline() override;
};

class DoubleAnimationBase : public AnimationTimeline {
 public:
  DoubleAnimationBase();
  ~DoubleAnimationBase() override;
};

// A point of the easing curve.
struct EasingPoint {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const EasingPoint&) const = default;
};

// The y coordinate of the cubic Bezier curve from (0, 0) to (1, 1) with the
// inner points `control1` and `control2` at parameter `u`, by repeated
// linear interpolation with every intermediate point rounded to float.
float EvaluateEasing(EasingPoint control1, EasingPoint control2, float u);
// The same from the inner points' y coordinates alone (the x coordinates
// never reach y): equal to EvaluateEasing bit for bit.
float EvaluateEasingHeight(float control1Y, float control2Y, float u);

// Moves a number from a start to an end value, linearly or along an easing
// curve, over its Duration or at its Velocity (units per second). From, To
// and Velocity at 100000 ("PositiveInfinity") are not set: the missing end
// is the property's value when the animation is prepared, and without a
// velocity the Duration holds.
class DoubleAnimation : public DoubleAnimationBase {
 public:
  enum PropertyId : std::int32_t {
    kFromId = 0,
    kToId = 1,
    kVelocityId = 2,
    kFromOffsetId = 3,
    kToOffsetId = 4,
    kFromAccelTypeId = 5,
    kFromAccelValueId = 6,
    kToAccelTypeId = 7,
    kToAccelValueId = 8,
  };
  static constexpr float kNotSet = kInfiniteLength;
  static constexpr float kDefaultAccel = 0.3f;

  DoubleAnimation();
  ~DoubleAnimation() override;

  // A Velocity written 0 or below becomes 1.
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
  std::int64_t Prepare() override;
  void Update(const TimelineProgress& progress) override;

  float GetFrom() const { return from_.Get(); }
  float GetTo() const { return to_.Get(); }
  float GetVelocity() const { return velocity_.Get(); }
  bool SetFrom(float value, ValueSource source = Local) { return from_.Set(value, source); }
  bool SetTo(float value, ValueSource source = Local) { return to_.Set(value, source); }
  bool SetVelocity(float value, ValueSource source = Local) { return velocity_.Set(value, source); }
  bool SetFromAccelType(AccelType type, ValueSource source = Local) {
    return fromAccelType_.Set(static_cast<std::uint8_t>(type), source);
  }
  bool SetToAccelType(AccelType type, ValueSource source = Local) {
    return toAccelType_.Set(static_cast<std::uint8_t>(type), source);
  }

  // Run state of the last preparation.
  bool IsEased() const { return eased_; }
  EasingPoint GetControl1() const { return {control1X_, control1Y_}; }
  EasingPoint GetControl2() const { return {control2X_, control2Y_}; }
  float GetStart() const { return start_; }
  float GetEnd() const { return end_; }
  float GetCurrentValue() const { return value_; }
  float GetRate() const { return rate_; }
  std::int64_t GetLength() const { return length_; }
  // The value an update at `t` computes (and keeps).
  float ComputeValue(std::int64_t t);

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  // What an update reads first, in the line the timeline's target cache
  // begins (see Timeline): the curve's heights only, as the eased value
  // never needs its x coordinates.
  std::int64_t length_ = 0;
  float control1Y_ = 0.0f;
  float control2Y_ = 1.0f;
  float start_ = 0.0f;
  float end_ = 0.0f;
  float value_ = 0.0f;
  float rate_ = 0.0f;
  bool eased_ = false;
  float control1X_ = 0.0f;
  float control2X_ = 1.0f;

  PropertyFloat from_;
  PropertyFloat to_;
  PropertyFloat velocity_;
  PropertyFloat fromOffset_;
  PropertyFloat toOffset_;
  PropertyEnum<kAccelTypeText> fromAccelType_;
  PropertyFloat fromAccelValue_;
  PropertyEnum<kAccelTypeText> toAccelType_;
  PropertyFloat toAccelValue_;
};

}  // namespace Tovi::Templates
