// Runs the built program headless in a temporary installation:
//   <folder>/game/Corvane, <folder>/game/config.ini, <folder>/Corlaunch (a
//   stand-in that records its arguments), and reads the state report the
//   program writes when CORVANE_STATE_REPORT names a file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "Application/Shell/Main.h"
#include "TestFolder.h"
#include "platform/Kernel/Time.h"
#include "platform/Shell/NamedMutex.h"
#include "yorb/Login/HandOffParser.h"

namespace ApplicationTest = Application::ApplicationTest;

extern char** environ;

namespace Application::Main {
namespace {

using ApplicationTest::TestFolder;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = folder_.Path() / "game";
    std::filesystem::create_directories(game_);
    std::filesystem::copy_file(CORVANE_PROGRAM, game_ / "Corvane");
    std::filesystem::copy_file(CORLAUNCH_STANDIN, folder_.Path() / "Corlaunch");
  }

  void WriteSettings(const std::string& text) { TestFolder::Write(game_ / "config.ini", text); }

  // Starts the program in the installation; `extra` adds to its environment.
  pid_t Start(const std::vector<std::string>& arguments, const std::string& ticks,
              const std::string& sceneFrames, const std::map<std::string, std::string>& extra = {}) {
    std::map<std::string, std::string> overrides = {
        {"CORVANE_STATE_REPORT", (folder_.Path() / "report.txt").string()},
        {"CORVANE_EXIT_AFTER_TICKS", ticks},
        {"CORVANE_EXIT_AFTER_SCENE_FRAMES", sceneFrames},
        {"XDG_RUNTIME_DIR", folder_.Path().string()},
        {"XDG_DOCUMENTS_DIR", (folder_.Path() / "documents").string()},
        // Headless whatever display the test runs under (ProgramScreen_test
        // covers the program on a screen).
        {"DISPLAY", ""},
    };
    for (const auto& [key, value] : extra) overrides[key] = value;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      std::string text = *entry;
      if (!overrides.count(text.substr(0, text.find('=')))) environment.push_back(text);
    }
    for (const auto& [key, value] : overrides) environment.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::string program = (game_ / "Corvane").string();
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : args) argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errors = errorsPath_.string();
    if (!errorsPath_.empty())
      posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
  }

  // The program's exit code, -1 when it did not end normally.
  static int Wait(pid_t child) {
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  int Run(const std::vector<std::string>& arguments = {}, const std::string& ticks = "3",
          const std::string& sceneFrames = "") {
    return Wait(Start(arguments, ticks, sceneFrames));
  }

  std::map<std::string, std::string> Report() const {
    std::map<std::string, std::string> values;
    std::istringstream lines(TestFolder::Read(folder_.Path() / "report.txt"));
    std::string line;
    while (std::getline(lines, line)) {
      std::size_t equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
  }

  // The launcher runs on its own after the program has ended; wait for its record.
  std::string LauncherRecord() const {
    std::filesystem::path record = folder_.Path() / "corlaunch_args.txt";
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < 50 && TestFolder::Read(record).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return TestFolder::Read(record);
  }

  TestFolder folder_;
  std::filesystem::path game_;
  // Where the program's standard error goes; empty: the test's own.
  std::filesystem::path errorsPath_;
};

// Ticks with the file and scene threads running until the scene thread has
// drawn a few frames (its start-up with a drawing device takes seconds on a
// busy machine; at most a minute), then the modules' teardown in its order
// and no block left in the memory system.
TEST_F(ProgramTest, RunsWithItsSceneThreadAndEndsCleanly) {
  WriteSettings("[GORVA_BENCHMARK]\nLANGUAGE=1\n");
  EXPECT_EQ(0, Run({}, "1800", "5"));
  auto report = Report();
  EXPECT_EQ("1", report["running"]);
  EXPECT_LT(std::stoll(report["ticks"]), 1800);
  EXPECT_GE(std::stoll(report["scene_frames"]), 5);
  EXPECT_EQ(
      "+FileThread,+ResourceModule,+ExcelModule,+FontModule,+SceneModule,+LoadSheets,+InputDevices,+"
      "MainModule,"
      "+StartScene,+StartMain,-InputDevices,-MainModule,-SceneModule,-FontModule,-ExcelModule,-"
      "ResourceModule,"
      "-FileThread",
      report["lifecycle"]);
  EXPECT_EQ("0", report["leak_lines"]);
  EXPECT_EQ("0", report["shown_frames"]);  // headless: no window to show them in
  EXPECT_EQ("0", report["exit"]);
}

// The element container's start-up asks the scene for the system elements'
// actors (the cut manager, kind 13, id 0xC0000005; the map layout, kind 19,
// id 0xC000001E), and once the rating screen and the logo have ended behind
// their fades (about two seconds), the benchmark phase's element asks for its
// actor (kind 29): all are made by scene packets in the scene thread's world, which says
// so on the debugger output (echoed to standard error). The scene thread
// made its toolkit caches, so it says nothing of a missing toolkit.
TEST_F(ProgramTest, TheSceneWorldMakesTheStartUpActorsFromTheirPackets) {
  WriteSettings("[GORVA_BENCHMARK]\nLANGUAGE=1\n");
  errorsPath_ = folder_.Path() / "errors.txt";
  // 150 main ticks: English is region 2, so the rating screen comes
  // first, then the logo, each behind a 30-tick fade: the benchmark
  // element comes at about the 62nd tick. The packets queued by then reach
  // the scene before it stops.
  EXPECT_EQ(0, Wait(Start({}, "150", "", {{"CORVANE_DEBUG_OUTPUT", "1"}})));
  const std::string errors = TestFolder::Read(errorsPath_);
  for (const char* made : {"Scene: actor 0xC0000005 of kind 13 made by its element",
                           "Scene: actor 0xC000001E of kind 19 made by its element",
                           "Scene: actor 0xC000000A of kind 29 made by its element"})
    EXPECT_NE(errors.find(made), std::string::npos) << made << "\n" << errors;
  EXPECT_EQ(errors.find("no UI toolkit"), std::string::npos) << errors;
  EXPECT_EQ("0", Report()["exit"]);
}

TEST_F(ProgramTest, GermanFullHdRun) {
  WriteSettings("[GORVA_BENCHMARK]\nRESOLUTION=0\nLANGUAGE=2\n");
  EXPECT_EQ(Run(), 0);
  std::map<std::string, std::string> report = Report();
  EXPECT_EQ(report["running"], "1");
  EXPECT_EQ(report["class"], "TALMERE");
  EXPECT_EQ(report["style"], "0x90CA0000");
  EXPECT_EQ(report["exstyle"], "0x00000000");
  EXPECT_EQ(report["client"], "1920x1080");
  // 1926 x 1108 does not fit the 1920 x 1080 screen: placed at the corner.
  EXPECT_EQ(report["rect"], "0,0,1926,1108");
  EXPECT_EQ(report["visible"], "1");
  EXPECT_EQ(report["title"], "Velmora OFFICIAL BENCHMARK");
  EXPECT_EQ(report["text126"], "Auswertung: ");
  EXPECT_EQ(report["text127"], "Die Daten sind defekt. ");
  EXPECT_EQ(report["language"], "2");
  EXPECT_EQ(report["region"], "3");
  EXPECT_EQ(report["mutex"], "1");
  // Screen saver off and 1-ms timer period while running, both restored at the end.
  EXPECT_EQ(report["screensaver_running"], "0");
  EXPECT_EQ(report["timer_period_running"], "1");
  EXPECT_EQ(report["screensaver_exit"], "1");
  EXPECT_EQ(report["timer_period_exit"], "0");
  EXPECT_EQ(report["exit"], "0");
  EXPECT_EQ(LauncherRecord(), "return\n");
}

TEST_F(ProgramTest, CentredWindowAndEnglishForAnUnknownLanguage) {
  WriteSettings("[GORVA_BENCHMARK]\nRESOLUTION=2\nLANGUAGE=9\n");
  EXPECT_EQ(Run(), 0);
  std::map<std::string, std::string> report = Report();
  EXPECT_EQ(report["client"], "1280x720");
  EXPECT_EQ(report["rect"], "317,166,1603,914");
  EXPECT_EQ(report["text126"], "SCORE: ");
  EXPECT_EQ(report["language"], "1");
  EXPECT_EQ(report["region"], "2");
  EXPECT_EQ(LauncherRecord(), "return\n");
}

TEST_F(ProgramTest, MissingSettingsFileGivesTheDefaults) {
  EXPECT_EQ(Run(), 0);
  std::map<std::string, std::string> report = Report();
  EXPECT_EQ(report["client"], "1280x720");
  EXPECT_EQ(report["text127"], "Data corrupted.");
}

TEST_F(ProgramTest, SecondInstanceEndsAtOnceAndStartsTheLauncher) {
  WriteSettings("[GORVA_BENCHMARK]\nRESOLUTION=1\nLANGUAGE=1\n");
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string previous = saved != nullptr ? saved : "";
  setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
  Platform::HANDLE first = Platform::CreateMutexW(nullptr, Platform::FALSE, Main::kMutexName);
  if (saved != nullptr) {
    setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  ASSERT_NE(first, nullptr);

  int code = Run();
  Platform::CloseHandle(first);
  EXPECT_EQ(code, 0);
  std::map<std::string, std::string> report = Report();
  EXPECT_EQ(report["running"], "0");
  EXPECT_EQ(report["window"], "0");
  EXPECT_EQ(report["mutex"], "0");
  EXPECT_EQ(report["screensaver_exit"], "1");
  EXPECT_EQ(report["timer_period_exit"], "0");
  EXPECT_EQ(LauncherRecord(), "return\n");
}

TEST_F(ProgramTest, StaleHandOffBlockGivesExitCode11) {
  WriteSettings("[GORVA_BENCHMARK]\nRESOLUTION=1\nLANGUAGE=1\n");
  Yorb::Login::HandOffParser builder(Yorb::Login::HandOffParser::kDefaultCipherKey,
                                     [] { return Platform::GetTickCount() - 30000; });
  builder.Set("SESSION_ID", "0123456789");
  std::string block = builder.Build();
  EXPECT_EQ(Run({block}), 11);
  std::map<std::string, std::string> report = Report();
  EXPECT_EQ(report.count("running"), 0u);  // no start-up at all
  EXPECT_EQ(report["exit"], "11");
  EXPECT_EQ(report["screensaver_exit"], "1");
  EXPECT_EQ(report["timer_period_exit"], "0");
  EXPECT_EQ(LauncherRecord(), "return\n");
}

TEST_F(ProgramTest, FreshHandOffBlockTakesTheNormalPath) {
  WriteSettings("[GORVA_BENCHMARK]\nRESOLUTION=1\nLANGUAGE=3\n");
  Yorb::Login::HandOffParser builder;
  builder.Set("SESSION_ID", "0123456789");
  std::string block = builder.Build();
  EXPECT_EQ(Run({block}), 0);
  std::map<std::string, std::string> report = Report();
  EXPECT_EQ(report["running"], "1");
  EXPECT_EQ(report["language"], "3");
  EXPECT_EQ(report["text126"], "SCORE : ");
  EXPECT_EQ(LauncherRecord(), "return\n");
}

}  // namespace
}  // namespace Application::Main
