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
  // Each queues an arrange when it changes something.
  void SetReversed(bool reversed);
  void SetFraction(float fraction);

  Size ArrangeOverride(const Size& finalSize) override;

 private:
  void UpdateAlignment();

  FrameworkElement indicator_;
  float fraction_ = 0.0f;
  bool vertical_ = false;
  bool reversed_ = false;
};

}  // namespace Tovi::Controls
