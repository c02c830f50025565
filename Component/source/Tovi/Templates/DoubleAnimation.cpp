#include "Component/source/Tovi/Templates/DoubleAnimation.h"

#include <cmath>
#include <string_view>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"

namespace Tovi::Templates {

namespace {

const DependencyProperty kDoubleAnimationFrom{"DoubleAnimation.From", DoubleAnimation::kFromId, 0};
const DependencyProperty kDoubleAnimationTo{"DoubleAnimation.To", DoubleAnimation::kToId, 0};
const DependencyProperty kDoubleAnimationVelocity{"DoubleAnimation.Velocity", DoubleAnimation::kVelocityId,
                                                  0};
const DependencyProperty kDoubleAnimationFromOffset{"DoubleAnimation.FromOffset",
                                                    DoubleAnimation::kFromOffsetId, 0};
const DependencyProperty kDoubleAnimationToOffset{"DoubleAnimation.ToOffset", DoubleAnimation::kToOffsetId,
                                                  0};
const DependencyProperty kDoubleAnimationFromAccelType{"DoubleAnimation.FromAccelType",
                                                       DoubleAnimation::kFromAccelTypeId, 0};
const DependencyProperty kDoubleAnimationFromAccelValue{"DoubleAnimation.FromAccelValue",
                                                        DoubleAnimation::kFromAccelValueId, 0};
const DependencyProperty kDoubleAnimationToAccelType{"DoubleAnimation.ToAccelType",
                                                     DoubleAnimation::kToAccelTypeId, 0};
const DependencyProperty kDoubleAnimationToAccelValue{"DoubleAnimation.ToAccelValue",
                                                      DoubleAnimation::kToAccelValueId, 0};
const DependencyProperty* const kDoubleAnimationRecords[] = {
    &kDoubleAnimationFrom,           &kDoubleAnimationTo,          &kDoubleAnimationVelocity,
    &kDoubleAnimationFromOffset,     &kDoubleAnimationToOffset,    &kDoubleAnimationFromAccelType,
    &kDoubleAnimationFromAccelValue, &kDoubleAnimationToAccelType, &kDoubleAnimationToAccelValue};

const DependencyPropertyInfo<DoubleAnimation>& DoubleAnimationTable(
    DependencyPropertyInfo<DoubleAnimation>::Getter getter,
    DependencyPropertyInfo<DoubleAnimation>::Setter setter) {
  static const DependencyPropertyInfo<DoubleAnimation> table(kDoubleAnimationRecords, getter, setter);
  return table;
}

std::string_view AnimationTextView(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), static_cast<std::size_t>(text.GetByteLength())};
}

// Linear interpolation of one coordinate, rounded to float.
float Lerp(float p, float q, float u) {
  const float a = u * q;
  const float b = (1.0f - u) * p;
  return a + b;
}

