// Commands reaching framework elements through their routed events: the
// command target routes the executed event with the command's name and a
// parameter the element may answer through.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace {

using Tovi::Input::CommandParameter;
using Tovi::Input::ElementCommandTarget;
using Tovi::Input::RoutedCommand;
using Yorb::Misc::Utf8String;

// Records the commands that reach it with their focus request.
class CommandRecorder : public Tovi::FrameworkElement {
 public:
  void OnExecuted(Tovi::RoutedEventArgs& args) override {
    if (auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args)) {
      if (executed->command != nullptr) {
        seen.emplace_back(std::string(executed->command->GetCommandName()),
                          executed->command->GetFocusRequest());
      }
    }
    FrameworkElement::OnExecuted(args);
  }
  std::vector<std::pair<std::string, std::int32_t>> seen;
};

class CommandRouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    parent_.AddInputChild(&child_);
    parent_.AddLogicalChild(child_);
  }
  void TearDown() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  static CommandParameter Text(const char* text) {
    CommandParameter parameter;
    parameter.Parse(text);
    return parameter;
  }

  Tovi::StartupList events_;
  CommandRecorder parent_;
  CommandRecorder child_;
};

TEST_F(CommandRouteTest, SetPropertyReachesTheTargetElement) {
  RoutedCommand setProperty(Utf8String("ApplicationCommands.SetProperty"));
  ElementCommandTarget target(child_);
  EXPECT_TRUE(setProperty.Execute(Text("Width,120"), &target, nullptr));
  EXPECT_EQ(child_.GetWidth(), 120.0f);
  EXPECT_EQ(parent_.GetWidth(), Tovi::kAutoLength) << "handled at the target";
}

TEST_F(CommandRouteTest, GetPropertyAnswersThroughTheParameter) {
  ASSERT_TRUE(parent_.SetName(Utf8String("panel")));
  ASSERT_TRUE(parent_.SetHeight(64));
  RoutedCommand getProperty(Utf8String("ApplicationCommands.GetProperty"));
  ElementCommandTarget target(child_);
  const CommandParameter asked = Text("panel,Height");
  EXPECT_TRUE(getProperty.Execute(asked, &target, nullptr));
  EXPECT_STREQ(target.GetParameter().text.GetBuffer(), "64.000000");
  EXPECT_STREQ(asked.text.GetBuffer(), "panel,Height") << "the caller's own parameter is not written";
}

TEST_F(CommandRouteTest, AFailedFocusMoveRunsNotMovedFocusWithTheRequest) {
  RoutedCommand moveFocus(Utf8String("ApplicationCommands.MoveFocus"));
  RoutedCommand notMoved(Utf8String("ApplicationCommands.NotMovedFocus"));
  ElementCommandTarget target(child_);
  CommandParameter request;
  request.kind = CommandParameter::kKindOneInteger;
  request.value1 = 4;
  EXPECT_TRUE(moveFocus.Execute(request, &target, nullptr));
  const std::vector<std::pair<std::string, std::int32_t>> expected = {
      {"ApplicationCommands.MoveFocus", 4}, {"ApplicationCommands.NotMovedFocus", 4}};
  EXPECT_EQ(child_.seen, expected);
  // The follow-up runs inside the child's handling, so it reaches the parent
  // first. Class handlers see handled events too; the parent leaves the
  // handled move alone, so no second follow-up is run.
  const std::vector<std::pair<std::string, std::int32_t>> atParent = {
      {"ApplicationCommands.NotMovedFocus", 4}, {"ApplicationCommands.MoveFocus", 4}};
  EXPECT_EQ(parent_.seen, atParent);
}

TEST_F(CommandRouteTest, AnUnknownCommandBubblesUnhandled) {
  RoutedCommand other(Utf8String("ApplicationCommands.Unheard"));
  ElementCommandTarget target(child_);
  EXPECT_FALSE(other.Execute(Text(""), &target, nullptr));
  EXPECT_EQ(parent_.seen.size(), 1u);
}

// Destroys its child when the preview of a command tunnels through it.
class DestroyingParent : public CommandRecorder {
 public:
  void OnPreviewExecuted(Tovi::RoutedEventArgs& args) override {
    CommandRecorder::OnPreviewExecuted(args);
    delete child;
    child = nullptr;
  }
  CommandRecorder* child = nullptr;
};

TEST_F(CommandRouteTest, ATargetDestroyedDuringThePreviewGetsNoExecutedEvent) {
  DestroyingParent parent;
  parent.child = new CommandRecorder;
  parent.AddInputChild(parent.child);
  parent.AddLogicalChild(*parent.child);
  RoutedCommand other(Utf8String("ApplicationCommands.Unheard"));
  {
    ElementCommandTarget target(*parent.child);
    EXPECT_FALSE(other.Execute(Text(""), &target, nullptr));
    EXPECT_FALSE(target.IsElementAlive());
  }
  EXPECT_EQ(parent.child, nullptr);
  EXPECT_TRUE(parent.seen.empty()) << "no executed event was raised from the destroyed element";
}

}  // namespace
