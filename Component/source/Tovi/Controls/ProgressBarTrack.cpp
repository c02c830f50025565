#include "Component/source/Tovi/Controls/ProgressBarTrack.h"

namespace Tovi::Controls {

ProgressBarTrack::ProgressBarTrack() {
  indicator_.SetFocusableValue(false, Local, true);
  indicator_.SetIsHitTestVisible(false, Local, true);
  indicator_.SetVisibility(Visibility::Collapsed, Local, true);
  AddVisualChild(indicator_);
  AddLogicalChild(indicator_);
  SetFocusableValue(false, Local, true);
  SetIsHitTestVisible(false, Local, true);
  SetName(Yorb::Misc::Utf8String("PART_Track"), Local, true);
  indicator_.SetName(Yorb::Misc::Utf8String("PART_Indicator"), Local, true);
  indicator_.SetBaseContentSize(0.0f, 0.0f);
}

ProgressBarTrack::~ProgressBarTrack() {
  // The indicator is a member: it leaves the trees before it goes, so the
  // track's base does not try to release it.
  RemoveLogicalChild(indicator_);
  RemoveVisualChild(indicator_);
}

void ProgressBarTrack::SetVertical(bool vertical) {
  FrameworkElement::SetStyleControlName(
      *this, Yorb::Misc::Utf8String(vertical ? "ProgressBar:VerticalBackground"
                                             : "ProgressBar:HorizontalBackground"));
  FrameworkElement::SetStyleControlName(
      indicator_,
      Yorb::Misc::Utf8String(vertical ? "ProgressBar:VerticalIndicator" : "ProgressBar:HorizontalIndicator"));
  vertical_ = vertical;
  UpdateAlignment();
  InvalidateMeasure();
  InvalidateArrange();
}

void ProgressBarTrack::SetReversed(bool reversed) {
  if (reversed == reversed_) {
    return;
  }
  reversed_ = reversed;
  UpdateAlignment();
  InvalidateArrange();
}

void ProgressBarTrack::SetFraction(float fraction) {
  if (fraction == fraction_) {
    return;
  }
  fraction_ = fraction;
  if (arranged_) {
    WriteIndicatorLength(lastInner_);
  }
  InvalidateArrange();
}

void ProgressBarTrack::WriteIndicatorLength(const Size& inner) {
  if (vertical_) {
    indicator_.SetHeight(fraction_ * inner.height, Local, true);
  } else {
    indicator_.SetWidth(fraction_ * inner.width, Local, true);
  }
}

void ProgressBarTrack::UpdateAlignment() {
  if (vertical_) {
    indicator_.SetHorizontalAlignment(HorizontalAlignment::Stretch, Local, true);
    indicator_.SetVerticalAlignment(reversed_ ? VerticalAlignment::Bottom : VerticalAlignment::Top, Local,
                                    true);
  } else {
    indicator_.SetVerticalAlignment(VerticalAlignment::Stretch, Local, true);
    indicator_.SetHorizontalAlignment(reversed_ ? HorizontalAlignment::Right : HorizontalAlignment::Left,
                                      Local, true);
  }
}

Size ProgressBarTrack::ArrangeOverride(const Size& finalSize) {
  const Thickness padding = GetScaledPadding();
  const Thickness border = GetScaledBorderThickness();
  const float left = padding.left + border.left;
  const float top = padding.top + border.top;
  const RectTemplate<float> inner{left, top, finalSize.width - left - (padding.right + border.right),
                                  finalSize.height - top - (padding.bottom + border.bottom)};
  lastInner_ = Size{inner.width, inner.height};
  arranged_ = true;
  WriteIndicatorLength(lastInner_);
  indicator_.Arrange(inner);
  return finalSize;
}

}  // namespace Tovi::Controls
