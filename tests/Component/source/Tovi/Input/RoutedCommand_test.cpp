#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/CommandRoute.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/StartupList.h"

namespace {

using Tovi::StartupList;
using Tovi::Input::CommandEventArgs;
using Tovi::Input::CommandId;
using Tovi::Input::CommandOrigin;
using Tovi::Input::CommandParameter;
using Tovi::Input::ICommandTarget;
using Tovi::Input::NullCommand;
using Tovi::Input::RoutedCommand;
using Tovi::Input::RoutedCommands;
using Yorb::Misc::Utf8String;

// The command vocabulary, written out by hand rather than taken from the
// list under test: the application's commands (built first), then the
// toolkit's.
const char* const kApplicationNames[] = {
    "TalmereCommands.MoveCharacter",
    "TalmereCommands.ShiftMoveCharacter",
    "TalmereCommands.ChangeMoveCharacterMode",
    "TalmereCommands.MoveCamera",
    "TalmereCommands.MoveCharacterAutoRun",
    "TalmereCommands.ChangeCameraMode",
    "TalmereCommands.ChangeCameraLock",
    "TalmereCommands.ForwardCameraOn",
    "TalmereCommands.ForwardCameraOff",
    "TalmereCommands.BackwardCameraOn",
    "TalmereCommands.BackwardCameraOff",
    "TalmereCommands.DefaultCameraPosition",
    "TalmereCommands.Chat",
    "TalmereCommands.FocusLogWindow",
    "TalmereCommands.Menu",
    "TalmereCommands.ChangeTargetNext",
    "TalmereCommands.ChangeTargetPrev",
    "TalmereCommands.ChangeTargetRight",
    "TalmereCommands.ChangeTargetLeft",
    "TalmereCommands.ChangeTargetMode",
    "TalmereCommands.ChangeTargetMouseCursor",
    "TalmereCommands.LockTarget",
    "TalmereCommands.BattleAlt",
    "TalmereCommands.Test",
    "TalmereCommands.LogControlWait0",
    "TalmereCommands.LogControlPressKey",
    "TalmereCommands.LogControlPressKeyCancel",
    "TalmereCommands.DisplayMainTarget",
    "TalmereCommands.HideMainTarget",
    "TalmereCommands.CloseMainTarget",
    "TalmereCommands.DisplaySubTarget",
    "TalmereCommands.HideSubTarget",
    "TalmereCommands.DisplayLockonImage",
    "LogControl.PressKey",
    "LogControl.PressKeyCancel",
    "LogControl.PressedKey",
    "MBO",
    "MBY",
    "MBN",
    "TextBoxBase.CarriageReturn",
    "MapScreen.Move",
    "ErrorDialogResults.Ok",
    "ErrorDialogResults.Yes",
    "ErrorDialogResults.No",
    "ErrorDialogResults.Cancel",
    "ErrorDialogResults.Abort",
};

const char* const kToolkitNames[] = {
    "ApplicationCommands.Show",
    "ApplicationCommands.ShowInactive",
    "ApplicationCommands.Hide",
    "ApplicationCommands.Close",
    "ApplicationCommands.Copy",
    "ApplicationCommands.MoveFocus",
    "ApplicationCommands.MoveWindow",
    "ApplicationCommands.ResizeWindow",
    "ApplicationCommands.DestroyWindow",
    "ApplicationCommands.InvisibleWindow",
    "ApplicationCommands.Operate",
    "ApplicationCommands.OperateRepeat",
    "ApplicationCommands.NotMovedFocus",
    "ApplicationCommands.SetProperty",
    "ApplicationCommands.GetProperty",
    "ApplicationCommands.ShowWindow",
    "ApplicationCommands.Focus",
    "ApplicationCommands.Null",
    "TextBoxBase.CaretLeft",
    "TextBoxBase.CaretUp",
    "TextBoxBase.CaretRight",
    "TextBoxBase.CaretDown",
    "TextBoxBase.CaretLeftSelect",
    "TextBoxBase.CaretUpSelect",
    "TextBoxBase.CaretRightSelect",
    "TextBoxBase.CaretDownSelect",
    "TextBoxBase.Delete",
    "TextBoxBase.Paste",
    "TextBoxBase.Copy",
    "TextBoxBase.SelectAll",
    "ScrollBar.LineDownCommand",
    "ScrollBar.LineLeftCommand",
    "ScrollBar.LineRightCommand",
    "ScrollBar.LineUpCommand",
    "ScrollBar.PageDownCommand",
    "ScrollBar.PageLeftCommand",
    "ScrollBar.PageRightCommand",
    "ScrollBar.PageUpCommand",
    "ScrollBar.ScrollToBottomCommand",
    "ScrollBar.ScrollToEndCommand",
    "ScrollBar.ScrollToHomeCommand",
    "ScrollBar.ScrollToHorizontalOffsetCommand",
    "ScrollBar.ScrollToLeftEndCommand",
    "ScrollBar.ScrollToRightEndCommand",
    "ScrollBar.ScrollToTopCommand",
    "ScrollBar.ScrollToVerticalOffsetCommand",
    "ScrollBar.ScrollHereCommand",
    "ScrollViewer.PageUpCommand",
    "ScrollViewer.PageDownCommand",
    "ScrollViewer.LineUpCommand",
    "ScrollViewer.LineDownCommand",
    "ScrollViewer.LineLeftCommand",
    "ScrollViewer.LineRightCommand",
    "Selector.SelectIndex",
    "Slider.IncreaseSmall",
    "Slider.DecreaseSmall",
    "Slider.IncreaseLarge",
    "Slider.DecreaseLarge",
    "Slider.AddCommandParameter",
    "Slider.MaximizeValue",
    "Slider.MinimizeValue",
    "ComboBox.OpenDropDown",
    "ComboBox.CloseDropDown",
    "TabControl.NextTabItem",
    "TabControl.PreviousTabItem",
};

constexpr std::size_t kApplicationCount = std::size(kApplicationNames);
constexpr std::size_t kToolkitCount = std::size(kToolkitNames);

std::vector<std::string> LiveNames() {
  std::vector<std::string> names;
  for (const RoutedCommand* command : RoutedCommand::GetLiveCommands()) {
    names.emplace_back(command->GetNameView());
  }
  return names;
}

std::vector<std::string> Names(const char* const* first, std::size_t count) {
  return {first, first + count};
}

std::vector<std::string> AllNames() {
  std::vector<std::string> names = Names(kApplicationNames, kApplicationCount);
  for (const char* name : kToolkitNames) {
    names.emplace_back(name);
  }
  return names;
}

TEST(RoutedCommandTableTest, RowsAreTheVocabularyInStartUpOrder) {
  ASSERT_EQ(kApplicationCount, 46U);
  ASSERT_EQ(kToolkitCount, 65U);
  const auto rows = Tovi::Input::GetCommandRows();
  ASSERT_EQ(rows.size(), kApplicationCount + kToolkitCount);
  ASSERT_EQ(rows.size(), Tovi::Input::kBuiltInCommandCount);
  const std::vector<std::string> expected = AllNames();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(std::string(rows[i].name), expected[i]);
    EXPECT_EQ(static_cast<std::size_t>(rows[i].id), i);
    EXPECT_EQ(rows[i].origin, i < kApplicationCount ? CommandOrigin::Application : CommandOrigin::Toolkit);
  }
}

