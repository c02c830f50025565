// Storyboards written with the helpers: the exact text the toolkit's
// reader gets, well-formed under libxml2 and xmllint.

#include "tools/UiMarkup/AnimationMarkup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "UiMarkupTestSupport.h"
#include "tools/UiMarkup/FormMarkup.h"

namespace Tools::UiMarkup::animation_markup_test {

TEST(AnimationMarkupTest, ATemplateTriggerWithStoryboardsAndAControlAction) {
  MarkupElement dictionary = MakeResourceDictionary();
  MarkupElement& control = AddControlTemplate(dictionary, "FadingButton", "Button");
  MarkupElement& trigger = PropertyElement(control, "Triggers").Add("EventTrigger");
  trigger.Set("RoutedEvent", "MouseEnter");
  MarkupElement& storyboard = AddStoryboard(AddBeginStoryboard(trigger, "Fade"));
  storyboard.Set("CompletedCommand", "FadeDone");
  AddDoubleAnimation(storyboard, "", "Opacity", 200).Set("To", "1").Set("ToAccelType", "SlowDown");
  MarkupElement& frames = AddKeyFrameAnimation(storyboard, "Label_Title", "Text");
  AddDiscreteKeyFrame(frames, 0, "A");
  AddDiscreteKeyFrame(frames, 1500, "B & C");
  AddStoryboardControl(control.Add("EventTrigger").Set("RoutedEvent", "MouseLeave"), "StopStoryboard",
                       "Fade");
  const std::string text = test_support::WriteChecked(dictionary);
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
            "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n"
            "  <ControlTemplate x:Key=\"FadingButton\" TargetType=\"{x:Type Button}\">\n"
            "    <ControlTemplate.Triggers>\n"
            "      <EventTrigger RoutedEvent=\"MouseEnter\">\n"
            "        <BeginStoryboard Name=\"Fade\">\n"
            "          <Storyboard CompletedCommand=\"FadeDone\">\n"
            "            <DoubleAnimation Storyboard.TargetProperty=\"Opacity\" Duration=\"0.200\" To=\"1\" "
            "ToAccelType=\"SlowDown\"/>\n"
            "            <PropertyAnimationUsingKeyFrames Storyboard.TargetName=\"Label_Title\" "
            "Storyboard.TargetProperty=\"Text\">\n"
            "              <DiscreteValueKeyFrame KeyTime=\"0.000\" Value=\"A\"/>\n"
            "              <DiscreteValueKeyFrame KeyTime=\"1.500\" Value=\"B &amp; C\"/>\n"
            "            </PropertyAnimationUsingKeyFrames>\n"
            "          </Storyboard>\n"
            "        </BeginStoryboard>\n"
            "      </EventTrigger>\n"
            "    </ControlTemplate.Triggers>\n"
            "    <EventTrigger RoutedEvent=\"MouseLeave\">\n"
            "      <StopStoryboard BeginStoryboardName=\"Fade\"/>\n"
            "    </EventTrigger>\n"
            "  </ControlTemplate>\n"
            "</ResourceDictionary>\n");
}

struct TimeCase {
  const char* name;
  std::int64_t milliseconds;
  const char* text;
};

class TimeSpanTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeSpanTextTest, WritesSecondsWithThreeDecimals) {
  EXPECT_EQ(TimeSpanText(GetParam().milliseconds), GetParam().text);
}

const TimeCase kTimeCases[] = {
    {"Zero", 0, "0.000"},
    {"AQuarterSecond", 250, "0.250"},
    {"AnHourAndAHalf", 5400000, "5400.000"},
    {"Negative", -1500, "-1.500"},
    {"MostNegative", INT64_MIN, "-9223372036854775.808"},
};

INSTANTIATE_TEST_SUITE_P(Times, TimeSpanTextTest, ::testing::ValuesIn(kTimeCases),
                         [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

}  // namespace Tools::UiMarkup::animation_markup_test
