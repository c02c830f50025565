// The container's shared services: the counted loading screen and the input
// gate, the message log and log controls, the application commands, the
// game settings and the client reset.

#include "Application/Main/Element/ContainerServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "ElementTestSupport.h"
#include "ScriptClientDoubles.h"

namespace Application::Main::Element::container_services_test {
namespace {

using TestSupport::RecordingSender;

class ServicesTest : public ::testing::Test {
 protected:
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
};

TEST(LoadingScreenTest, CountsShowsAndHides) {
  struct Step {
    const char* name;
    int op;  // 0 show, 1 show only when hidden, 2 hide, 3 hide only when shown, 4 force hide
    std::int32_t count;
  };
  const Step steps[] = {
      {"show", 0, 1},
      {"show again", 0, 2},
      {"show when hidden: shown", 1, 2},
      {"hide", 2, 1},
      {"force hide", 4, 0},
      {"hide when shown: hidden", 3, 0},
      {"unbalanced hide", 2, 0},
      {"show after it", 0, 1},
      {"hide to zero", 2, 0},
  };
  LoadingScreen screen;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    switch (step.op) {
      case 0:
        screen.Show(true, false);
        break;
      case 1:
        screen.Show(true, true);
        break;
      case 2:
        screen.Hide(false, false);
        break;
      case 3:
        screen.Hide(false, true);
        break;
      default:
        screen.ForceHide(false);
        break;
    }
    EXPECT_EQ(step.count, screen.GetCount());
    EXPECT_EQ(step.count > 0, screen.IsOpen());
  }
}

TEST_F(ServicesTest, TheLoadingScreenBlocksInputOnlyBetweenManagersAndShutdown) {
  container_.ShowLoading(true, false);
  EXPECT_FALSE(container_.IsLoadingOpen()) << "no loading screen before the managers";
  container_.CreateManagers();
  container_.ShowLoading(true, false);
  EXPECT_TRUE(container_.IsLoadingOpen());
  EXPECT_TRUE(container_.IsLoadingAnimated());
  EXPECT_TRUE(container_.IsInputBlocked());
  EXPECT_EQ(0, container_.HideLoading(false, false));
  EXPECT_FALSE(container_.IsInputBlocked());
  container_.ShowLoading(false, false);
  container_.Shutdown();
  EXPECT_FALSE(container_.IsLoadingOpen());
  EXPECT_FALSE(container_.IsInputBlocked());
}

struct LogRecord {
  std::vector<std::string> events;
};

class RecordingLog : public ContainerLog {
 public:
  explicit RecordingLog(LogRecord& record) : record_(record) {}
  void Open(std::uint32_t id) override { record_.events.push_back("open " + std::to_string(id)); }
  void AddEntry(std::uint16_t row, const std::string& sender, const std::string& text) override {
    record_.events.push_back(std::to_string(row) + " " + sender + ": " + text);
  }
  void Close() override { record_.events.emplace_back("close"); }
  void Flush() override { record_.events.emplace_back("flush"); }

 private:
  LogRecord& record_;
};

class RecordingLogFactory : public ContainerLogFactory {
 public:
  std::unique_ptr<ContainerLog> CreateLog(std::uint32_t id) override {
    record.events.push_back("create " + std::to_string(id));
    return std::make_unique<RecordingLog>(record);
  }
  LogRecord record;
};

TEST(ContainerLogTest, TheFirstOpenMakesTheLogAndTheContainerFlushesItLast) {
  RecordingLogFactory factory;
  {
    RecordingSender sender;
    Misc::SystemConfig config;
    TalmereElementContainer container(&sender, config, nullptr);
    container.SetLogFactory(&factory);
    container.AddSystemLogEntry("dropped: no log yet");
    container.OpenLog(7);
    container.OpenLog(8);
    container.SetKeyText(" [Enter]");
    container.AddSystemLogEntry("hello");
    container.AddLogEntry(3, "party", "press", true);
    container.CloseLog();
  }
  const std::vector<std::string> expected = {
      "create 7", "open 8", "0 system: hello", "3 party: press [Enter]", "close", "flush"};
  EXPECT_EQ(expected, factory.record.events);
}

class ProbeLogControl : public LogControlTarget {
 public:
  ProbeLogControl(bool handles, std::vector<std::pair<std::string, std::int32_t>>& seen)
      : handles_(handles), seen_(seen) {}
  bool ExecuteLogCommand(const std::string& name, const LogCommandParam& param) override {
    EXPECT_EQ(1, param.kind);
    seen_.emplace_back(name, param.value);
    if (onCommand) onCommand();
    return handles_;
  }
  std::function<void()> onCommand;

