// The built launcher run headless in a temporary installation, its dialogs
// answered by a script: the first run, a declined agreement, the return from
// the benchmark program, and the single-instance rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "LauncherTestSupport.h"
#include "platform/Kernel/Handle.h"
#include "platform/Shell/NamedMutex.h"
#include "platform/Shell/Profile.h"

namespace LauncherTest = Launcher::LauncherTest;

namespace Launcher {
namespace {

using LauncherTest::Installation;
using LauncherTest::Process;
using LauncherTest::ReadLines;
using LauncherTest::ReadText;
using LauncherTest::WriteText;

constexpr char kFirstRunScript[] =
    "145:select=1023/2,click=1022;"                     // German
    "103:click=1002;"                                   // accept
    "105:click=1007,click=1017,click=1012,click=1013";  // preset 3, 1920 x 1080, loop, START

std::string SettingsWithLanguage(int language) {
  return "[GORVA_BENCHMARK]\r\nLANGUAGE=" + std::to_string(language) + "\r\n";
}

// The settings file's keys in the order they stand in the file.
std::vector<std::string> KeysInOrder(const std::filesystem::path& file) {
  std::vector<std::string> keys;
  for (const std::string& line : ReadLines(file)) {
    std::size_t equals = line.find('=');
    if (equals != std::string::npos) keys.push_back(line.substr(0, equals));
  }
  return keys;
}

TEST(LauncherProgramTest, FirstRunChoosesLanguageAcceptsStoresSettingsAndStartsTheBenchmarkInItsDataFolder) {
  Installation install;
  EXPECT_EQ(install.Run(kFirstRunScript), 0) << ReadText(install.Errors());

  EXPECT_EQ(install.DialogsShown(), (std::vector<std::string>{"145", "103", "105"}));
  // The language dialog opened on the default language (English here).
  EXPECT_EQ(install.DialogItems("145")["selection 1023"], "1");
  // The agreement and the settings came in the chosen language.
  auto german = LauncherTest::ReadTableTexts("german.txt");
  EXPECT_EQ(install.DialogItems("103")["text 1002"], german[102]);
  EXPECT_EQ(install.DialogItems("105")["text 1014"], german[119]);

  auto started = install.WaitStarted();
  EXPECT_EQ(started["cwd"], std::filesystem::canonical(install.Data()).string());
  EXPECT_EQ(started["args"], "0");

  const std::string settings = install.Settings().string();
  EXPECT_EQ(Platform::GetPrivateProfileIntA("GORVA_BENCHMARK", "LANGUAGE", -9, settings.c_str()), 2u);
  EXPECT_EQ(Platform::GetPrivateProfileIntA("GORVA_BENCHMARK", "CHARACTER", -9, settings.c_str()), 3u);
  EXPECT_EQ(Platform::GetPrivateProfileIntA("GORVA_BENCHMARK", "RESOLUTION", -9, settings.c_str()), 0u);
  EXPECT_EQ(Platform::GetPrivateProfileIntA("GORVA_BENCHMARK", "LOOP", -9, settings.c_str()), 1u);
  EXPECT_EQ(KeysInOrder(install.Settings()),
            (std::vector<std::string>{"LANGUAGE", "CHARACTER", "RESOLUTION", "LOOP"}));
}

TEST(LauncherProgramTest, LanguageDialogOpensOnTheUsersLanguageWhenNoneIsStored) {
  const struct {
    const char* name;
    std::string stored;  // settings file text, empty: no file
    const char* locale;
    bool languageDialog;
    int language;  // selected in the dialog, or used without it
  } cases[] = {
      {"no file, Swiss German user", "", "de_CH.UTF-8", true, 2},
      {"stored 7, Canadian French user", SettingsWithLanguage(7), "fr_CA.UTF-8", true, 3},
      {"stored -1, Japanese user", SettingsWithLanguage(-1), "ja_JP.UTF-8", true, 0},
      {"stored -1, Italian user", SettingsWithLanguage(-1), "it_IT.UTF-8", true, 1},
      {"stored 2, French user", SettingsWithLanguage(2), "fr_FR.UTF-8", false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation install;
    if (!c.stored.empty()) WriteText(install.Settings(), c.stored);
    install.Run("145:click=1022;103:click=1001", {}, {{"LANG", c.locale}});
    auto dialogs = install.DialogsShown();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.front() == "145", c.languageDialog);
    auto table = LauncherTest::ReadTableTexts(LauncherTest::kTableFiles[c.language]);
    if (c.languageDialog) {
      EXPECT_EQ(install.DialogItems("145")["selection 1023"], std::to_string(c.language));
      EXPECT_EQ(install.DialogItems("145")["text 0"], table[120]);
    }
    EXPECT_EQ(install.DialogItems("103")["text 1001"], table[103]);
  }
}

TEST(LauncherProgramTest, ProgramPathIsNeverReadByAShell) {
  // Blanks, quotes and shell characters in the installation's folder reach
  // the system as one path.
  Installation install("bench 'x' \"y\" ; touch ../HACKED & $(touch ../HACKED2) `touch ../HACKED3`");
  WriteText(install.Settings(), SettingsWithLanguage(1));
  EXPECT_EQ(install.Run("105:click=1013", {"return"}), 0) << ReadText(install.Errors());
  auto started = install.WaitStarted();
  EXPECT_EQ(started["cwd"], std::filesystem::canonical(install.Data()).string());
  EXPECT_EQ(started["args"], "0");
  for (const char* name : {"HACKED", "HACKED2", "HACKED3"}) {
    EXPECT_FALSE(std::filesystem::exists(install.Outside() / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(install.Root() / name)) << name;
  }
}

TEST(LauncherProgramTest, DeclinedAgreementStartsNothingAndStoresOnlyTheLanguage) {
  Installation install;
  EXPECT_EQ(install.Run("145:click=1022;103:click=1001"), 1);
  EXPECT_EQ(install.DialogsShown(), (std::vector<std::string>{"145", "103"}));
  EXPECT_FALSE(std::filesystem::exists(install.Started()));
  EXPECT_EQ(KeysInOrder(install.Settings()), (std::vector<std::string>{"LANGUAGE"}));
}

TEST(LauncherProgramTest, ReturnSkipsTheAgreementAndTheKnownLanguageSkipsItsDialog) {
  Installation install;
  WriteText(install.Settings(), SettingsWithLanguage(3));
  EXPECT_EQ(install.Run("105:click=1013", {"return"}), 0) << ReadText(install.Errors());
  EXPECT_EQ(install.DialogsShown(), (std::vector<std::string>{"105"}));
  auto french = LauncherTest::ReadTableTexts("french.txt");
  EXPECT_EQ(install.DialogItems("105")["text 1013"], french[118]);
  EXPECT_EQ(install.DialogItems("105")["text 1014"], french[119]);
  EXPECT_EQ(install.WaitStarted()["args"], "0");
}

TEST(LauncherProgramTest, OnlyTheExactReturnArgumentSkipsTheAgreement) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    bool agreementShown;
  } cases[] = {
      {"none", {}, true},
      {"exact", {"return"}, false},
      {"other case", {"Return"}, true},
      {"longer", {"returns"}, true},
      {"shorter", {"retur"}, true},
      {"second argument", {"x", "return"}, true},
      {"extra after it", {"return", "x"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation install;
    WriteText(install.Settings(), SettingsWithLanguage(1));
    install.Run("103:click=1001", c.arguments);  // settings then close by themselves
    auto dialogs = install.DialogsShown();
    bool shown = std::find(dialogs.begin(), dialogs.end(), "103") != dialogs.end();
    EXPECT_EQ(shown, c.agreementShown);
  }
}

TEST(LauncherProgramTest, ClosingTheSettingsStoresAllFourKeysAndStartsNothing) {
  Installation install;
  WriteText(install.Settings(), SettingsWithLanguage(1));
  // No script entry for the settings: the headless dialog is closed as by its close box.
  EXPECT_EQ(install.Run("", {"return"}), 1);
  EXPECT_FALSE(std::filesystem::exists(install.Started()));
  EXPECT_EQ(KeysInOrder(install.Settings()),
            (std::vector<std::string>{"LANGUAGE", "CHARACTER", "RESOLUTION", "LOOP"}));
  const std::string settings = install.Settings().string();
  EXPECT_EQ(Platform::GetPrivateProfileIntA("GORVA_BENCHMARK", "RESOLUTION", -9, settings.c_str()), 1u);
}

TEST(LauncherProgramTest, MissingBenchmarkProgramShowsTheStartFailureAndEndsWithOne) {
  Installation install;
  WriteText(install.Settings(), SettingsWithLanguage(1));
  std::filesystem::remove(install.Data() / "Corvane");
  EXPECT_EQ(install.Run("105:click=1013", {"return"}), 1);
  EXPECT_NE(ReadText(install.Errors()).find("Data corrupted.\r\nUnable to run application."),
            std::string::npos)
      << ReadText(install.Errors());
}

// Holds the launcher's name as another copy would.
class HeldInstance {
 public:
  explicit HeldInstance(const Installation& install) {
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    if (previous != nullptr) previous_ = previous;
    hadPrevious_ = previous != nullptr;
    ::setenv("XDG_RUNTIME_DIR", install.Root().c_str(), 1);
    handle_ = Platform::CreateMutexW(nullptr, Platform::FALSE, u"CORLAUNCH-100");
  }
  ~HeldInstance() {
    Release();
    if (hadPrevious_) {
      ::setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }
  bool Held() const { return handle_ != nullptr; }
  void Release() {
    if (handle_ != nullptr) Platform::CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  Platform::HANDLE handle_ = nullptr;
  std::string previous_;
  bool hadPrevious_ = false;
};

TEST(LauncherProgramTest, SecondInstanceShowsNothingStartsNothingAndSaysWhy) {
  Installation install;
  WriteText(install.Settings(), SettingsWithLanguage(1));
  HeldInstance other(install);
  ASSERT_TRUE(other.Held());
  EXPECT_EQ(install.Run(kFirstRunScript), 1);
  EXPECT_FALSE(std::filesystem::exists(install.Report()));
  EXPECT_FALSE(std::filesystem::exists(install.Started()));
  EXPECT_NE(ReadText(install.Errors()).find("another copy is already running"), std::string::npos);
}

TEST(LauncherProgramTest, ReturnStartWaitsForTheCopyThatIsStillEnding) {
  Installation install;
  WriteText(install.Settings(), SettingsWithLanguage(1));
  HeldInstance ending(install);
  ASSERT_TRUE(ending.Held());
  Process relaunched =
      install.Start({"return"}, install.Environment({{"CORLAUNCH_DIALOG_SCRIPT", "105:click=1013"}}));
  ASSERT_TRUE(relaunched.Started());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ending.Release();
  EXPECT_EQ(relaunched.Wait(), 0) << ReadText(install.Errors());
  EXPECT_EQ(install.DialogsShown(), (std::vector<std::string>{"105"}));
}

TEST(LauncherProgramTest, RunningBenchmarkDoesNotHoldTheLaunchersName) {
  Installation install;
  WriteText(install.Settings(), SettingsWithLanguage(1));
  // The first copy starts a benchmark program that keeps running.
  EXPECT_EQ(install.Run("105:click=1013", {"return"}, {{"HOLD_CORVANE", "1"}}), 0);
  const int benchmark = std::stoi(install.WaitStarted()["pid"]);
  // While it runs, the launcher it starts on its way out is not refused.
  int relaunched = install.Run("105:click=1014", {"return"});
  ::kill(benchmark, SIGKILL);
  EXPECT_EQ(relaunched, 1);  // quit in the settings, not refused
  EXPECT_EQ(install.DialogsShown(), (std::vector<std::string>{"105", "105"}));
  EXPECT_EQ(ReadText(install.Errors()).find("another copy"), std::string::npos);
}

TEST(LauncherProgramTest, BenchmarkProgramBringsTheLauncherBackWithoutTheAgreement) {
  Installation install;
  WriteText(install.Settings(), SettingsWithLanguage(1));
  std::filesystem::remove(install.Data() / "Corvane");
  std::filesystem::copy_file(CORVANE_PROGRAM, install.Data() / "Corvane");
  const std::filesystem::path state = install.Root() / "state.txt";
  auto environment = install.Environment({
      {"CORLAUNCH_DIALOG_SCRIPT", "103:click=1002;105:click=1010,click=1013"},
      {"CORLAUNCH_RETURN_DIALOG_SCRIPT", "105:click=1014"},
      {"CORVANE_EXIT_AFTER_TICKS", "3"},
      {"CORVANE_STATE_REPORT", state.string()},
      {"XDG_DOCUMENTS_DIR", (install.Root() / "documents").string()},
  });
  Process launcher = install.Start({}, environment);
  EXPECT_EQ(launcher.Wait(), 0) << ReadText(install.Errors());
  // The benchmark runs on its own and starts the launcher with "return" at its end.
  auto twice = [&] {
    auto dialogs = install.DialogsShown();
    return std::count(dialogs.begin(), dialogs.end(), "105") == 2;
  };
  // The sanitized, unoptimised benchmark takes about forty seconds to start and
  // end on an idle machine and much longer on a loaded one; the wait ends as
  // soon as the second dialog shows, so a generous bound costs nothing.
  ASSERT_TRUE(LauncherTest::WaitFor(twice, std::chrono::seconds(300))) << ReadText(state);
  EXPECT_EQ(install.DialogsShown(), (std::vector<std::string>{"103", "105", "105"}));
  // The second pass showed what the first stored, read by the benchmark too.
  EXPECT_EQ(install.DialogItems("105")["check 1010"], "1");
  EXPECT_NE(ReadText(state).find("language=1"), std::string::npos) << ReadText(state);
}

}  // namespace
}  // namespace Launcher
