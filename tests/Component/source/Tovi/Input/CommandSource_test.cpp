// The command-source part: the three properties by id as text, the target
// found by name (also when the element comes later, never once it is
// gone), and running the command on the target with the parameter.

#include "Component/source/Tovi/Input/CommandSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/CommandSourcePropertyInfo.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace {

using Tovi::Input::RoutedCommand;
using Yorb::Misc::Utf8String;

// An element with a command-source part, as a button has one.
class CommandSourceElement final : public Tovi::FrameworkElement {
 public:
  class Source final : public Tovi::Input::ICommandSource {
   public:
    using ICommandSource::ICommandSource;
    void OnCommandSourcePropertyChanged(Tovi::DependencyPropertyChangedEventArgs&) override {}
  };

  Source source{*this};
};

// Records the commands that reach it with their parameter text.
class CommandTargetElement final : public Tovi::FrameworkElement {
 public:
  void OnExecuted(Tovi::RoutedEventArgs& args) override {
    if (auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args)) {
      if (executed->command != nullptr) {
        seen.push_back(std::string(executed->command->GetCommandName()) + "|" +
                       executed->command->GetParameterText().GetBuffer());
        args.handled = 1;
      }
    }
    FrameworkElement::OnExecuted(args);
  }
  std::vector<std::string> seen;
};

class CommandSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
  }
  void TearDown() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  static std::string Text(const Tovi::Input::ICommandSource& source, std::int32_t id) {
    Utf8String out;
    EXPECT_TRUE(source.GetValueAsString(id, out));
    return out.GetBuffer();
  }

  Tovi::StartupList events_;
};

TEST_F(CommandSourceTest, ARegisteredCommandIsFoundAndAnUnknownNameMakesOne) {
  RoutedCommand known(Utf8String("SourceTest.Known"));
  {
    CommandSourceElement element;
    EXPECT_TRUE(element.source.SetValueFromString(Tovi::kCommandPropertyId, Utf8String("SourceTest.Known"),
                                                  Tovi::Local));
    EXPECT_EQ(element.source.GetCommand(), &known);
    EXPECT_EQ(Text(element.source, Tovi::kCommandPropertyId), "SourceTest.Known");

    EXPECT_TRUE(element.source.SetValueFromString(Tovi::kCommandPropertyId, Utf8String("SourceTest.Made"),
                                                  Tovi::Local));
    RoutedCommand* made = element.source.GetCommand();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(RoutedCommand::IsAlive(made)) << "made by name";
    EXPECT_EQ(RoutedCommand::Find(std::string_view("SourceTest.Made")), made);
  }
  EXPECT_EQ(RoutedCommand::Find(std::string_view("SourceTest.Known")), &known)
      << "a command built here stays";
  EXPECT_EQ(RoutedCommand::Find(std::string_view("SourceTest.Made")), nullptr) << "went with its source";
}

TEST_F(CommandSourceTest, TheTargetIsFoundByNameEvenWhenItComesLaterAndNeverOnceGone) {
  CommandSourceElement element;
  EXPECT_TRUE(
      element.source.SetValueFromString(Tovi::kCommandTargetPropertyId, Utf8String("target"), Tovi::Local));
  EXPECT_EQ(element.source.GetCommandTarget(element), nullptr) << "nothing of that name yet";
  EXPECT_EQ(Text(element.source, Tovi::kCommandTargetPropertyId), "");

  auto later = std::make_unique<CommandTargetElement>();
  ASSERT_TRUE(later->SetName(Utf8String("target")));
  element.AddLogicalChild(*later);
  EXPECT_EQ(element.source.GetCommandTarget(element), later.get()) << "the remembered name finds it now";

  EXPECT_TRUE(
      element.source.SetValueFromString(Tovi::kCommandTargetPropertyId, Utf8String("target"), Tovi::Local));
  Utf8String pointer;
  Tovi::FormatObjectReference(later.get(), pointer);
  EXPECT_EQ(Text(element.source, Tovi::kCommandTargetPropertyId), pointer.GetBuffer());
  element.RemoveLogicalChild(*later);
  later.reset();
  EXPECT_EQ(element.source.GetCommandTarget(element), nullptr) << "a destroyed target is never answered";
  EXPECT_EQ(Text(element.source, Tovi::kCommandTargetPropertyId), "");
}

TEST_F(CommandSourceTest, ExecuteRunsTheCommandOnTheTargetWithTheParameter) {
  RoutedCommand open(Utf8String("SourceTest.Open"));
  CommandSourceElement element;
  EXPECT_FALSE(element.source.ExecuteCommand()) << "no command: nothing runs";
  CommandTargetElement target;
  ASSERT_TRUE(target.SetName(Utf8String("pane")));
  element.AddLogicalChild(target);
  ASSERT_TRUE(element.source.SetValueFromString(Tovi::kCommandPropertyId, Utf8String("SourceTest.Open"),
                                                Tovi::Local));
  ASSERT_TRUE(
      element.source.SetValueFromString(Tovi::kCommandTargetPropertyId, Utf8String("pane"), Tovi::Local));
  ASSERT_TRUE(element.source.SetValueFromString(Tovi::kCommandParameterPropertyId,
                                                Utf8String("{CommandParameter String,readme}"), Tovi::Local));
  EXPECT_EQ(Text(element.source, Tovi::kCommandParameterPropertyId), "{CommandParameter String,readme}");
  EXPECT_EQ(element.source.GetCommandParameter().kind, Tovi::Input::CommandParameter::kKindString);
  EXPECT_TRUE(element.source.ExecuteCommand());
  const std::vector<std::string> expected = {"SourceTest.Open|readme"};
  EXPECT_EQ(target.seen, expected);
  element.RemoveLogicalChild(target);
}

TEST_F(CommandSourceTest, AnUnknownIdIsRefused) {
  CommandSourceElement element;
  Utf8String out;
  EXPECT_FALSE(element.source.SetValueFromString(3, Utf8String("x"), Tovi::Local));
  EXPECT_FALSE(element.source.GetValueAsString(-1, out));
}

}  // namespace
