#include "yorb/Misc/Config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempFolder.h"

using Yorb::Misc::Config;
using Yorb::Misc::Utf8String;
namespace fs = std::filesystem;

namespace {

const std::string kHeader =
    "# \x83\x52\x83\x93\x83\x74\x83\x42\x83\x4F, min, max, value\r\n"
    "# \x83\x52\x83\x93\x83\x74\x83\x42\x83\x4F, string\r\n";

class CountingConfig : public Config {
 public:
  CountingConfig() : Config(3) {
    RegisterInt(Utf8String("width"), 0, 1, 0, 4096, 1280);
    RegisterString(Utf8String("server"), 0, 3, Utf8String("main"));
    RegisterInt(Utf8String("volume"), 2, 0, 0, 100, 80);
    RegisterString(Utf8String("comment"), 1, 31, Utf8String(""));
  }
  int loads = 0;

 protected:
  void OnLoaded() override { ++loads; }
};

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = Utf8String((dir_ / "config.cfg").string()); }
  std::string ReadFile() const {
    std::ifstream in((dir_ / "config.cfg").string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteFile(const std::string& text) const {
    std::ofstream((dir_ / "config.cfg").string(), std::ios::binary) << text;
  }
  TestSupport::TempFolder folder_{"config_test_"};
  fs::path dir_ = folder_.Path();
  Utf8String path_;
};

TEST_F(ConfigTest, SaveWritesHeaderAndRegisteredEntriesInIndexOrder) {
  CountingConfig config;
  EXPECT_TRUE(config.IsDirty());
  ASSERT_TRUE(config.Save(path_));
  EXPECT_FALSE(config.IsDirty());
  EXPECT_EQ(ReadFile(), kHeader +
                            "width,\t0,\t4096,\t1280\r\n"
                            "server,\tmain\r\n"
                            "comment,\t\r\n"
                            "volume,\t0,\t100,\t80\r\n");
  // Unchanged: nothing is written, not even a missing file.
  fs::remove(dir_ / "config.cfg");
  EXPECT_TRUE(config.Save(path_));
  EXPECT_FALSE(fs::exists(dir_ / "config.cfg"));
  // A file that cannot be opened: false, and the change stays to be saved.
  config.SetInt(0, 1, 640);
  EXPECT_FALSE(config.Save(Utf8String((dir_ / "no" / "x.cfg").string())));
  EXPECT_TRUE(config.IsDirty());
}

TEST_F(ConfigTest, LoadReadsNumbersInAutomaticBaseAndSkipsMalformedLines) {
  CountingConfig config;
  WriteFile(kHeader +
            "width,\t010,\t0x20,\t 0x10 \r\n"  // octal minimum, hexadecimal value with spaces
            "volume,\t1,\t2\r\n"               // three fields: ignored
            "unknown,\t5\r\n"                  // no such entry
            ",,\t,\r\n"                        // separators only
            "\r\n"
            "server,\t\r\n"              // name and separator: empty text
            "comment,\t0,\t1,\t2\r\n");  // numbers for a text entry
  ASSERT_TRUE(config.Load(path_));
  EXPECT_EQ(config.loads, 1);
  EXPECT_EQ(config.GetInt(0, 1, -1), 16);
  const Config::Entry* width = config.FindByName(Utf8String("width"));
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->minimum, 8);
  EXPECT_EQ(width->maximum, 32);
  EXPECT_EQ(config.GetInt(2, 0, -1), 80);
  EXPECT_STREQ(config.GetString(0, 3, Utf8String("x")).GetBuffer(), "");
  EXPECT_EQ(config.GetKind(1, 31), Config::kString);
  EXPECT_EQ(config.GetInt(1, 31, -1), 2);
  EXPECT_FALSE(config.Load(Utf8String((dir_ / "missing").string())));
  EXPECT_FALSE(config.Load(Utf8String(dir_.string())));
  EXPECT_EQ(config.loads, 1);
}

TEST_F(ConfigTest, TextLineForIntegerEntryChangesTextAndSavesAsInteger) {
  CountingConfig config;
  WriteFile("width,\tbig\r\n");
  ASSERT_TRUE(config.Load(path_));
  EXPECT_EQ(config.GetInt(0, 1, -1), 1280);
  EXPECT_STREQ(config.GetString(0, 1, Utf8String()).GetBuffer(), "big");
  ASSERT_TRUE(config.Save(path_));
  EXPECT_NE(ReadFile().find("width,\t0,\t4096,\t1280\r\n"), std::string::npos);
}

