// The game and user configuration tables: their keys and defaults, and their
// text saved to and loaded from user files through the resource module,
// scrambled with SimpleString.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Misc/GameConfig.h"
#include "Application/Misc/UserConfig.h"
#include "UserFileSupport.h"

namespace UserFileTest = Application::Misc::UserFileTest;

namespace {

using Application::Misc::GameConfig;
using Application::Misc::ResourceConfig;
using Application::Misc::UserConfig;
using Yorb::Misc::Utf8String;

class CountingListener : public ResourceConfig::ConfigChangeEvent {
 public:
  void OnConfigLoaded(ResourceConfig* config) override {
    ++loads;
    last = config;
  }
  int loads = 0;
  ResourceConfig* last = nullptr;
};

std::string TextOf(const Yorb::Misc::Config& config) {
  std::vector<std::uint8_t> text;
  config.SaveToText(text);
  return std::string(text.begin(), text.end() - 1);
}

class ResourceConfigTest : public ::testing::Test {
 protected:
  UserFileTest::UserRoot root_;
  UserFileTest::Files files_;
  CountingListener listener_;
};

TEST_F(ResourceConfigTest, GameConfigKeysAndDefaults) {
  const std::int32_t english = 1;
  GameConfig config(&files_.Module(), &listener_, &english);
  struct Case {
    const char* name;
    std::uint32_t category, id;
    std::int32_t minimum, maximum, value;
  };
  const std::vector<Case> cases = {
      {"log_windows", 0, 1, 1, 8, 1},
      {"macro_lines", 0, 5, 1, 3, 1},
      {"logcolor01", 1, 0, 0, 0xFFFFFF, 0xF3F3F3},
      {"logcolor04", 1, 3, 0, 0xFFFFFF, 0x91E2F3},
      {"logcolor05", 1, 4, 0, 0xFFFFFF, 0xD2F391},
      {"logcolor12", 1, 11, 0, 0xFFFFFF, 0xD2F391},
      {"logcolor13", 1, 12, 0, 0xFFFFFF, 0xA88AE5},
      {"logcolor14", 1, 13, 0, 0xFFFFFF, 0xE5DD7E},
      {"logcolor15", 1, 14, 0, 0xFFFFFF, 0},
      {"logcolor32", 1, 31, 0, 0xFFFFFF, 0},
      {"cam_fp_vertical", 2, 0, 0, 1, 1},
      {"cam_tp_horizontal", 2, 3, 0, 1, 1},
      {"cam_tp_fov", 2, 4, 18, 28, 18},
      {"vulgar", 2, 7, 0, 1, 1},
      {"se_volume", 3, 2, 0, 100, 100},
      {"chara_bone_physics", 4, 2, 0, 1, 0},
      {"map_far_bg", 4, 3, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* entry = config.FindByName(Utf8String(c.name));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(config.GetInt(c.category, c.id, -99), c.value);
    EXPECT_EQ(entry->minimum, c.minimum);
    EXPECT_EQ(entry->maximum, c.maximum);
  }
  int defined = 0;
  for (std::uint32_t category = 0; category < GameConfig::kCategoryCount; ++category) {
    for (std::uint32_t id = 0; id < 32; ++id) defined += config.GetKind(category, id) > 0 ? 1 : 0;
  }
  // Six, 32, nine, three and four keys by category.
  EXPECT_EQ(defined, 54);
  EXPECT_EQ(config.GetKind(2, 8), Yorb::Misc::Config::kString);

  const std::int32_t japanese = 0;
  GameConfig japaneseConfig(&files_.Module(), &listener_, &japanese);
  for (std::uint32_t id = 0; id < 4; ++id) EXPECT_EQ(japaneseConfig.GetInt(2, id, -1), 0) << id;
}

TEST_F(ResourceConfigTest, FileNameHasTheLowWordFirst) {
  EXPECT_STREQ(GameConfig::MakeFileName(0x12, 0x345).GetBuffer(), "00000345_00000012.cnf");
}

TEST_F(ResourceConfigTest, UserConfigHasOneRuleForItsKeys) {
  UserConfig config(&files_.Module(), &listener_);
  EXPECT_EQ(config.GetInt(2, 13, 0), -1);
  EXPECT_EQ(config.FindByName(Utf8String("ui_3_4_y")), config.FindByName(Utf8String("ui_3_4_y")));
  struct Case {
    const char* name;
    std::uint32_t category, id;
  };
  for (const Case& c :
       {Case{"ui_1_1_x", 0, 0}, Case{"ui_3_4_y", 2, 13}, Case{"ui_6_8_h", 5, 31}, Case{"ui_2_5_w", 1, 18}}) {
    config.SetInt(c.category, c.id, 4242);
    const auto* entry = config.FindByName(Utf8String(c.name));
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->value, 4242) << c.name;
  }
  UserConfig fresh(&files_.Module(), &listener_);
  const std::string text = TextOf(fresh);
  std::size_t lines = 0;
  for (char ch : text) lines += ch == '\n';
  EXPECT_EQ(lines, 192u);
  EXPECT_EQ(text.substr(0, 28), "ui_1_1_x,\t-10000,\t10000,\t-1\n");
  EXPECT_NE(text.find("ui_6_8_h,\t-10000,\t10000,\t-1\n"), std::string::npos);
}

TEST_F(ResourceConfigTest, SaveWritesTheScrambledTextAndLoadReadsItBack) {
  const std::int32_t english = 1;
  GameConfig saved(&files_.Module(), &listener_, &english);
  saved.SetInt(3, 0, 35);
  saved.SetString(0, 0, Utf8String("filter text"));
  ASSERT_TRUE(saved.SaveForAccount());
  EXPECT_TRUE(saved.IsPending());
  files_.Pump();
  EXPECT_FALSE(saved.IsPending());
  const std::string onDisk = root_.Read(0, "00000000_00000000.cnf");
  EXPECT_EQ(onDisk, UserFileTest::Scramble(TextOf(saved)));

  GameConfig loaded(&files_.Module(), &listener_, &english);
  ASSERT_TRUE(loaded.LoadForAccount(0, 0));
  EXPECT_FALSE(loaded.IsLoaded());
  files_.Pump();
  EXPECT_TRUE(loaded.IsLoaded());
  EXPECT_EQ(listener_.loads, 1);
  EXPECT_EQ(listener_.last, &loaded);
  EXPECT_EQ(loaded.GetInt(3, 0, -1), 35);
  EXPECT_STREQ(loaded.GetString(0, 0, Utf8String()).GetBuffer(), "filter text");
  EXPECT_EQ(TextOf(loaded), TextOf(saved));
}

TEST_F(ResourceConfigTest, UserConfigRoundTripUnderTheCharacterId) {
  UserConfig saved(&files_.Module(), &listener_);
  saved.SetInt(5, 31, -250);
  saved.SetInt(0, 0, 9999);
  ASSERT_TRUE(saved.Save(111, Utf8String("ui")));
  files_.Pump();
  EXPECT_FALSE(root_.Read(111, "ui").empty());
  UserConfig loaded(&files_.Module(), &listener_);
  ASSERT_TRUE(loaded.Load(111, Utf8String("ui")));
  files_.Pump();
  EXPECT_EQ(loaded.GetInt(5, 31, 0), -250);
  EXPECT_EQ(loaded.GetInt(0, 0, 0), 9999);
  EXPECT_EQ(loaded.GetInt(2, 13, 0), -1);
}

TEST_F(ResourceConfigTest, OneRequestAtATime) {
  const std::int32_t english = 1;
  GameConfig config(&files_.Module(), &listener_, &english);
  ASSERT_TRUE(config.LoadForAccount(1, 2));
  EXPECT_FALSE(config.SaveForAccount()) << "refused while the read is pending";
  EXPECT_FALSE(config.LoadForAccount(1, 2));
  files_.Pump();
  EXPECT_TRUE(config.IsLoaded()) << "a failed read (no file) still counts as loaded";
  EXPECT_EQ(listener_.loads, 0) << "only successful reads are told";
  EXPECT_TRUE(config.SaveForAccount());
  files_.Pump();
  EXPECT_TRUE(config.LoadForAccount(1, 2));
  files_.Pump();
  EXPECT_EQ(listener_.loads, 1);
}

TEST_F(ResourceConfigTest, DamagedFilesLeaveTheTableAsItWas) {
  const std::int32_t english = 1;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"not scrambled", "music_volume,\t0,\t100,\t7\n"},
      {"only the marker", std::string(1, static_cast<char>(0xFF))},
      {"no terminator, unknown names", UserFileTest::Scramble("unknown,\t1,\t2,\t3\nmusic_volume")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root_.Write(0, GameConfig::MakeFileName(7, 8).GetBuffer(), c.bytes);
    GameConfig config(&files_.Module(), nullptr, &english);
    ASSERT_TRUE(config.LoadForAccount(7, 8));
    files_.Pump();
    EXPECT_TRUE(config.IsLoaded());
    EXPECT_EQ(config.GetInt(3, 0, -1), 100);
  }
}