TEST(RoutedCommandTableTest, RegistrationBuildsEachOriginInOrderAndTeardownEmptiesTheList) {
  ASSERT_TRUE(RoutedCommand::GetLiveCommands().empty());
  {
    StartupList list;
    Tovi::Input::RegisterApplicationCommands(list);
    EXPECT_EQ(LiveNames(), Names(kApplicationNames, kApplicationCount));
    EXPECT_EQ(RoutedCommands::ApplicationCommands_Close(), nullptr);

    Tovi::Input::RegisterRoutedCommands(list);
    EXPECT_EQ(LiveNames(), AllNames());
    EXPECT_EQ(list.GetCount(), kApplicationCount + kToolkitCount);

    for (const auto& row : Tovi::Input::GetCommandRows()) {
      SCOPED_TRACE(row.name);
      RoutedCommand* command = Tovi::Input::GetCommand(row.id);
      ASSERT_NE(command, nullptr);
      EXPECT_EQ(command->GetNameView(), std::string_view(row.name));
      EXPECT_EQ(RoutedCommand::Find(Utf8String(row.name)), command);
      EXPECT_FALSE(RoutedCommand::IsAlive(command));
      EXPECT_EQ(dynamic_cast<NullCommand*>(command) != nullptr,
                row.id == CommandId::ApplicationCommands_Null);
    }
    EXPECT_EQ(RoutedCommands::TalmereCommands_MoveCharacter(), RoutedCommand::GetLiveCommands().front());
    EXPECT_TRUE(RoutedCommands::ApplicationCommands_Null()->IsKindOf("NullCommand"));
    EXPECT_TRUE(RoutedCommands::ApplicationCommands_Null()->IsKindOf("RoutedCommand"));
  }
  EXPECT_TRUE(RoutedCommand::GetLiveCommands().empty());
  EXPECT_EQ(RoutedCommands::TalmereCommands_MoveCharacter(), nullptr);
  EXPECT_EQ(Tovi::Input::GetCommand(CommandId::Count), nullptr);
}

