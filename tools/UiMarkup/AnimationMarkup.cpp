#include "tools/UiMarkup/AnimationMarkup.h"

#include <cinttypes>
#include <cstdio>

namespace Tools::UiMarkup {

namespace {

void SetTarget(MarkupElement& animation, std::string_view targetName, std::string_view targetProperty) {
  if (!targetName.empty()) {
    animation.Set("Storyboard.TargetName", targetName);
  }
  animation.Set("Storyboard.TargetProperty", targetProperty);
}

}  // namespace

std::string TimeSpanText(std::int64_t milliseconds) {
  // The magnitude as unsigned: the most negative value has no positive
  // counterpart in 64 bits.
  const bool negative = milliseconds < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(milliseconds) + 1u : static_cast<std::uint64_t>(milliseconds);
  char text[32];
  std::snprintf(text, sizeof(text), "%s%" PRIu64 ".%03" PRIu64, negative ? "-" : "", magnitude / 1000u,
                magnitude % 1000u);
  return text;
}

MarkupElement& AddBeginStoryboard(MarkupElement& trigger, std::string_view name) {
  MarkupElement& begin = trigger.Add("BeginStoryboard");
  if (!name.empty()) {
    begin.Set("Name", name);
  }
  return begin;
}

MarkupElement& AddStoryboard(MarkupElement& beginStoryboard) {
  return beginStoryboard.Add("Storyboard");
}

MarkupElement& AddStoryboardControl(MarkupElement& trigger, std::string_view action,
                                    std::string_view beginStoryboardName) {
  return trigger.Add(action).Set("BeginStoryboardName", beginStoryboardName);
}

MarkupElement& AddDoubleAnimation(MarkupElement& storyboard, std::string_view targetName,
                                  std::string_view targetProperty, std::int64_t durationMilliseconds) {
  MarkupElement& animation = storyboard.Add("DoubleAnimation");
  SetTarget(animation, targetName, targetProperty);
  animation.Set("Duration", TimeSpanText(durationMilliseconds));
  return animation;
}

MarkupElement& AddKeyFrameAnimation(MarkupElement& storyboard, std::string_view targetName,
                                    std::string_view targetProperty) {
  MarkupElement& animation = storyboard.Add("PropertyAnimationUsingKeyFrames");
  SetTarget(animation, targetName, targetProperty);
  return animation;
}

MarkupElement& AddDiscreteKeyFrame(MarkupElement& animation, std::int64_t keyTimeMilliseconds,
                                   std::string_view value) {
  return animation.Add("DiscreteValueKeyFrame")
      .Set("KeyTime", TimeSpanText(keyTimeMilliseconds))
      .Set("Value", value);
}

}  // namespace Tools::UiMarkup