// The element-side accessors read what the settings file stored, unclamped.
TEST_F(ResourceConfigTest, GameConfigAccessorsReadStoredValues) {
  const std::int32_t japanese = 0;
  GameConfig config(&files_.Module(), nullptr, &japanese);
  struct Case {
    const char* name;
    std::int32_t stored;
    std::int32_t (GameConfig::*read)() const;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"cam_fp_vertical", 5, &GameConfig::GetCamFpVertical, 1},
      {"cam_fp_horizontal", -1, &GameConfig::GetCamFpHorizontal, 1},
      {"cam_tp_vertical", 0, &GameConfig::GetCamTpVertical, 0},
      {"cam_tp_horizontal", 1, &GameConfig::GetCamTpHorizontal, 1},
      {"cam_tp_fov", 40, &GameConfig::GetCamTpFov, 40},  // outside 18-28, as stored
      {"damage_plate", 0, &GameConfig::GetDamagePlate, 0},
      {"name_plate", 7, &GameConfig::GetNamePlate, 1},
      {"vulgar", 0, &GameConfig::GetVulgar, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = std::string(c.name) + ",\t0,\t1,\t" + std::to_string(c.stored) + "\n";
    config.LoadFromText(line.c_str());
    EXPECT_EQ((config.*c.read)(), c.expected);
  }

  struct Colour {
    const char* name;
    std::uint32_t n;
    std::int32_t stored;
    std::uint32_t expected;
  };
  const Colour colours[] = {
      {"logcolor01", 0, 0x00FF8000, 0xFFFF8000u},
      {"logcolor02", 1, 0, 0xFF000000u},
      {"logcolor32", 31, 0xFFFFFF, 0xFFFFFFFFu},
      {"logcolor03", 2, 0x1000005, 5u},           // beyond 24 bits: the plain difference
      {"logcolor01", 32, 0x123456, 0xFF123456u},  // the table takes the id modulo 32
  };
  for (const Colour& c : colours) {
    SCOPED_TRACE(c.name);
    const std::string line = std::string(c.name) + ",\t0,\t16777215,\t" + std::to_string(c.stored) + "\n";
    config.LoadFromText(line.c_str());
    EXPECT_EQ(config.GetLogColor(c.n), c.expected);
  }
}

TEST(GameConfigNameTest, TheSecondIdComesFirst) {
  EXPECT_STREQ(GameConfig::MakeFileName(0x12AB, 0).GetBuffer(), "00000000_000012AB.cnf");
  EXPECT_STREQ(GameConfig::MakeFileName(0xFFFFFFFF, 1).GetBuffer(), "00000001_FFFFFFFF.cnf");
}

}  // namespace