TEST(RoutedCommandTableTest, SliderMinimizeValueIsFoundByItsPlainName) {
  StartupList list;
  Tovi::Input::RegisterApplicationCommands(list);
  Tovi::Input::RegisterRoutedCommands(list);
  RoutedCommand* slider = RoutedCommands::Slider_MinimizeValue();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(RoutedCommand::Find(Utf8String("Slider.MinimizeValue")), slider);
  // Made by name from markup, it is the registered command, not a second one.
  EXPECT_EQ(RoutedCommand::GetOrCreate(Utf8String("Slider.MinimizeValue")), slider);
  EXPECT_FALSE(RoutedCommand::IsAlive(slider));
  EXPECT_EQ(RoutedCommand::GetLiveCommands().size(), kApplicationCount + kToolkitCount);
  EXPECT_EQ(RoutedCommand::Find(Utf8String("Slider.MinimizeValue\t")), nullptr);
}

TEST(RoutedCommandTableTest, NamesAreComparedByteForByte) {
  StartupList list;
  Tovi::Input::RegisterApplicationCommands(list);
  Tovi::Input::RegisterRoutedCommands(list);
  struct Case {
    const char* name;
    std::string text;
    bool found;
  };
  const Case cases[] = {
      {"exact", "ApplicationCommands.Close", true},
      {"short name without area", "MBO", true},
      {"other case", "applicationcommands.close", false},
      {"trailing blank", "ApplicationCommands.Close ", false},
      {"leading blank", " ApplicationCommands.Close", false},
      {"area only", "ApplicationCommands", false},
      {"member only", "Close", false},
      {"empty", "", false},
      {"embedded zero byte", std::string("MBO\0X", 5), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8String text(c.text.data(), static_cast<int>(c.text.size()));
    RoutedCommand* found = RoutedCommand::Find(text);
    EXPECT_EQ(found != nullptr, c.found);
    if (found != nullptr) {
      EXPECT_EQ(found->GetNameView(), c.text);
    }
  }
}

// Steps through GetOrCreate and Release, checking after each step whether
// the name is found, its use count and whether it counts as made by name.
TEST(RoutedCommandCountTest, GetOrCreateAndReleaseCountUses) {
  enum class Op { GetOrCreate, Release };
  struct Step {
    Op op;
    std::uint32_t uses;
    bool found;
  };
  struct Case {
    const char* name;
    const char* command;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"built-in is returned uncounted",
       "ApplicationCommands.Close",
       {{Op::GetOrCreate, 0, true},
        {Op::GetOrCreate, 0, true},
        {Op::Release, 0, true},
        {Op::Release, 0, true}}},
      {"made by name lives until its last release",
       "Game.Jump",
       {{Op::GetOrCreate, 1, true},
        {Op::GetOrCreate, 2, true},
        {Op::Release, 1, true},
        {Op::Release, 0, false}}},
      {"release of an unknown name changes nothing", "Game.Unknown", {{Op::Release, 0, false}}},
      {"released again after deletion changes nothing",
       "Game.Once",
       {{Op::GetOrCreate, 1, true}, {Op::Release, 0, false}, {Op::Release, 0, false}}},
      {"made again after deletion starts over",
       "Game.Again",
       {{Op::GetOrCreate, 1, true},
        {Op::Release, 0, false},
        {Op::GetOrCreate, 1, true},
        {Op::Release, 0, false}}},
      {"empty name is a name", "", {{Op::GetOrCreate, 1, true}, {Op::Release, 0, false}}},
  };

  StartupList list;
  Tovi::Input::RegisterApplicationCommands(list);
  Tovi::Input::RegisterRoutedCommands(list);
  const std::size_t builtIn = RoutedCommand::GetLiveCommands().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8String name(c.command);
    RoutedCommand* first = nullptr;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = c.steps[i];
      if (step.op == Op::GetOrCreate) {
        RoutedCommand* got = RoutedCommand::GetOrCreate(name);
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(got->GetCommandName().Equals(name));
        // Every use while the command lives is the same command.
        EXPECT_TRUE(first == nullptr || got == first);
        first = got;
      } else {
        RoutedCommand::Release(name);
      }
      RoutedCommand* found = RoutedCommand::Find(name);
      EXPECT_EQ(found != nullptr, step.found);
      EXPECT_EQ(RoutedCommand::GetUseCount(found), step.uses);
      EXPECT_EQ(RoutedCommand::IsAlive(found), step.uses > 0);
      if (!step.found) {
        first = nullptr;
      }
    }
    EXPECT_EQ(RoutedCommand::GetLiveCommands().size(), builtIn);
  }
}

