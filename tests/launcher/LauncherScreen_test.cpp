// The launcher on a real (virtual) screen: under Xvfb the settings dialog is
// shown by the GTK back end in each language; a screenshot of the screen
// must show a window of the dialog's size with the chosen character's
// picture in it, and the widgets must carry the language's texts.
// Skips when Xvfb, ImageMagick's import or the GTK back end is missing.

#include <gtest/gtest.h>

#include <set>

#include "LauncherTestSupport.h"
#include "launcher/LauncherIds.h"
#include "support/VirtualScreen.h"
#include "tools/LauncherArt/CharacterArt.h"

namespace LauncherTest = Launcher::LauncherTest;

namespace Launcher {
namespace {

using LauncherTest::Installation;
using LauncherTest::Process;
using LauncherTest::ReadLines;
using LauncherTest::ReadText;
using LauncherTest::WriteText;
using TestSupport::FindProgram;
using TestSupport::ReadPpm;
using TestSupport::Screenshot;
using TestSupport::VirtualScreen;

// The settings dialog is 311 x 322 dialog units: 466 x 523 pixels.
constexpr int kDialogWidth = 311 * 6 / 4;
constexpr int kDialogHeight = 322 * 13 / 8;
// The picture control's top left corner inside the dialog.
constexpr int kPictureX = 171 * 6 / 4;
constexpr int kPictureY = 34 * 13 / 8;

std::string Joined(const std::map<int, std::string>& table, const std::array<int, 4>& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : "|") + table.at(id);
  return text;
}

TEST(LauncherScreenTest, SettingsDialogIsShownWithItsTextsInEachLanguage) {
  if (!CORLAUNCH_HAS_GTK) GTEST_SKIP() << "the launcher was built without GTK";
  const std::string xvfb = FindProgram("Xvfb");
  const std::string import = FindProgram("import");
  if (xvfb.empty() || import.empty()) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  VirtualScreen screen(xvfb);
  ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";

  for (int language = 0; language < kLanguageCount; ++language) {
    SCOPED_TRACE(language);
    const int character = 2 + language;  // a different picture each time
    Installation install;
    WriteText(install.Settings(), "[GORVA_BENCHMARK]\r\nLANGUAGE=" + std::to_string(language) +
                                      "\r\nCHARACTER=" + std::to_string(character) + "\r\nRESOLUTION=0\r\n");
    Process launcher = install.Start({"return"}, install.Environment({{"DISPLAY", screen.Display()},
                                                                      {"NO_AT_BRIDGE", "1"},
                                                                      {"GSETTINGS_BACKEND", "memory"}}));
    ASSERT_TRUE(launcher.Started());
    auto shown = [&] {
      for (const std::string& line : ReadLines(install.Report())) {
        if (line.rfind("shown 105 ", 0) == 0) return true;
      }
      return false;
    };
    // GTK under Xvfb can take long to show its first dialog on a loaded machine.
    ASSERT_TRUE(LauncherTest::WaitFor(shown, std::chrono::seconds(90))) << ReadText(install.Errors());

    // The widgets carry the language's texts.
    std::map<std::string, std::string> items;
    std::vector<std::string> lines = ReadLines(install.Report());
    for (const std::string& line : lines) {
      std::size_t equals = line.find('=');
      if (equals != std::string::npos) items[line.substr(0, equals)] = line.substr(equals + 1);
    }
    auto table = LauncherTest::ReadTableTexts(LauncherTest::kTableFiles[language]);
    EXPECT_EQ(items["text 0"], table[kTextSettingsCaption]);
    EXPECT_EQ(items["text 1013"], table[kTextStart]);
    EXPECT_EQ(items["text 1014"], table[kTextQuit]);
    EXPECT_EQ(items["text 1012"], table[kTextLoop]);
    EXPECT_EQ(items["text 1019"], table[kTextSelectCharacter]);
    EXPECT_EQ(items["text 1020"], table[kTextResolution]);
    EXPECT_EQ(items["text 1025"], table[kTextLanguage]);
    for (int preset = 0; preset < kPresetCount; ++preset) {
      EXPECT_EQ(items["text " + std::to_string(kPresetRadios[preset])], table[kPresetTexts[preset]]);
    }
    EXPECT_EQ(items["text 1017"], table[kResolutionTexts[0]]);
    EXPECT_EQ(items["text 1018"], table[kResolutionTexts[1]]);
    EXPECT_EQ(items["list 1024"], Joined(table, kLanguageNameTexts));
    EXPECT_EQ(items["picture 1016"], "shown");

    // The screen shows a window of the dialog's size, not blank, with the
    // chosen character's picture in place.
    std::filesystem::path shot = install.Root() / "screen.ppm";
    Process capture(import,
                    {"-display", screen.Display(), "-window", "root", "-depth", "8", "ppm:" + shot.string()},
                    {}, install.Root(), install.Root() / "import.txt");
    ASSERT_EQ(capture.Wait(), 0) << ReadText(install.Root() / "import.txt");
    Screenshot image;
    ASSERT_TRUE(ReadPpm(ReadText(shot), &image));
    const std::uint32_t background = image.At(0, 0);
    int left = image.width, top = image.height, right = -1, bottom = -1;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (image.At(x, y) == background) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        colours.insert(image.At(x, y));
      }
    }
    ASSERT_GE(right, 0) << "the screen is blank";
    EXPECT_EQ(right - left + 1, kDialogWidth);
    EXPECT_EQ(bottom - top + 1, kDialogHeight);
    const std::string shownLine =
        "shown 105 " + std::to_string(kDialogWidth) + "x" + std::to_string(kDialogHeight);
    EXPECT_NE(std::find(lines.begin(), lines.end(), shownLine), lines.end()) << "the reported size differs";
    EXPECT_GT(colours.size(), 50u) << "the window shows hardly anything";
    // Centred on the screen.
    EXPECT_LE(std::abs(left - (image.width - right - 1)), 2);
    EXPECT_LE(std::abs(top - (image.height - bottom - 1)), 2);

    LauncherArt::Picture picture = LauncherArt::DrawCharacterPicture(character);
    int matching = 0, sampled = 0;
    for (int y = 10; y < picture.height - 10; y += 17) {
      for (int x = 10; x < picture.width - 10; x += 13) {
        ++sampled;
        std::uint32_t expected = picture.pixels[static_cast<std::size_t>(y) * picture.width + x] & 0xFFFFFF;
        if (image.At(left + kPictureX + x, top + kPictureY + y) == expected) ++matching;
      }
    }
    EXPECT_EQ(matching, sampled) << "the character's picture is not where the dialog shows it";
    launcher.Terminate();
  }
}

}  // namespace
}  // namespace Launcher