 private:
  bool handles_;
  std::vector<std::pair<std::string, std::int32_t>>& seen_;
};

TEST_F(ServicesTest, LogControlsAllReceiveAKeyPressWithOneCounterValue) {
  std::vector<std::pair<std::string, std::int32_t>> seen;
  ProbeLogControl first(false, seen);
  ProbeLogControl second(true, seen);
  container_.RegisterLogControl(&first);
  container_.RegisterLogControl(&second);
  // The first control leaves while it handles the command: the second still
  // gets it.
  first.onCommand = [&] { container_.UnregisterLogControl(&first); };
  EXPECT_TRUE(container_.ExecuteApplicationCommand("TalmereCommands.LogControlPressKey", 0, true));
  ASSERT_EQ(2U, seen.size());
  EXPECT_EQ("LogControl.PressKey", seen[0].first);
  EXPECT_EQ(seen[0].second, seen[1].second);
  ASSERT_EQ(1U, container_.GetLogControls().size());
  EXPECT_TRUE(container_.ExecuteApplicationCommand("TalmereCommands.LogControlPressKey", 0, true));
  EXPECT_EQ(seen[0].second + 1, seen.back().second) << "the counter goes on per use";
  EXPECT_TRUE(container_.ExecuteApplicationCommand("TalmereCommands.LogControlPressKeyCancel", 0, true));
  EXPECT_EQ((std::pair<std::string, std::int32_t>("LogControl.PressKeyCancel", 0)), seen.back());
  container_.UnregisterLogControl(&first);  // not registered: nothing changes
  EXPECT_EQ(1U, container_.GetLogControls().size());
  container_.UnregisterLogControl(&second);
  EXPECT_FALSE(container_.ExecuteApplicationCommand("TalmereCommands.LogControlPressKeyCancel", 0, true));
}

class RecordingShell : public TextCommandShell {
 public:
  void Run(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

TEST_F(ServicesTest, ApplicationCommandsAndWhetherTheyAreHandled) {
  RecordingShell shell;
  container_.SetTextCommandShell(&shell);
  struct Case {
    const char* name;
    std::int32_t parameter;
    bool handled;
  };
  const Case cases[] = {
      {"TalmereCommands.BattleAlt", 3, true},       {"TalmereCommands.Chat", 1, false},
      {"TalmereCommands.FocusLogWindow", 0, true},  {"ApplicationCommands.NotMovedFocus", 10, true},
      {"TalmereCommands.LogControlWait0", 0, true}, {"TalmereCommands.Unknown", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.handled, container_.ExecuteApplicationCommand(c.name, c.parameter, true));
  }
  EXPECT_EQ(std::vector<std::string>{"//shortcut 3 <t>"}, shell.lines);
}

// "LogControlWait0" releases the player's wait on the log window only when
// a log window raised it (the event has a source); it is handled either way.
TEST_F(ServicesTest, TheLogWindowsWaitCommandReleasesThePlayersWaitOnlyFromASource) {
  TestSupport::ScriptLog log;
  TestSupport::RecordingScriptClient* client = nullptr;
  container_.SetScriptClientFactory(TestSupport::RecordingFactory(log, client));
  ASSERT_NE(nullptr, client);
  struct Case {
    const char* name;
    bool hasSource;
    std::size_t releases;
  };
  const Case cases[] = {{"without a source", false, 0}, {"from the log window", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_TRUE(container_.ExecuteApplicationCommand("TalmereCommands.LogControlWait0", 0, c.hasSource));
    EXPECT_EQ(c.releases, static_cast<std::size_t>(std::count(log.begin(), log.end(), "ReleasePlayerWait")));
  }
}

class TwoBindingSets : public InputBindingSets {
 public:
  Tovi::Input::InputBindingCollection* GetBindings(std::size_t set) override {
    return set < sets.size() ? &sets[set] : nullptr;
  }
  std::array<Tovi::Input::InputBindingCollection, 2> sets;
};

// The managers give the desktop the key configuration's set 0; without a
// configuration the desktop keeps no bindings, and the sets reach menus
// through the container.
TEST_F(ServicesTest, TheManagersGiveTheDesktopTheKeyConfigurationsFirstSet) {
  TwoBindingSets keys;
  EXPECT_EQ(nullptr, container_.GetInputBindings(1)) << "no configuration yet";
  container_.CreateManagers();
  EXPECT_EQ(nullptr, container_.GetClassInputBindings());
  container_.Shutdown();
  container_.SetKeyConfig(&keys);
  container_.CreateManagers();
  EXPECT_EQ(&keys.sets[0], container_.GetClassInputBindings());
  EXPECT_EQ(&keys.sets[1], container_.GetInputBindings(1));
  EXPECT_EQ(nullptr, container_.GetInputBindings(2));
  container_.Shutdown();
  container_.SetClassInputBindings(nullptr);
  container_.SetKeyConfig(nullptr);
}

class RecordingSettings : public SettingsTarget {
 public:
  void SetCategoryVolume(std::int32_t category, float volume) override {
    volumes.emplace_back(category, volume);
  }
  void SetLogColour(std::uint32_t index, std::uint32_t colour) override {
    colours.emplace_back(index, colour);
  }
  std::vector<std::pair<std::int32_t, float>> volumes;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> colours;
};

TEST_F(ServicesTest, GameSettingChangesReachSoundLogColoursAndTheGameManager) {
  RecordingSettings settings;
  container_.SetSettingsTarget(&settings);
  container_.CreateStartupElements(false);
  Misc::GameConfig& game = container_.GetGameConfig();
  game.SetInt(3, 0, 50);
  game.SetInt(3, 1, 20);
  game.SetInt(3, 2, 100);
  game.SetInt(1, 4, 0x123456);
  game.SetInt(4, 1, 1);
  game.SetInt(4, 3, 1);

  container_.OnConfigLoaded(&container_.GetUserConfig());
  EXPECT_TRUE(settings.volumes.empty()) << "the user configuration changes no setting";

  container_.OnConfigLoaded(&game);
  const std::vector<std::pair<std::int32_t, float>> volumes = {{1, 0.5F}, {4, 0.2F}, {2, 1.0F},
                                                               {3, 1.0F}, {6, 1.0F}, {7, 1.0F}};
  EXPECT_EQ(volumes, settings.volumes);
  ASSERT_EQ(32U, settings.colours.size());
  EXPECT_EQ(4U, settings.colours[4].first);
  EXPECT_EQ(0xFF123456U, settings.colours[4].second);
  auto* manager = dynamic_cast<GameManagerElement*>(container_.GetGameManagerElement());
  ASSERT_NE(nullptr, manager);
  const std::array<bool, 4> display = {false, true, false, true};
  EXPECT_EQ(display, manager->GetDisplaySettings());
  container_.Shutdown();
}

TEST_F(ServicesTest, TheCandidateListIsHandedOutOnlyWhileTheManagersExist) {
  CandidateList list;
  container_.SetCandidateList(&list);
  EXPECT_EQ(nullptr, container_.GetCandidateList());
  container_.CreateManagers();
  EXPECT_EQ(&list, container_.GetCandidateList());
  container_.Shutdown();
  EXPECT_EQ(nullptr, container_.GetCandidateList());
}

// The thread's context and the routed events, made before the container.
using TestSupport::RoutedEventsInstalled;

class DesktopTest : public ::testing::Test {
 protected:
  // An event raised on the element, answered by whether it came back
  // handled.
  bool Raise(Tovi::RoutedEventId id) {
    Tovi::RoutedEventArgs args(Tovi::RoutedEvents::Get(id));
    Tovi::InputElement::RaiseEvent(args, &probe_);
    return args.IsHandled();
  }
  bool Execute(const char* name, std::int32_t parameter) {
    const Yorb::Misc::Utf8String text(name);
    Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::GetOrCreate(text);
    Tovi::Input::CommandParameter value;
    value.value1 = parameter;
    Tovi::Input::ElementCommandTarget target(probe_);
    const bool handled = command->Execute(value, &target, nullptr);
    Tovi::Input::RoutedCommand::Release(text);
    return handled;
  }

  RoutedEventsInstalled events_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  static constexpr std::uint32_t kProbeId = 0xC5000002;
  // The container deletes its elements.
  TestSupport::ProbeElement& probe_ =
      *new TestSupport::ProbeElement(kProbeId, &sender_, &container_, nullptr);
};

TEST_F(DesktopTest, PreviewsOfKeysMouseButtonsAndPadsStopAtTheContainerWhileInputIsBlocked) {
  container_.CreateManagers();
  const Tovi::RoutedEventId previews[] = {Tovi::RoutedEventId::PreviewKeyDown,
                                          Tovi::RoutedEventId::PreviewMouseDown,
                                          Tovi::RoutedEventId::PreviewPadChange};
  for (Tovi::RoutedEventId id : previews) EXPECT_FALSE(Raise(id));
  container_.ShowLoading(false, false);
  for (Tovi::RoutedEventId id : previews) EXPECT_TRUE(Raise(id));
  EXPECT_FALSE(Raise(Tovi::RoutedEventId::KeyDown)) << "a key down is not blocked here";
  container_.HideLoading(false, false);
  EXPECT_FALSE(Raise(Tovi::RoutedEventId::PreviewKeyDown));
  container_.Shutdown();
}

TEST_F(DesktopTest, ApplicationCommandsRunOnTheDesktopUnlessACommandSetInForceHoldsThem) {
  RecordingShell shell;
  container_.SetTextCommandShell(&shell);
  EXPECT_TRUE(Execute("TalmereCommands.BattleAlt", 3));
  EXPECT_EQ(std::vector<std::string>{"//shortcut 3 <t>"}, shell.lines);
  UserControlCommandSet& set = container_.GetUserControl().GetCommandSet(0);
  set.AddCommand("TalmereCommands.BattleAlt");
  set.Activate();
  Execute("TalmereCommands.BattleAlt", 4);
  EXPECT_EQ(1U, shell.lines.size()) << "the set in force keeps the command from executing";
  set.Deactivate();
  EXPECT_TRUE(Execute("TalmereCommands.BattleAlt", 5));
  EXPECT_EQ("//shortcut 5 <t>", shell.lines.back());
}

class FocusableElement : public TalmereElement {
 public:
  FocusableElement(std::uint32_t id, TalmereElementContainer* container)
      : TalmereElement(id, nullptr, container, nullptr) {
    SetVisible(true);
    SetFocusable(true);
  }
  bool IsInputEnabled() const override { return true; }
};

// Fades and the loading screen cover what had the keyboard: the desktop
// takes the focus as each starts; "NotMovedFocus" gives it to the desktop
// only with parameter 10.
TEST(DesktopFocusTest, ScreensAndTheNotMovedFocusCommandGiveTheDesktopTheFocus) {
  struct Case {
    const char* name;
    std::function<void(TalmereElementContainer&)> act;
    bool desktopFocused;
  };
  const Case cases[] = {
      {"fade out", [](TalmereElementContainer& c) { c.FadeOut(false); }, true},
      {"fade in", [](TalmereElementContainer& c) { c.FadeIn(true); }, true},
      {"loading screen", [](TalmereElementContainer& c) { c.ShowLoading(false, false); }, true},
      {"not moved focus, 10",
       [](TalmereElementContainer& c) {
         c.ExecuteApplicationCommand("ApplicationCommands.NotMovedFocus", 10, true);
       },
       true},
      {"not moved focus, 3",
       [](TalmereElementContainer& c) {
         c.ExecuteApplicationCommand("ApplicationCommands.NotMovedFocus", 3, true);
       },
       false},
  };
  RoutedEventsInstalled events;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Misc::SystemConfig config;
    TalmereElementContainer container(nullptr, config, nullptr);
    container.CreateManagers();
    // A shown element of the desktop that takes input has the keyboard
    // first.
    auto* probe = new FocusableElement(0xC5000003, &container);
    ASSERT_TRUE(probe->Focus());
    c.act(container);
    EXPECT_EQ(c.desktopFocused, container.IsFocused());
    EXPECT_EQ(!c.desktopFocused, probe->IsFocused());
    container.Shutdown();
  }
}

}  // namespace
}  // namespace Application::Main::Element::container_services_test