TEST(RoutedCommandCountTest, IsAliveOnlyForLiveCommandsMadeByName) {
  StartupList list;
  Tovi::Input::RegisterApplicationCommands(list);
  Tovi::Input::RegisterRoutedCommands(list);
  RoutedCommand direct(Utf8String("Game.Direct"));
  RoutedCommand* made = RoutedCommand::GetOrCreate(Utf8String("Game.Made"));

  EXPECT_FALSE(RoutedCommand::IsAlive(nullptr));
  EXPECT_FALSE(RoutedCommand::IsAlive(RoutedCommands::ApplicationCommands_Close()));
  EXPECT_FALSE(RoutedCommand::IsAlive(&direct));
  EXPECT_TRUE(RoutedCommand::IsAlive(made));
  // A command built directly is found but never counted, so a release by its
  // name leaves it alone.
  EXPECT_EQ(RoutedCommand::GetOrCreate(Utf8String("Game.Direct")), &direct);
  RoutedCommand::Release(Utf8String("Game.Direct"));
  EXPECT_EQ(RoutedCommand::Find(Utf8String("Game.Direct")), &direct);

  RoutedCommand::Release(Utf8String("Game.Made"));
  EXPECT_FALSE(RoutedCommand::IsAlive(made));
  EXPECT_EQ(RoutedCommand::Find(Utf8String("Game.Made")), nullptr);
}

TEST(RoutedCommandCountTest, TeardownLeavesOnlyCommandsMadeByNameAndNeverReleased) {
  {
    StartupList list;
    Tovi::Input::RegisterApplicationCommands(list);
    Tovi::Input::RegisterRoutedCommands(list);
    RoutedCommand::GetOrCreate(Utf8String("Game.Kept"));
    RoutedCommand::GetOrCreate(Utf8String("Game.Gone"));
    RoutedCommand::Release(Utf8String("Game.Gone"));
    RoutedCommand::GetOrCreate(Utf8String("ApplicationCommands.Close"));
    RoutedCommand::GetOrCreate(Utf8String("Game.Twice"));
    RoutedCommand::GetOrCreate(Utf8String("Game.Twice"));
    RoutedCommand::Release(Utf8String("Game.Twice"));
  }
  EXPECT_EQ(LiveNames(), (std::vector<std::string>{"Game.Kept", "Game.Twice"}));
  RoutedCommand::Release(Utf8String("Game.Kept"));
  RoutedCommand::Release(Utf8String("Game.Twice"));
  EXPECT_TRUE(RoutedCommand::GetLiveCommands().empty());
}

