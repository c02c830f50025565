#pragma once

#include "Component/source/Tovi/Controls/Control.h"

namespace Tovi::Controls {

// The track of a progress bar's tree built in code ("PART_Track"), holding
// its indicator ("PART_Indicator") as a member. The indicator's length
// along the bar is the fraction of the track's inner length (its area less
// padding and border); its alignment puts it at the start of the track, or
// at the end when reversed.
class ProgressBarTrack : public Control {
 public:
  ProgressBarTrack();
  ~ProgressBarTrack() override;
  ProgressBarTrack(const ProgressBarTrack&) = delete;
  ProgressBarTrack& operator=(const ProgressBarTrack&) = delete;

  FrameworkElement& GetIndicator() { return indicator_; }
  const FrameworkElement& GetIndicator() const { return indicator_; }
  float GetFraction() const { return fraction_; }
  bool IsVertical() const { return vertical_; }
  bool IsReversed() const { return reversed_; }

  // The style names of both parts and the alignment follow the direction;
  // the track measures and arranges again.
  void SetVertical(bool vertical);
  // Each queues an arrange when it changes something. Once the track was
  // arranged, a new fraction also gives the indicator its new length along
  // the last inner length at once, so the indicator is measured ahead of
  // the track's arrangement rather than after it (which laid the bar out a
  // second time); the arrangement writes the length again from the inner
  // length it finds.
  void SetReversed(bool reversed);
  void SetFraction(float fraction);

  Size ArrangeOverride(const Size& finalSize) override;

 private:
  void UpdateAlignment();
  // The indicator's length along the bar: the fraction of `inner`.
  void WriteIndicatorLength(const Size& inner);

  FrameworkElement indicator_;
  // The inner size of the last arrangement (valid once `arranged_`).
  Size lastInner_{};
  bool arranged_ = false;
  float fraction_ = 0.0f;
  bool vertical_ = false;
  bool reversed_ = false;
};

}  // namespace Tovi::Controls
