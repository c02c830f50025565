// The user control's command sets: in force only while activated, each
// command held once with one use of it, uses given back with the set.

#include "Application/Main/Element/UserControlCommandSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "Component/source/Tovi/Input/RoutedCommand.h"

namespace Application::Main::Element::user_control_command_set_test {
namespace {

using Tovi::Input::RoutedCommand;

constexpr std::string_view kJump = "TestCommands.CommandSetJump";
constexpr std::string_view kDuck = "TestCommands.CommandSetDuck";

TEST(UserControlCommandSetTest, ASetBlocksItsCommandsOnlyWhileInForce) {
  TalmereUserControl control;
  UserControlCommandSet& set = control.GetCommandSet(2);
  set.AddCommand(kJump);
  const RoutedCommand* jump = RoutedCommand::Find(kJump);
  ASSERT_NE(nullptr, jump);
  EXPECT_FALSE(control.IsCommandBlocked(jump)) << "counter 0: not in force";
  EXPECT_EQ(1, set.Activate());
  EXPECT_TRUE(control.IsCommandBlocked(jump));
  EXPECT_EQ(0, set.Deactivate());
  EXPECT_EQ(-1, set.Deactivate());
  EXPECT_EQ(0, set.Activate());
  EXPECT_FALSE(set.Contains(jump)) << "a counter back at 0 is not in force";
}

TEST(UserControlCommandSetTest, EachCommandIsHeldOnceAndGivenBackWithTheSet) {
  {
    UserControlCommandSet set;
    set.AddCommand(kDuck);
    set.AddCommand(kDuck);
    EXPECT_EQ(1U, set.GetCommandCount());
    const RoutedCommand* duck = RoutedCommand::Find(kDuck);
    ASSERT_NE(nullptr, duck);
    EXPECT_EQ(1U, RoutedCommand::GetUseCount(duck)) << "the second add gives its use back";
    UserControlCommandSet other;
    other.AddCommand(kDuck);
    EXPECT_EQ(2U, RoutedCommand::GetUseCount(duck));
  }
  EXPECT_EQ(nullptr, RoutedCommand::Find(kDuck)) << "the last use went with the sets";
}

}  // namespace
}  // namespace Application::Main::Element::user_control_command_set_test