TEST(RoutedCommandCountTest, FindAnswersTheFirstLiveCommandOfAName) {
  struct Case {
    const char* name;
    int destroyed;  // which of the three goes first (-1: none)
    int expected;   // which one Find answers afterwards
  };
  const Case cases[] = {
      {"all alive: the first built", -1, 0},
      {"first gone: the second", 0, 1},
      {"middle gone: still the first", 1, 0},
      {"last gone: still the first", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<RoutedCommand> commands[3];
    for (auto& command : commands) {
      command = std::make_unique<RoutedCommand>(Utf8String("Game.Same"));
    }
    const RoutedCommand* expected = commands[c.expected].get();
    if (c.destroyed >= 0) {
      commands[c.destroyed].reset();
    }
    EXPECT_EQ(RoutedCommand::Find(Utf8String("Game.Same")), expected);
    // Construction order is kept on the list as well.
    std::vector<const RoutedCommand*> left;
    for (const auto& command : commands) {
      if (command) left.push_back(command.get());
    }
    const std::vector<RoutedCommand*> live = RoutedCommand::GetLiveCommands();
    EXPECT_EQ(std::vector<const RoutedCommand*>(live.begin(), live.end()), left);
  }
  EXPECT_EQ(RoutedCommand::Find(Utf8String("Game.Same")), nullptr);
}

// Many names in and out in a mixed order: every live name stays findable
// and every released one is gone, whatever the names collide with.
TEST(RoutedCommandCountTest, LookUpStaysExactWhileManyNamesComeAndGo) {
  constexpr int kMadeCount = 600;
  StartupList list;
  Tovi::Input::RegisterApplicationCommands(list);
  Tovi::Input::RegisterRoutedCommands(list);
  std::vector<Utf8String> names;
  for (int i = 0; i < kMadeCount; ++i) {
    names.emplace_back(("Game.Made" + std::to_string(i)).c_str());
    RoutedCommand::GetOrCreate(names.back());
  }
  std::vector<bool> alive(kMadeCount, true);
  const auto check = [&](const char* phase) {
    SCOPED_TRACE(phase);
    for (const auto& row : Tovi::Input::GetCommandRows()) {
      ASSERT_EQ(RoutedCommand::Find(Utf8String(row.name)), Tovi::Input::GetCommand(row.id)) << row.name;
    }
    for (int i = 0; i < kMadeCount; ++i) {
      RoutedCommand* found = RoutedCommand::Find(names[i]);
      ASSERT_EQ(found != nullptr, alive[i]) << i;
      if (found != nullptr) {
        ASSERT_TRUE(found->GetCommandName().Equals(names[i]));
      }
    }
  };
  check("all made");
  struct Phase {
    const char* name;
    int first, step;
  };
  const Phase phases[] = {
      {"every third released", 0, 3}, {"every other of the rest", 1, 2}, {"all released", 0, 1}};
  for (const Phase& phase : phases) {
    for (int i = phase.first; i < kMadeCount; i += phase.step) {
      if (alive[i]) {
        RoutedCommand::Release(names[i]);
        alive[i] = false;
      }
    }
    check(phase.name);
  }
  EXPECT_EQ(RoutedCommand::GetLiveCommands().size(), kApplicationCount + kToolkitCount);
}

// Records the events raised on it and answers them as configured.
class RecordingTarget final : public ICommandTarget {
 public:
  std::uint8_t handlesId = 0;
  std::uint8_t allowsId = 0;
  std::vector<std::uint8_t> raised;
  std::vector<CommandEventArgs> seen;

  void RaiseCommandEvent(std::uint8_t eventId, CommandEventArgs& args) override {
    raised.push_back(eventId);
    seen.push_back(args);
    if (eventId == allowsId) args.canExecute = true;
    if (eventId == handlesId) args.handled = true;
  }
};

TEST(RoutedCommandRouteTest, ExecuteAndCanExecuteRaiseThePreviewThenThePlainEvent) {
  struct Case {
    const char* name;
    bool canExecute;  // which operation
    std::uint8_t handlesId;
    std::uint8_t allowsId;
    std::vector<std::uint8_t> raised;
    bool answer;
  };
  const Case cases[] = {
      {"execute unhandled", false, 0, 0, {39, 40}, false},
      {"execute handled by the preview stops there", false, 39, 0, {39}, true},
      {"execute handled by the plain event", false, 40, 0, {39, 40}, true},
      {"can-execute nobody answers", true, 0, 0, {37, 38}, false},
      {"can-execute allowed by the plain event", true, 38, 38, {37, 38}, true},
      {"can-execute preview handled without allowing", true, 37, 0, {37}, false},
      {"can-execute preview allows and handles", true, 37, 37, {37}, true},
      {"can-execute allowed but unhandled still asks on", true, 0, 37, {37, 38}, true},
  };
  RoutedCommand command(Utf8String("Game.Route"));
  CommandParameter parameter;
  parameter.Parse("{CommandParameter Int,3}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingTarget target;
    target.handlesId = c.handlesId;
    target.allowsId = c.allowsId;
    const bool answer =
        c.canExecute ? command.CanExecute(parameter, &target) : command.Execute(parameter, &target, nullptr);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(target.raised, c.raised);
    for (const CommandEventArgs& args : target.seen) {
      EXPECT_EQ(args.command, &command);
      EXPECT_EQ(args.parameter, &parameter);
      EXPECT_EQ(args.sourceArgs, nullptr);
    }
  }
}

TEST(RoutedCommandRouteTest, ExecuteStartsFromTheTriggeringArgumentsAndHandsTheirStateBack) {
  struct Case {
    const char* name;
    bool arrivesHandled;
    std::uint8_t handlesId;
    std::vector<std::uint8_t> raised;
    bool answer;
    bool leavesHandled;
  };
  const Case cases[] = {
      {"nobody handles: the input stays open", false, 0, {39, 40}, false, false},
      {"the preview handles: the plain event is not raised", false, 39, {39}, true, true},
      {"the plain event handles", false, 40, {39, 40}, true, true},
      {"an input that arrives handled ends after the preview", true, 0, {39}, true, true},
  };
  RoutedCommand command(Utf8String("Game.Source"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingTarget target;
    target.handlesId = c.handlesId;
    Tovi::RoutedEventArgs source;
    source.handled = c.arrivesHandled ? 1 : 0;
    EXPECT_EQ(command.Execute(CommandParameter{}, &target, &source), c.answer);
    EXPECT_EQ(target.raised, c.raised);
    ASSERT_FALSE(target.seen.empty());
    EXPECT_EQ(target.seen[0].sourceArgs, &source);
    EXPECT_EQ(target.seen[0].handled, c.arrivesHandled);
    EXPECT_EQ(source.IsHandled(), c.leavesHandled);
  }
}

TEST(RoutedCommandRouteTest, WithoutTargetOrFocusNothingIsRaised) {
  RoutedCommand command(Utf8String("Game.Nowhere"));
  EXPECT_FALSE(command.Execute(CommandParameter{}, nullptr, nullptr));
  EXPECT_FALSE(command.CanExecute(CommandParameter{}, nullptr));
}

TEST(RoutedCommandRouteTest, NullCommandExecutesAsHandledWithoutRaising) {
  NullCommand command;
  EXPECT_EQ(command.GetNameView(), "ApplicationCommands.Null");
  RecordingTarget target;
  EXPECT_TRUE(command.Execute(CommandParameter{}, &target, nullptr));
  EXPECT_TRUE(command.Execute(CommandParameter{}, nullptr, nullptr));
  EXPECT_TRUE(target.raised.empty());
  target.allowsId = 38;
  EXPECT_TRUE(command.CanExecute(CommandParameter{}, &target));
  EXPECT_EQ(target.raised, (std::vector<std::uint8_t>{37, 38}));
}

}  // namespace
