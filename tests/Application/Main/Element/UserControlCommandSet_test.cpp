// The user control's command sets: in force only while activated, each
// command held once with one use of it, uses given back with the set; the
// user control's four groups with their suspend counts, and the stop of the
// active character as its group is suspended.

#include "Application/Main/Element/UserControlCommandSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/TargetableCharacter.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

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

// One group's three operations, for the table of groups.
struct Group {
  const char* name;
  std::int32_t (TalmereUserControl::*suspend)();
  std::int32_t (TalmereUserControl::*resume)();
  std::int32_t (TalmereUserControl::*count)() const;
  // A command of the group and one of another group.
  std::string_view member;
  std::string_view outsider;
};

const Group kGroups[] = {
    {"character", &TalmereUserControl::SuspendCharacterCommands, &TalmereUserControl::ResumeCharacterCommands,
     &TalmereUserControl::GetCharacterSuspendCount, "UILuaCommands.StatusEffect",
     "TalmereCommands.LockTarget"},
    {"target", &TalmereUserControl::SuspendTargetCommands, &TalmereUserControl::ResumeTargetCommands,
     &TalmereUserControl::GetTargetSuspendCount, "TalmereCommands.ChangeTargetMouseCursor",
     "TalmereCommands.MoveCamera"},
    {"lock target", &TalmereUserControl::SuspendLockTargetCommands,
     &TalmereUserControl::ResumeLockTargetCommands, &TalmereUserControl::GetLockTargetSuspendCount,
     "TalmereCommands.LockTarget", "TalmereCommands.ChangeTargetNext"},
    {"camera", &TalmereUserControl::SuspendCameraCommands, &TalmereUserControl::ResumeCameraCommands,
     &TalmereUserControl::GetCameraSuspendCount, "TalmereCommands.BackwardCameraOff",
     "TalmereCommands.MoveCharacter"},
};

TEST(TalmereUserControlTest, EachGroupSuspendsOnlyItsOwnCommandsWhileItsCountIsPositive) {
  for (const Group& group : kGroups) {
    SCOPED_TRACE(group.name);
    TalmereUserControl control;
    control.RegisterCommands();
    control.RegisterCommands();
    const RoutedCommand* member = RoutedCommand::Find(group.member);
    const RoutedCommand* outsider = RoutedCommand::Find(group.outsider);
    ASSERT_NE(nullptr, member);
    ASSERT_NE(nullptr, outsider);
    EXPECT_EQ(1U, RoutedCommand::GetUseCount(member)) << "a second registration adds no use";
    const RoutedCommand* stranger =
        RoutedCommand::GetOrCreate(Yorb::Misc::Utf8String("TestCommands.NoGroup"));

    EXPECT_FALSE(control.IsCommandSuspended(member));
    EXPECT_EQ(1, (control.*group.suspend)());
    EXPECT_EQ(2, (control.*group.suspend)());
    EXPECT_EQ(1, (control.*group.resume)());
    EXPECT_TRUE(control.IsCommandSuspended(member)) << "two suspends, one resume: still suspended";
    EXPECT_FALSE(control.IsCommandSuspended(outsider)) << "another group's command runs";
    EXPECT_FALSE(control.IsCommandSuspended(stranger)) << "a command of no group runs";
    EXPECT_EQ(0, (control.*group.resume)());
    EXPECT_FALSE(control.IsCommandSuspended(member));
    EXPECT_EQ(-1, (control.*group.resume)()) << "counts are not clamped";
    EXPECT_EQ(0, (control.*group.suspend)());
    EXPECT_FALSE(control.IsCommandSuspended(member))
        << "back at 0 after an unbalanced resume: nothing suspended";
    EXPECT_EQ(0, (control.*group.count)());
    RoutedCommand::Release(Yorb::Misc::Utf8String("TestCommands.NoGroup"));
  }
}

// An element that records the commands executed on it.
class CommandProbe : public TestSupport::ProbeElement {
 public:
  using ProbeElement::ProbeElement;
  void OnExecuted(Tovi::RoutedEventArgs& args) override {
    if (auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args);
        executed != nullptr && executed->command != nullptr)
      commands.emplace_back(executed->command->GetCommandName());
    ProbeElement::OnExecuted(args);
  }
  std::vector<std::string> commands;
};

// A character: an element that offers a place to target.
class CharacterProbe : public CommandProbe, public TargetableCharacter {
 public:
  using CommandProbe::CommandProbe;
  TargetableCharacter* AsTargetable() override { return this; }
  float GetFacingAngle() const override { return 0.0f; }
  float HitTestScreen(const YORB::Ulka::Engine::Math::Vector&, const CameraElement&) const override {
    return -1.0f;
  }
};

// The thread's context and the routed events, made before the container.
struct RoutedEventsInstalled {
  RoutedEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

class UserControlStopTest : public ::testing::Test {
 protected:
  RoutedEventsInstalled events_;
  // The scene packet of element event k has type k + 20.
  static constexpr std::uint16_t kStopPacket = TalmereUserControl::kStopCharacterEvent + 20;

  TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
};

TEST_F(UserControlStopTest, SuspendingTheCharacterGroupStopsOnlyAnActiveCharacter) {
  TalmereUserControl& control = container_.GetUserControl();
  EXPECT_EQ(1, control.SuspendCharacterCommands()) << "no active element: only counted";
  // The container deletes its elements.
  auto* other = new TestSupport::ProbeElement(0xC1000200, &sender_, &container_, nullptr);
  container_.SetActiveElement(other);
  EXPECT_EQ(2, control.SuspendCharacterCommands());
  EXPECT_TRUE(sender_.TargetsOf(kStopPacket).empty()) << "an element that is not a character is not stopped";
  auto* character = new CharacterProbe(0xC1000201, &sender_, &container_, nullptr);
  container_.SetActiveElement(character);
  EXPECT_EQ(3, control.SuspendCharacterCommands());
  EXPECT_EQ(std::vector<std::uint32_t>{0xC1000201}, sender_.TargetsOf(kStopPacket));
  EXPECT_EQ(std::vector<std::string>{"TalmereCommands.MoveCharacter"}, character->commands);
  EXPECT_EQ(1, control.SuspendCameraCommands()) << "no camera element: only counted";
  container_.Shutdown();
}

TEST_F(UserControlStopTest, SuspendingTheCameraGroupStopsTheCameraFirst) {
  auto* camera = new CommandProbe(kCameraId, &sender_, &container_, nullptr);
  TalmereUserControl& control = container_.GetUserControl();
  control.RegisterCommands();
  EXPECT_EQ(1, control.SuspendCameraCommands());
  EXPECT_EQ((std::vector<std::string>{"TalmereCommands.MoveCamera", "TalmereCommands.ForwardCameraOff",
                                      "TalmereCommands.BackwardCameraOff"}),
            camera->commands);
  EXPECT_EQ(2, control.SuspendCameraCommands());
  EXPECT_EQ(3U, camera->commands.size()) << "once suspended, the container holds back the group's own stops";
  EXPECT_EQ(1, control.ResumeCameraCommands());
  EXPECT_EQ(0, control.ResumeCameraCommands());
  container_.Shutdown();
}

}  // namespace
}  // namespace Application::Main::Element::user_control_command_set_test
