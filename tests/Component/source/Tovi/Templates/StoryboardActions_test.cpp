#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "Component/source/Tovi/Templates/BeginStoryboard.h"
#include "Component/source/Tovi/Templates/DoubleAnimation.h"
#include "Component/source/Tovi/Templates/ExecuteCommandAction.h"
#include "Component/source/Tovi/Templates/SoundPlayerAction.h"
#include "Component/source/Tovi/Templates/StoryboardActions.h"
#include "TemplatesTestSupport.h"

namespace Tovi::Templates::storyboard_actions_test {

using Log = std::vector<std::string>;
using Testing::AnimatedProbe;
using Testing::CountingCommand;
using Testing::LoggingTimeline;
using Testing::LoggingTrigger;
using Testing::SoundHost;
using Yorb::Misc::Utf8String;

// Two triggers of one style: the first with a begin-storyboard action named
// "Fade", the second with the control actions.
struct Style {
  Style() {
    first = new LoggingTrigger(log, "first");
    second = new LoggingTrigger(log, "second");
    triggers.AddOwned(first);
    triggers.AddOwned(second);
    fade = new BeginStoryboard();
    fade->SetName(Utf8String("Fade"));
    fade->AddTimeline(new LoggingTimeline(log, "story"));
    first->GetActions().AddOwned(fade);
  }
  template <class Action>
  Action* Add(const char* name) {
    auto* action = new Action();
    action->SetValueFromString("BeginStoryboardName", Utf8String(name), Local);
    second->GetActions().AddOwned(action);
    return action;
  }
  void Fire(TriggerAction& action) {
    RoutedEventArgs args;
    action.Apply(args, triggers);
  }

  Log log;
  TriggerCollection triggers;
  LoggingTrigger* first = nullptr;
  LoggingTrigger* second = nullptr;
  BeginStoryboard* fade = nullptr;
};

TEST(StoryboardActionsTest, ControlActionsReachTheNamedBeginStoryboardOfTheSameStyle) {
  Style style;
  style.Fire(*style.Add<PauseStoryboard>("Fade"));
  style.Fire(*style.Add<ResumeStoryboard>("Fade"));
  style.Fire(*style.Add<StopStoryboard>("Fade"));
  EXPECT_EQ(style.log, (Log{"story pause", "story resume", "story stop"}));
}

TEST(StoryboardActionsTest, AnActionOfAnotherStylesTriggerIsNotFound) {
  Style style;
  Style other;
  auto* stop = other.Add<StopStoryboard>("Elsewhere");
  style.fade->SetName(Utf8String("Elsewhere"));
  other.Fire(*stop);
  EXPECT_EQ(stop->GetTarget(), nullptr);
  EXPECT_TRUE(style.log.empty());
}

TEST(StoryboardActionsTest, RenamingSearchesAgain) {
  Style style;
  auto* later = new BeginStoryboard();
  later->SetName(Utf8String("Later"));
  later->AddTimeline(new LoggingTimeline(style.log, "later"));
  style.first->GetActions().AddOwned(later);
  auto* stop = style.Add<StopStoryboard>("Fade");
  style.Fire(*stop);
  EXPECT_EQ(stop->GetTarget(), style.fade);
  stop->SetValueFromString("BeginStoryboardName", Utf8String("Later"), Local);
  EXPECT_EQ(stop->GetTarget(), nullptr);
  style.Fire(*stop);
  EXPECT_EQ(stop->GetTarget(), later);
  EXPECT_EQ(style.log, (Log{"story stop", "later stop"}));
}

TEST(StoryboardActionsTest, AControlActionNamingItselfHoldsNothing) {
  Style style;
  auto* stop = style.Add<StopStoryboard>("Self");
  stop->SetName(Utf8String("Self"));
  style.Fire(*stop);
  EXPECT_EQ(stop->GetTarget(), nullptr);
  EXPECT_EQ(stop->GetHolderCount(), 1u) << "only its trigger holds it";
}

TEST(SoundPlayerActionTest, PlaysThroughTheHostAndAStopActionStopsItsFile) {
  SoundHost host;
  Style style;
  auto* sound = new SoundPlayerAction();
  sound->SetName(Utf8String("Click"));
  sound->SetValueFromString("FileNumber", Utf8String("12"), Local);
  sound->SetValueFromString("Index", Utf8String("3"), Local);
  sound->SetValueFromString("Volume", Utf8String("0.5"), Local);
  style.first->GetActions().AddOwned(sound);
  style.Fire(*sound);
  style.Fire(*style.Add<StopStoryboard>("Click"));
  EXPECT_EQ(host.log, (Log{"play 12 3 0.500000 0.000000 1.000000", "stop 12"}));
}

TEST(SoundPlayerActionTest, WithoutAHostNothingHappens) {
  SoundPlayerAction sound;
  RoutedEventArgs args;
  TriggerCollection triggers;
  sound.Apply(args, triggers);
  sound.Stop();
  EXPECT_FLOAT_EQ(sound.GetVolume(), 1.0f);
  EXPECT_FLOAT_EQ(sound.GetPosition().w, 1.0f);
}

struct ParameterCase {
  const char* name;
  const char* parameter;
  const char* property1;
  const char* property2;
  std::int32_t expectedKind;
  const char* expectedText;
  std::int32_t expectedValue;
};

class ExecuteCommandActionTest : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ExecuteCommandActionTest, BuildsTheParameterFromTheSourcesProperties) {
  const ParameterCase& test = GetParam();
  CountingCommand command("ExecuteCommandActionTest.Run");
  AnimatedProbe source;
  source.SetLevel(2.5f);
  source.SetCount(42);
  source.SetValueFromString("Caption", Utf8String("hello"), Local);
  ExecuteCommandAction action;
  action.SetValueFromString("Command", Utf8String("ExecuteCommandActionTest.Run"), Local);
  action.SetValueFromString("CommandParameter", Utf8String(test.parameter), Local);
  action.SetValueFromString("PropertyName1", Utf8String(test.property1), Local);
  action.SetValueFromString("PropertyName2", Utf8String(test.property2), Local);
  RoutedEventArgs args;
  args.source = &source;
  TriggerCollection triggers;
  action.Apply(args, triggers);
  ASSERT_EQ(command.executions, 1);
  EXPECT_TRUE(command.hadTarget) << "the source is a framework element";
  EXPECT_TRUE(command.hadArgs);
  EXPECT_EQ(command.lastParameter.kind, test.expectedKind);
  if (test.expectedKind == Input::CommandParameter::kKindString) {
    EXPECT_STREQ(command.lastParameter.text.GetBuffer(), test.expectedText);
  } else if (test.expectedKind == Input::CommandParameter::kKindOneInteger) {
    EXPECT_EQ(command.lastParameter.value1, test.expectedValue);
  }
}

