#include "platform/Shell/Profile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Platform {
namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temp_.Path();
    path_ = (folder_ / "config.ini").string();
  }

  void Write(const std::string& text) {
    std::ofstream out(path_, std::ios::binary);
    out << text;
  }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TestSupport::TempFolder temp_{"corvane-profile-"};
  fs::path folder_;
  std::string path_;
};

struct IntCase {
  const char* name;
  const char* key;
  int defaultValue;
  UINT expected;
};

TEST_F(ProfileTest, IntegerReads) {
  Write(
      "; launcher settings\r\n"
      "[OTHER]\r\n"
      "LANGUAGE=3\r\n"
      "[gorva_benchmark]\r\n"
      "LANGUAGE = 2 \r\n"
      "RESOLUTION=0\r\n"
      "LOOP=-1\r\n"
      "CHARACTER=12abc\r\n"
      "WORDS=abc\r\n"
      "EMPTY=\r\n"
      "QUOTED=\"5\"\r\n"
      "PLUS=+9\r\n"
      "BIG=4294967297\r\n"
      ";COMMENTED=4\r\n");
  const IntCase cases[] = {
      {"blanks around the value", "LANGUAGE", 1, 2},
      {"zero is a value, not a miss", "RESOLUTION", 1, 0},
      {"key names ignore case", "resolution", 1, 0},
      {"negative value wraps to unsigned", "LOOP", 0, 0xFFFFFFFFu},
      {"leading digits count", "CHARACTER", 0, 12},
      {"text without digits is 0", "WORDS", 7, 0},
      {"empty value takes the default", "EMPTY", 7, 7},
      {"quotes are removed", "QUOTED", 0, 5},
      {"plus sign", "PLUS", 0, 9},
      {"too large wraps at 32 bits", "BIG", 0, 1},
      {"missing key takes the default", "MISSING", 1, 1},
      {"negative default is answered unsigned", "MISSING", -1, 0xFFFFFFFFu},
      {"commented key is missing", "COMMENTED", 6, 6},
  };
  for (const IntCase& c : cases) {
    EXPECT_EQ(GetPrivateProfileIntA("GORVA_BENCHMARK", c.key, c.defaultValue, path_.c_str()), c.expected)
        << c.name;
  }
  EXPECT_EQ(GetPrivateProfileIntA("MISSING_SECTION", "LANGUAGE", 4, path_.c_str()), 4u);
  EXPECT_EQ(GetPrivateProfileIntA("GORVA_BENCHMARK", "LANGUAGE", 1, (path_ + ".missing").c_str()), 1u);
}

TEST_F(ProfileTest, FileNameWithBackslashesAndOtherCase) {
  Write("[GORVA_BENCHMARK]\nLANGUAGE=2\n");
  std::string windowsShaped = folder_.string() + "\\CONFIG.INI";
  EXPECT_EQ(GetPrivateProfileIntA("GORVA_BENCHMARK", "LANGUAGE", 1, windowsShaped.c_str()), 2u);
}

TEST_F(ProfileTest, StringReadsCutListsAndDefaults) {
  Write("[A]\nfirst=one\nsecond= two words \n[B]\nx=1\n");
  char buffer[64];
  EXPECT_EQ(GetPrivateProfileStringA("A", "second", "", buffer, sizeof buffer, path_.c_str()), 9u);
  EXPECT_STREQ(buffer, "two words");
  EXPECT_EQ(GetPrivateProfileStringA("A", "second", "", buffer, 4, path_.c_str()), 3u);
  EXPECT_STREQ(buffer, "two");
  EXPECT_EQ(GetPrivateProfileStringA("A", "none", "fallback  ", buffer, sizeof buffer, path_.c_str()), 8u);
  EXPECT_STREQ(buffer, "fallback");  // trailing blanks of the default are dropped
  EXPECT_EQ(GetPrivateProfileStringA("A", "none", nullptr, buffer, sizeof buffer, path_.c_str()), 0u);
  EXPECT_STREQ(buffer, "");

  EXPECT_EQ(GetPrivateProfileStringA("A", nullptr, "", buffer, sizeof buffer, path_.c_str()), 13u);
  EXPECT_EQ(std::string(buffer, 14), std::string("first\0second\0", 14));
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, path_.c_str()), 4u);
  EXPECT_EQ(std::string(buffer, 5), std::string("A\0B\0\0", 5));
  EXPECT_EQ(GetPrivateProfileStringA("A", nullptr, "", buffer, 8, path_.c_str()), 6u);  // cut list: size - 2
  EXPECT_EQ(std::string(buffer, 8), std::string("first\0\0\0", 8));
}

TEST_F(ProfileTest, WritesCreateReplaceAndRemove) {
  std::string missing = (folder_ / "new.ini").string();
  ASSERT_TRUE(WritePrivateProfileStringA("GORVA_BENCHMARK", "CHARACTER", "3", missing.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("GORVA_BENCHMARK", "LOOP", "0", missing.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("gorva_benchmark", "character", "5", missing.c_str()));
  EXPECT_EQ(GetPrivateProfileIntA("GORVA_BENCHMARK", "CHARACTER", 0, missing.c_str()), 5u);
  {
    std::ifstream in(missing, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[GORVA_BENCHMARK]\r\nCHARACTER=5\r\nLOOP=0\r\n");
  }

  Write("; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
  ASSERT_TRUE(WritePrivateProfileStringA("A", "z", "3", path_.c_str()));  // after the last entry of A
  ASSERT_TRUE(WritePrivateProfileStringA("B", "y", nullptr, path_.c_str()));
  EXPECT_EQ(Read(), "; keep me\n[A]\nx=1\nz=3\n\n[B]\n");
  ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, path_.c_str()));
  EXPECT_EQ(Read(), "; keep me\n[B]\n");

  EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "1", (folder_ / "no" / "such" / "dir.ini").c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "1", ""));
}

}  // namespace
}  // namespace Platform
