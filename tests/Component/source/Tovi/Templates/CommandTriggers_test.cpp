// A command trigger fires on the execution of its own routed command on the
// styled element, optionally only with its parameter, and keeps the
// executed parameter for its actions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Templates/CommandTrigger.h"
#include "TriggerTestSupport.h"

namespace Tovi::Templates::command_triggers_test {

using Input::CommandParameter;
using Input::RoutedCommand;
using Testing::RecordingAction;
using Testing::StyledElement;
using Testing::TriggerFixture;
using Yorb::Misc::Utf8String;

CommandParameter Parameter(const char* text) {
  CommandParameter parameter;
  parameter.Parse(text);
  return parameter;
}

class CommandTriggerTest : public TriggerFixture {
 protected:
  void SetUp() override {
    TriggerFixture::SetUp();
    trigger = &element.AddTrigger<CommandTrigger>();
    ASSERT_TRUE(trigger->SetValueFromString("Command", Utf8String("TriggerTest.Open"), Local));
    trigger->GetActions().Add(new RecordingAction(runs_, "open"));
  }

  void Execute(const char* commandName, const char* parameter) {
    RoutedCommand* command = RoutedCommand::Find(std::string_view(commandName));
    ASSERT_NE(command, nullptr);
    Input::ElementCommandTarget target(element);
    command->Execute(Parameter(parameter), &target, nullptr);
  }

  StyledElement element;
  CommandTrigger* trigger = nullptr;
};

TEST_F(CommandTriggerTest, FiresForEveryExecutionAndKeepsTheParameter) {
  Execute("TriggerTest.Open", "7");
  Execute("TriggerTest.Open", "{CommandParameter String,menu}");
  EXPECT_EQ(runs_.size(), 2u);
  Utf8String text;
  ASSERT_TRUE(trigger->GetValueAsString("RoutedCommandParameter", text));
  EXPECT_EQ(text, Parameter("{CommandParameter String,menu}").ToString());
}

TEST_F(CommandTriggerTest, OnlyItsOwnCommandAndItsParameterFireIt) {
  RoutedCommand other(Utf8String("TriggerTest.Other"));
  Execute("TriggerTest.Other", "7");
  EXPECT_TRUE(runs_.empty());
  ASSERT_TRUE(trigger->SetValueFromString("CommandParameter", Utf8String("7"), Local));
  Execute("TriggerTest.Open", "8");
  EXPECT_TRUE(runs_.empty());
  Execute("TriggerTest.Open", "7");
  EXPECT_EQ(runs_.size(), 1u);
  EXPECT_TRUE(trigger->GetRoutedCommandParameter().Equals(Parameter("7")));
}

TEST_F(CommandTriggerTest, TheParameterIsKeptEvenWhenTheInputModeStopsTheTrigger) {
  ASSERT_TRUE(trigger->SetValueFromString("IsMouseOperation", Utf8String("False"), Local));
  ASSERT_TRUE(trigger->SetValueFromString("IsAnchorOperation", Utf8String("True"), Local));
  Execute("TriggerTest.Open", "5");
  EXPECT_TRUE(runs_.empty()) << "no anchor element: mouse operation, which the trigger sits out";
  EXPECT_TRUE(trigger->GetRoutedCommandParameter().Equals(Parameter("5")));
}

}  // namespace Tovi::Templates::command_triggers_test