const ParameterCase kParameterCases[] = {
    {"AFloatTextStaysAString", "{CommandParameter String,%s}", "Level", "",
     Input::CommandParameter::kKindString, "2.500000", 0},
    {"ADecimalTextBecomesAnInteger", "%s", "Count", "", Input::CommandParameter::kKindOneInteger, "", 42},
    {"TwoMarkersTakeBothTexts", "{CommandParameter String,%s-%s}", "Caption", "Count",
     Input::CommandParameter::kKindString, "hello-42", 0},
    {"BothNamesEmptyPassTheParameterUnchanged", "{CommandParameter String,%s}", "", "",
     Input::CommandParameter::kKindString, "%s", 0},
    {"OtherConversionsAreCopiedNotFormatted", "{CommandParameter String,%d%n%x%s%s%s}", "Caption", "",
     Input::CommandParameter::kKindString, "%d%n%xhello", 0},
    {"AnEventParameterNameGivesAnEmptyText", "{CommandParameter String,[%s]}", "%0", "Caption",
     Input::CommandParameter::kKindString, "[]", 0},
    {"AnIntegerParameterHoldsNoPattern", "{CommandParameter Int,5}", "Caption", "",
     Input::CommandParameter::kKindNone, "", 0},
    {"AMissingPropertyLeavesTheTextEmpty", "{CommandParameter String,%s}", "NoSuchProperty", "",
     Input::CommandParameter::kKindString, "%s", 0},
};

INSTANTIATE_TEST_SUITE_P(Parameters, ExecuteCommandActionTest, ::testing::ValuesIn(kParameterCases),
                         [](const ::testing::TestParamInfo<ParameterCase>& info) { return info.param.name; });

TEST(ExecuteCommandActionSubstitutionTest, ALongResultIsCutTo511Bytes) {
  const std::string long1(400, 'a');
  const std::string long2(400, 'b');
  const Utf8String result = ExecuteCommandAction::SubstituteTexts(
      Utf8String("%s%s"), Utf8String(long1.c_str()), Utf8String(long2.c_str()));
  EXPECT_EQ(result.GetByteLength(), 511u);
}

TEST(ExecuteCommandActionSourceTest, ASourceThatIsNoElementExecutesWithoutTarget) {
  CountingCommand command("ExecuteCommandActionSourceTest.Run");
  ExecuteCommandAction action;
  action.SetValueFromString("Command", Utf8String("ExecuteCommandActionSourceTest.Run"), Local);
  DoubleAnimation notAnElement;
  RoutedEventArgs args;
  args.source = &notAnElement;
  TriggerCollection triggers;
  action.Apply(args, triggers);
  EXPECT_EQ(command.executions, 1);
  EXPECT_FALSE(command.hadTarget);
  args.source = nullptr;
  action.Apply(args, triggers);
  EXPECT_EQ(command.executions, 1) << "no source, nothing executed";
}

}  // namespace Tovi::Templates::storyboard_actions_test
