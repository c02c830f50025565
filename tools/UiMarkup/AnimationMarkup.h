#pragma once

// Helpers for the storyboards of a template's triggers: the begin-storyboard
// action with its storyboard, double animations, key-frame animations with
// their frames, the pause, resume and stop actions, and the text of a time.

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/UiMarkup/MarkupElement.h"

namespace Tools::UiMarkup {

// A time as the toolkit reads it: seconds with three decimals ("0.200"
// for 200 ms, "-1.500" for -1500 ms).
std::string TimeSpanText(std::int64_t milliseconds);

// "BeginStoryboard" in a trigger, with its "Name" when given.
MarkupElement& AddBeginStoryboard(MarkupElement& trigger, std::string_view name = {});
// The "Storyboard" of a begin-storyboard action.
MarkupElement& AddStoryboard(MarkupElement& beginStoryboard);
// "PauseStoryboard", "ResumeStoryboard" or "StopStoryboard" (`action`)
// aimed at a begin-storyboard action by "BeginStoryboardName".
MarkupElement& AddStoryboardControl(MarkupElement& trigger, std::string_view action,
                                    std::string_view beginStoryboardName);

// "DoubleAnimation" with "Storyboard.TargetName" (when given),
// "Storyboard.TargetProperty" and "Duration"; answers the animation for
// the optional attributes (From, To, Velocity, FromOffset, ToOffset,
// FromAccelType, FromAccelValue, ToAccelType, ToAccelValue, RepeatBehavior,
// AutoReverse, BeginTime, SpeedRatio).
MarkupElement& AddDoubleAnimation(MarkupElement& storyboard, std::string_view targetName,
                                  std::string_view targetProperty, std::int64_t durationMilliseconds);
// "PropertyAnimationUsingKeyFrames" with the same target attributes.
MarkupElement& AddKeyFrameAnimation(MarkupElement& storyboard, std::string_view targetName,
                                    std::string_view targetProperty);
// "DiscreteValueKeyFrame" with "KeyTime" and "Value".
MarkupElement& AddDiscreteKeyFrame(MarkupElement& animation, std::int64_t keyTimeMilliseconds,
                                   std::string_view value);

}  // namespace Tools::UiMarkup
