#include "launcher/LauncherSettings.h"

#include <gtest/gtest.h>

#include "Application/Misc/LauncherGuard.h"
#include "LauncherTestSupport.h"
#include "launcher/LauncherIds.h"
#include "launcher/LauncherTexts.h"
#include "platform/Shell/Module.h"

namespace LauncherTest = Launcher::LauncherTest;

namespace Launcher {
namespace {

using LauncherTest::ReadLines;
using LauncherTest::TestFolder;
using LauncherTest::WriteText;

TEST(LauncherPathsTest, PathsAreCutAtTheProgramsLastBackslash) {
  const struct {
    const char* program;
    const char* settings;
    const char* benchmark;
  } cases[] = {
      {"\\opt\\bench\\Corlaunch", "\\opt\\bench\\data\\config.ini", "\\opt\\bench\\data\\Corvane.exe"},
      {"C:\\Program Files\\Bench\\Corlaunch.exe", "C:\\Program Files\\Bench\\data\\config.ini",
       "C:\\Program Files\\Bench\\data\\Corvane.exe"},
      {"\\Corlaunch", "\\data\\config.ini", "\\data\\Corvane.exe"},
      {"Corlaunch", "", ""},
      {"", "", ""},
      {"/opt/bench/Corlaunch", "", ""},  // only backslashes count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(BuildSettingsFilePath(c.program), c.settings);
    EXPECT_EQ(BuildBenchmarkPath(c.program), c.benchmark);
  }
}

TEST(LauncherPathsTest, TheBenchmarkStartsThisLauncherAgainFromItsDataFolder) {
  // The benchmark program runs from data/ and relaunches "<parent>\Corlaunch.exe";
  // that must be the launcher that started it.
  const std::string launcher = "\\opt\\bench\\Corlaunch.exe";
  const std::string benchmark = BuildBenchmarkPath(launcher);
  const std::string benchmarkFolder = benchmark.substr(0, benchmark.rfind('\\'));
  EXPECT_EQ(benchmarkFolder, BuildDataFolder(launcher));
  EXPECT_EQ(Application::Misc::BuildLauncherPath(benchmarkFolder), launcher);
  // The benchmark reads its settings from its own folder: the file the launcher writes.
  EXPECT_EQ(benchmarkFolder + "\\config.ini", BuildSettingsFilePath(launcher));
}

TEST(LauncherPathsTest, RunningProgramsPathIsInTheWin32Shape) {
  std::string program = GetProgramPath();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.find('/'), std::string::npos);
  EXPECT_EQ(GetSettingsFilePath(), BuildSettingsFilePath(program));
}

class LauncherStoreTest : public ::testing::Test {
 protected:
  void Store(const std::string& lines) { WriteText(file_, "[GORVA_BENCHMARK]\r\n" + lines); }
  std::string Path() const { return LauncherTest::WindowsShape(file_); }
  TestFolder folder_;
  std::filesystem::path file_ = folder_.Path() / "data" / "config.ini";
};

TEST_F(LauncherStoreTest, StoredLanguageOutsideTheFourCountsAsNotChosen) {
  const struct {
    const char* stored;
    int language;
  } cases[] = {
      {"LANGUAGE=0\r\n", 0},  {"LANGUAGE=2\r\n", 2},   {"LANGUAGE=3\r\n", 3},   {"LANGUAGE=4\r\n", -1},
      {"LANGUAGE=7\r\n", -1}, {"LANGUAGE=-1\r\n", -1}, {"LANGUAGE=-5\r\n", -1}, {"", -1},
      {"LANGUAGE=\r\n", -1},  // empty value: the default
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Store(c.stored);
    EXPECT_EQ(ReadStoredLanguage(Path()), c.language);
  }
  std::filesystem::remove(file_);
  EXPECT_EQ(ReadStoredLanguage(Path()), -1);
}

TEST_F(LauncherStoreTest, EmptyPathReadsNothingButTheResolutionAndWritesNothing) {
  LauncherSettings settings{2, 5, 0, 7};
  ReadDialogSettings("", &settings);
  EXPECT_EQ(settings.character, 5);
  EXPECT_EQ(settings.resolution, kResolutionLow);
  EXPECT_EQ(settings.loop, 7);
  EXPECT_FALSE(SaveSettings("", settings));
  EXPECT_FALSE(SaveLanguage("", 1));
}

TEST_F(LauncherStoreTest, SaveWritesTheFourKeysInOrderAsDecimalText) {
  std::filesystem::create_directories(file_.parent_path());
  EXPECT_TRUE(SaveSettings(Path(), LauncherSettings{3, 8, 1, -2}));
  std::vector<std::string> lines = ReadLines(file_);
  std::vector<std::string> keys;
  for (const std::string& line : lines) {
    if (line.find('=') != std::string::npos) keys.push_back(line);
  }
  EXPECT_EQ(lines.front(), "[GORVA_BENCHMARK]");
  EXPECT_EQ(keys, (std::vector<std::string>{"CHARACTER=8", "RESOLUTION=1", "LOOP=-2", "LANGUAGE=3"}));
}

TEST(LauncherTextsTest, DefaultLanguageFollowsTheUsersLanguageId) {
  const struct {
    Platform::LANGID id;
    int language;
  } cases[] = {
      {1041, kLanguageJapanese}, {1031, kLanguageGerman},  {2055, kLanguageGerman}, {3079, kLanguageGerman},
      {4103, kLanguageGerman},   {5127, kLanguageGerman},  {1036, kLanguageFrench}, {2060, kLanguageFrench},
      {3084, kLanguageFrench},   {4108, kLanguageFrench},  {5132, kLanguageFrench}, {6156, kLanguageFrench},
      {1033, kLanguageEnglish},  {2057, kLanguageEnglish}, {0, kLanguageEnglish},   {7180, kLanguageEnglish},
      {2064, kLanguageEnglish},  // Italian (Switzerland) is no German
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(GetDefaultLanguage(c.id), c.language);
  }
}

TEST(LauncherTextsTest, EachLanguageLoadsItsOwnEmbeddedTable) {
  UseLauncherStringTables(Platform::GetModuleHandleW(nullptr));
  for (int language = 0; language < kLanguageCount; ++language) {
    SCOPED_TRACE(language);
    auto table = LauncherTest::ReadTableTexts(LauncherTest::kTableFiles[language]);
    ASSERT_TRUE(LoadLanguageTexts(language));
    for (int id : {100, 104, 113, 118, 119, 120, 121, 124, 127, 128, 130}) {
      std::u16string text = Text(id);
      std::string utf8;
      for (char16_t c : text) {
        if (c < 0x80) utf8 += static_cast<char>(c);
      }
      // The ASCII part of each text, compared with the table's.
      std::string expected;
      for (unsigned char c : table[id]) {
        if (c < 0x80) expected += static_cast<char>(c);
      }
      EXPECT_EQ(utf8, expected) << id;
    }
    EXPECT_STREQ(reinterpret_cast<const char*>(Text(999)), "");
  }
  EXPECT_FALSE(LoadLanguageTexts(4));
  EXPECT_EQ(Text(118)[0], u'\0');  // a failed load leaves the table empty
}

}  // namespace
}  // namespace Launcher
