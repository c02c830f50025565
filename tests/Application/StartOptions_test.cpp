#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Application/Shell/Main.h"
#include "src/Common/InitialConfiguration.h"

namespace Application::Main {
namespace {

TEST(StartOptionsTest, ResolutionTexts) {
  struct Case {
    const char* text;
    bool accepted;
    int width;
    int height;
  };
  const Case cases[] = {
      {"800x600", true, 800, 600},     {"800x", true, 800, 0},      {"x", true, 0, 0},
      {"1920X1080", true, 1920, 1080}, {"800 x600", false, -1, -1}, {"800", false, -1, -1},
      {"800x60a", false, -1, -1},
  };
  for (const Case& c : cases) {
    int width = -1;
    int height = -1;
    EXPECT_EQ(ParseResolutionText(&width, c.text, &height), c.accepted) << c.text;
    EXPECT_EQ(width, c.width) << c.text;
    EXPECT_EQ(height, c.height) << c.text;
  }
}

TEST(StartOptionsTest, OptionNames) {
  EXPECT_STREQ(MatchOptionName("-MultiSample=None", "multisample"), "None");
  EXPECT_STREQ(MatchOptionName("-MultiSampleNone", "MultiSample"), "None");
  EXPECT_EQ(MatchOptionName("MultiSample=None", "MultiSample"), nullptr);
  EXPECT_EQ(MatchOptionName("-Multi", "MultiSample"), nullptr);
}

TEST(StartOptionsTest, SoundConfigurationLines) {
  std::string text = GetSoundConfigurationText();
  EXPECT_EQ(text.rfind("MAX_SOUND  128", 0), 0u);
  EXPECT_NE(text.find("\r\n\t\t BUS PlacedNPC    8  3D 44100 OFF"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 3), "\r\n\t");
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 16u);
}

TEST(StartOptionsTest, StartOptionsAreBuiltOnce) {
  auto* first = GetStartOptions(0, nullptr);
  const char* arguments[] = {"-MultiSample=None"};
  EXPECT_EQ(GetStartOptions(1, const_cast<char**>(arguments)), first);
}

TEST(StartOptionsTest, AnsiTextIsCutAt1023Units) {
  std::string longText(2000, 'a');
  EXPECT_EQ(AnsiToUtf8String(longText.c_str()).GetByteLength(), 1023u);
  EXPECT_STREQ(AnsiToUtf8String("Grüße").GetBuffer(), "Grüße");
}

}  // namespace
}  // namespace Application::Main