TEST_F(ConfigTest, ValuesOutsideTheRangeStayThroughSaveAndLoad) {
  CountingConfig config;
  config.SetInt(2, 0, 250);
  EXPECT_FALSE(config.IsInRange(2, 0, 250));
  EXPECT_TRUE(config.IsInRange(2, 0, 100));
  ASSERT_TRUE(config.Save(path_));
  CountingConfig loaded;
  ASSERT_TRUE(loaded.Load(path_));
  EXPECT_EQ(loaded.GetInt(2, 0, -1), 250);
}

TEST_F(ConfigTest, TextWithLineBreakCannotSetAnotherKey) {
  CountingConfig config;
  config.SetString(0, 3, Utf8String("evil\r\nvolume,\t0,\t100,\t3\nwidth,\t1,\t2,\t3"));
  ASSERT_TRUE(config.Save(path_));
  CountingConfig loaded;
  ASSERT_TRUE(loaded.Load(path_));
  EXPECT_EQ(loaded.GetInt(2, 0, -1), 80);
  EXPECT_EQ(loaded.GetInt(0, 1, -1), 1280);

  std::vector<std::uint8_t> text;
  config.SaveToText(text);
  CountingConfig fromText;
  fromText.LoadFromText(reinterpret_cast<const char*>(text.data()));
  EXPECT_EQ(fromText.GetInt(2, 0, -1), 80);
  EXPECT_EQ(fromText.GetInt(0, 1, -1), 1280);
}

TEST_F(ConfigTest, InMemoryTextRoundTrip) {
  CountingConfig config;
  config.SetInt(0, 1, 1920);
  config.SetString(0, 3, Utf8String("eu west"));
  std::vector<std::uint8_t> text;
  config.SaveToText(text);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data())),
            "width,\t0,\t4096,\t1920\nserver,\teu west\ncomment,\t\nvolume,\t0,\t100,\t80\n");

  CountingConfig loaded;
  loaded.SetString(1, 31, Utf8String("will be cleared"));
  loaded.LoadFromText(reinterpret_cast<const char*>(text.data()));
  EXPECT_EQ(loaded.loads, 1);
  EXPECT_EQ(loaded.GetInt(0, 1, -1), 1920);
  EXPECT_STREQ(loaded.GetString(0, 3, Utf8String()).GetBuffer(), "eu west");
  EXPECT_STREQ(loaded.GetString(1, 31, Utf8String("x")).GetBuffer(), "");

  // Lines are taken last to first, so the first of two lines wins.
  CountingConfig twice;
  twice.LoadFromText("volume,\t0,\t100,\t1\nvolume,\t0,\t100,\t2\n# volume, 0, 100, 3\n");
  EXPECT_EQ(twice.GetInt(2, 0, -1), 1);
}

TEST_F(ConfigTest, ApplyPairsAndKeys) {
  CountingConfig config;
  ASSERT_TRUE(config.Save(path_));
  config.ApplyPairs({Utf8String("width"), Utf8String("640"), Utf8String("stray"), Utf8String("server"),
                     Utf8String("backup"), Utf8String("volume")});
  EXPECT_EQ(config.GetInt(0, 1, -1), 640);
  EXPECT_STREQ(config.GetString(0, 3, Utf8String()).GetBuffer(), "backup");
  EXPECT_EQ(config.GetInt(2, 0, -1), 80);  // no value follows
  EXPECT_TRUE(config.IsDirty());
  EXPECT_EQ(config.loads, 1);

  EXPECT_TRUE(config.IsValidKey(2, 31));
  EXPECT_FALSE(config.IsValidKey(3, 0));
  EXPECT_FALSE(config.IsValidKey(0, 32));
  EXPECT_EQ(config.GetKind(0, 33), Config::kInt);  // ids wrap at 32
  EXPECT_EQ(config.GetKind(0, 0), Config::kEmpty);
  // A category past the table has no entry.
  EXPECT_EQ(config.GetKind(7, 0), -1);
  EXPECT_EQ(config.GetInt(7, 0, -5), -5);
  const Utf8String fallback("fallback");
  EXPECT_EQ(&config.GetString(7, 0, fallback), &fallback);
  config.SetInt(7, 0, 1);
  // The last registration of a slot wins.
  config.RegisterInt(Utf8String("height"), 0, 1, 0, 10, 5);
  EXPECT_EQ(config.FindByName(Utf8String("width")), nullptr);
  EXPECT_EQ(config.GetInt(0, 1, -1), 5);
}

}  // namespace