// A double truncated toward zero into 64 bits, saturating; NaN reads 0.
std::int64_t TruncateLength(double value) {
  if (std::isnan(value) || value <= 0.0) {
    return 0;
  }
  if (value >= 9223372036854775807.0) {
    return INT64_MAX;
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace

AnimationTimeline::AnimationTimeline() {
  BuildTypePath<AnimationTimeline>("AnimationTimeline");
}

AnimationTimeline::~AnimationTimeline() = default;

DoubleAnimationBase::DoubleAnimationBase() {
  BuildTypePath<DoubleAnimationBase>("DoubleAnimationBase");
}

DoubleAnimationBase::~DoubleAnimationBase() = default;

float EvaluateEasingHeight(float control1Y, float control2Y, float u) {
  // The curve runs from height 0 to height 1; each level interpolates the
  // one above, every point rounded to float.
  const float a = Lerp(0.0f, control1Y, u);
  const float b = Lerp(control1Y, control2Y, u);
  const float c = Lerp(control2Y, 1.0f, u);
  const float d = Lerp(a, b, u);
  const float e = Lerp(b, c, u);
  return Lerp(d, e, u);
}

float EvaluateEasing(EasingPoint control1, EasingPoint control2, float u) {
  // Only y is answered, and each coordinate is interpolated on its own.
  return EvaluateEasingHeight(control1.y, control2.y, u);
}

DoubleAnimation::DoubleAnimation()
    : from_(*this, kDoubleAnimationFrom, kNotSet),
      to_(*this, kDoubleAnimationTo, kNotSet),
      velocity_(*this, kDoubleAnimationVelocity, kNotSet),
      fromOffset_(*this, kDoubleAnimationFromOffset, 0.0f),
      toOffset_(*this, kDoubleAnimationToOffset, 0.0f),
      fromAccelType_(*this, kDoubleAnimationFromAccelType, static_cast<std::uint8_t>(AccelType::Liner)),
      fromAccelValue_(*this, kDoubleAnimationFromAccelValue, kNotSet),
      toAccelType_(*this, kDoubleAnimationToAccelType, static_cast<std::uint8_t>(AccelType::Liner)),
      toAccelValue_(*this, kDoubleAnimationToAccelValue, kNotSet) {
  BuildTypePath<DoubleAnimation>("DoubleAnimation");
  AddPropertyData(this, DoubleAnimationTable(&DoubleAnimation::GetOwnValue, &DoubleAnimation::SetOwnValue));
}

DoubleAnimation::~DoubleAnimation() = default;

void DoubleAnimation::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  // A velocity of 0 would give an endless pass (and a division by zero),
  // so it is refused as a negative one is.
  if (args.property == &kDoubleAnimationVelocity && velocity_.Get() <= 0.0f) {
    velocity_.Set(1.0f, Local, true);
  }
  AnimationTimeline::OnPropertyChanged(args);
}

std::int64_t DoubleAnimation::Prepare() {
  eased_ = false;
  EasingPoint control1{0.0f, 0.0f};
  EasingPoint control2{1.0f, 1.0f};
  const float a = fromAccelValue_.Get() == kNotSet ? kDefaultAccel : fromAccelValue_.Get();
  switch (static_cast<AccelType>(fromAccelType_.Get())) {
    case AccelType::Liner:
      control1 = {0.0f, 0.0f};
      break;
    case AccelType::SpeedUp:
      control1 = {a, 0.0f};
      eased_ = true;
      break;
    case AccelType::SlowDown:
      control1 = {0.0f, a};
      eased_ = true;
      break;
  }
  const float b = toAccelValue_.Get() == kNotSet ? kDefaultAccel : toAccelValue_.Get();
  switch (static_cast<AccelType>(toAccelType_.Get())) {
    case AccelType::Liner:
      control2 = {1.0f, 1.0f};
      break;
    case AccelType::SpeedUp:
      control2 = {1.0f, 1.0f - b};
      eased_ = true;
      break;
    case AccelType::SlowDown:
      control2 = {1.0f - b, 1.0f};
      eased_ = true;
      break;
  }
  control1X_ = control1.x;
  control1Y_ = control1.y;
  control2X_ = control2.x;
  control2Y_ = control2.y;

  float current = 0.0f;
  FrameworkElement* target = StoryboardTargetTable::GetTarget(*this);
  const Yorb::Misc::Utf8String& property = StoryboardTargetTable::GetTargetProperty(*this);
  Yorb::Misc::Utf8String text;
  if (target != nullptr && property.GetByteLength() != 0 &&
      target->GetValueAsString(AnimationTextView(property), text)) {
    current = ValueTraits<float>::Parse(text.GetBuffer());
  }
  const float from = from_.Get() != kNotSet ? from_.Get() : current;
  const float to = to_.Get() != kNotSet ? to_.Get() : current;
  value_ = from;
  start_ = from + fromOffset_.Get();
  end_ = to + toOffset_.Get();
  const float distance = std::fabs(start_ - end_);

  const float velocity = velocity_.Get();
  if (velocity == kNotSet || !(velocity > 0.0f)) {
    length_ = GetDuration().GetMilliseconds();
    // With a Duration of 0 every update falls on the end: the rate is unused.
    rate_ = length_ != 0 ? distance * 1000.0f / static_cast<float>(length_) : 0.0f;
  } else {
    rate_ = velocity;
    length_ = TruncateLength(static_cast<double>(distance * 1000.0f / velocity));
    SetDuration(TimeSpan(length_), Local);
  }
  return AnimationTimeline::Prepare();
}

float DoubleAnimation::ComputeValue(std::int64_t t) {
  if (t == length_ || length_ == 0) {
    value_ = end_;
  } else if (eased_) {
    const std::uint64_t scaled = static_cast<std::uint64_t>(t) * 1000u;
    const auto length = static_cast<std::uint64_t>(length_);
    // In 32 bits when both fit: the 64-bit division was most of the step.
    const std::uint64_t thousandths = ((scaled | length) >> 32) == 0 ? static_cast<std::uint32_t>(scaled) /
                                                                           static_cast<std::uint32_t>(length)
                                                                     : scaled / length;
    const float u = static_cast<float>(thousandths) / 1000.0f;
    const float y = EvaluateEasingHeight(control1Y_, control2Y_, u);
    value_ = start_ + (end_ - start_) * y;
  } else if (end_ > start_) {
    value_ = start_ + rate_ * static_cast<float>(t) / 1000.0f;
  } else if (end_ < start_) {
    value_ = start_ - rate_ * static_cast<float>(t) / 1000.0f;
  }
  return value_;
}

void DoubleAnimation::Update(const TimelineProgress& progress) {
  if (StoryboardTargetTable::ResolveWritable(*this) == nullptr) {
    return;
  }
  const float value = ComputeValue(progress.time);
  // On the stack: a number's text fits the string's own buffer, and a
  // buffer per animation cost a cache line or two of each per frame.
  Yorb::Misc::Utf8String text;
  ValueTraits<float>::Format(value, text);
  StoryboardTargetTable::WriteTarget(*this, text);
}

bool DoubleAnimation::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kFromId:
      from_.GetText(out);
      return true;
    case kToId:
      to_.GetText(out);
      return true;
    case kVelocityId:
      velocity_.GetText(out);
      return true;
    case kFromOffsetId:
      fromOffset_.GetText(out);
      return true;
    case kToOffsetId:
      toOffset_.GetText(out);
      return true;
    case kFromAccelTypeId:
      fromAccelType_.GetText(out);
      return true;
    case kFromAccelValueId:
      fromAccelValue_.GetText(out);
      return true;
    case kToAccelTypeId:
      toAccelType_.GetText(out);
      return true;
    case kToAccelValueId:
      toAccelValue_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool DoubleAnimation::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kFromId:
      return from_.SetFromText(text, source);
    case kToId:
      return to_.SetFromText(text, source);
    case kVelocityId:
      return velocity_.SetFromText(text, source);
    case kFromOffsetId:
      return fromOffset_.SetFromText(text, source);
    case kToOffsetId:
      return toOffset_.SetFromText(text, source);
    case kFromAccelTypeId:
      return fromAccelType_.SetFromText(text, source);
    case kFromAccelValueId:
      return fromAccelValue_.SetFromText(text, source);
    case kToAccelTypeId:
      return toAccelType_.SetFromText(text, source);
    case kToAccelValueId:
      return toAccelValue_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Templates
