#include "Application/Misc/SystemConfig.h"

#include <gtest/gtest.h>

#include <iterator>

#include "TestFolder.h"

namespace ApplicationTest = Application::ApplicationTest;

namespace Application::Misc {
namespace {

using ApplicationTest::TestFolder;

TEST(SystemConfigTest, RegistersAllKeysWithTheirDefaults) {
  SystemConfig config;
  int keys = 0;
  for (std::uint32_t category = 0; category < SystemConfig::kCategoryCount; ++category) {
    for (std::uint32_t id = 0; id < Yorb::Misc::Config::kIdsPerCategory; ++id) {
      if (config.GetKind(category, id) > 0) ++keys;
    }
  }
  EXPECT_EQ(keys, 113);

  // The second registration of "gamemode" holds; the clear colour's default
  // lies outside its range.
  EXPECT_EQ(config.GetInt(1, 7, -1), 3);
  EXPECT_EQ(config.GetInt(3, 1, -1), static_cast<std::int32_t>(0xAAAAAAAAu));
  EXPECT_EQ(config.GetInt(3, 0, -1), 3000);
  EXPECT_EQ(config.GetInt(1, 22, -1), 0);
  EXPECT_EQ(config.GetInt(5, 30, -1), 1);
  EXPECT_STREQ(config.GetString(1, 3, "").GetBuffer(), "c:\\talmere");
  EXPECT_STREQ(config.GetString(2, 8, "").GetBuffer(), "TCP");
  ASSERT_NE(config.FindByName("debug_bootup_debugstrparam5"), nullptr);
  EXPECT_EQ(config.FindByName("debug_bootup_debugstrparam5")->kind, Yorb::Misc::Config::kString);
  ASSERT_NE(config.FindByName("enable_create_bg_screenenv"), nullptr);
  EXPECT_EQ(config.FindByName("enable_create_bg_screenenv")->maximum, 2);
  EXPECT_EQ(config.GetRegion(), -1);
  EXPECT_TRUE(config.GetPatchFlag());
  EXPECT_TRUE(config.IsCameraCopied());
}

// The whole key table as the system's configuration lists it: category, id,
// name, and either the range and default of an integer key or the default
// text of a string key. kMakerText marks the three texts that name the
// maker's servers and pages, which this implementation chooses.
struct KeyRow {
  std::uint32_t category;
  std::uint32_t id;
  const char* name;
  bool isString;
  std::int32_t minimum;
  std::int32_t maximum;
  std::int32_t value;
  const char* text;
};

constexpr const char* kMakerText = nullptr;
constexpr std::int32_t kIntMax = 2147483647;

constexpr KeyRow Int(std::uint32_t c, std::uint32_t id, const char* name, std::int32_t min, std::int32_t max,
                     std::int32_t value) {
  return {c, id, name, false, min, max, value, ""};
}
constexpr KeyRow Flag(std::uint32_t c, std::uint32_t id, const char* name, std::int32_t value) {
  return Int(c, id, name, 0, 1, value);
}
constexpr KeyRow Text(std::uint32_t c, std::uint32_t id, const char* name, const char* text) {
  return {c, id, name, true, 0, 0, 0, text};
}

const KeyRow kKeys[] = {
    // Category 0: debug.
    Flag(0, 0, "debuglock", 0),
    Int(0, 1, "debuginfo", 0, 3, 1),
    Int(0, 2, "debuginfo_mode", 0, -1, 16),
    Flag(0, 3, "debugflag", 1),
    Flag(0, 4, "debugmenu", 1),
    Int(0, 5, "debugmenu_x", 0, 5120, 100),
    Int(0, 6, "debugmenu_y", 0, 3840, 100),
    Flag(0, 7, "debugsafearea", 0),
    Flag(0, 8, "debugcharamake_regionoff", 0),
    Flag(0, 9, "debugnowloading_off", 0),
    Flag(0, 10, "debugcharaselect_test", 0),
    Int(0, 11, "debugcharadelete_waittime", 5, 30, 30),
    Flag(0, 12, "debug_bootup_debugmenu", 1),
    Int(0, 13, "debug_bootup_autodebug", 0, 30, 0),
    Flag(0, 14, "debug_bootup_effect", 1),
    Text(0, 15, "debug_bootup_debugstrparam1", ""),
    Text(0, 16, "debug_bootup_debugstrparam2", ""),
    Text(0, 17, "debug_bootup_debugstrparam3", ""),
    Text(0, 18, "debug_bootup_debugstrparam4", ""),
    Text(0, 19, "debug_bootup_debugstrparam5", ""),
    Int(0, 20, "debug_bootup_debugintparam1", 0, 1000, 0),
    Int(0, 21, "debug_bootup_debugintparam2", 0, 1000, 0),
    Int(0, 22, "debug_bootup_debugintparam3", 0, 1000, 0),
    Int(0, 23, "debug_bootup_debugintparam4", 0, 1000, 0),
    Int(0, 24, "debug_bootup_debugintparam5", 0, 1000, 0),
    Flag(0, 25, "debuglogo_off", 0),
    Flag(0, 26, "debugmemory_collect", 1),
    // Category 1: program.
    Flag(1, 0, "number_file", 1),
    Text(1, 1, "root_path", "/app_home/d:/talmere"),
    Text(1, 2, "path_file", "/client/program/include/path.dat"),
    Text(1, 3, "boot_path", "c:\\talmere"),
    Flag(1, 4, "host_access", 0),
    Int(1, 5, "file_priority_queue_size", 100, 5000, 100),
    Int(1, 6, "file_queue_size", 100, 5000, 1000),
    Int(1, 7, "gamemode", 0, 7, 3),
    Int(1, 8, "server_domain", 0, 3, 3),
    Int(1, 9, "demo_cut_scene_no", -kIntMax, kIntMax, 31653927),
    Int(1, 10, "init_campos_x", -kIntMax, kIntMax, 0),
    Int(1, 11, "init_campos_y", -kIntMax, kIntMax, 0),
    Int(1, 12, "init_campos_z", -kIntMax, kIntMax, 0),
    Flag(1, 13, "enable_init_campos", 0),
    Flag(1, 14, "enable_mayagrid", 0),
    Flag(1, 15, "enable_mayacamera", 0),
    Flag(1, 16, "enable_debug_control", 0),
    Int(1, 17, "readable_version", 0, 15, 15),
    Flag(1, 18, "load_defaultmap", 0),
    Int(1, 19, "load_default_map_no", -1, kIntMax, -1),
    Int(1, 20, "load_default_weather_no", -1, kIntMax, -1),
    Int(1, 21, "load_default_chara_no", -1, 22, -1),
    Flag(1, 22, "enable_multiple_boot", 0),
    Flag(1, 23, "enable_warp_fade", 1),
    Flag(1, 24, "enable_force_debug_layout", 0),
    Int(1, 25, "opt_thread_limit", 0, 128, 0),
    Flag(1, 26, "opt_use_affinity", 0),
    // Category 2: network.
    Int(2, 0, "net_send_queue_size", 100, 5000, 100),
    Int(2, 1, "net_recv_queue_size", 100, 5000, 100),
    Int(2, 2, "net_lobby_port", 0, 54995, 54994),
    Text(2, 3, "net_lobby_host", kMakerText),
    Int(2, 4, "net_debug_lobby_retry_count", 0, 600, 30),
    Int(2, 5, "net_debug_lobby_retry_interval", 1, 10, 5),
    Int(2, 6, "net_debug_front_port", 0, 54992, 54992),
    Text(2, 7, "net_debug_front_host", kMakerText),
    Text(2, 8, "net_debug_front_protocol", "TCP"),
    Text(2, 9, "net_debug_auto_login", "disable"),
    Text(2, 10, "net_debug_ticket", "00000"),
    Text(2, 11, "net_debug_world", ""),
    Int(2, 12, "net_debug_login_zoneid", 0, 5000, 0),
    Text(2, 13, "net_debug_login_zonename", "_"),
    Int(2, 14, "net_debug_login_cityid", 0, 5000, 0),
    // Category 3: view. The clear colour's default lies outside its range.
    Int(3, 0, "view_queue_size", 100, 5000, 3000),
    Int(3, 1, "view_clear_color", 0, 0xFFFFFF, static_cast<std::int32_t>(0xAAAAAAAAu)),
    // Category 4: patch.
    Text(4, 0, "patch_info_url", kMakerText),
    Text(4, 1, "patch_debug_install_dir", "."),
    Flag(4, 2, "patch_debug_use_test_cert", 0),
    Text(4, 3, "patch_debug_repository_boot", "."),
    Text(4, 4, "patch_debug_repository_game", "."),
    Flag(4, 5, "patch_news", 0),
    // Category 5: background.
    Int(5, 0, "enable_bg_debug_information", 0, 2, 0),
    Flag(5, 1, "enable_create_weather_layout", 1),
    Flag(5, 2, "enable_create_low_layout", 1),
    Flag(5, 3, "enable_create_field_layout", 1),
    Flag(5, 4, "enable_create_town_layout", 1),
    Flag(5, 5, "enable_create_dungeon_layout", 1),
    Flag(5, 6, "enable_create_indoor_layout", 1),
    Flag(5, 7, "enable_create_etc_layout", 1),
    Flag(5, 8, "enable_create_liner_layout", 1),
    Int(5, 9, "enable_create_bg_plate", 0, 2, 1),
    Int(5, 10, "enable_create_bg_parts", 0, 2, 1),
    Int(5, 11, "enable_create_bg_effect", 0, 2, 1),
    Int(5, 12, "enable_create_bg_sound", 0, 2, 1),
    Int(5, 13, "enable_create_bg_timeline", 0, 2, 1),
    Int(5, 14, "enable_create_bg_triggerbox", 0, 2, 1),
    Int(5, 15, "enable_create_bg_collisionbox", 0, 2, 1),
    Int(5, 16, "enable_create_bg_attribute", 0, 2, 1),
    Int(5, 17, "enable_create_bg_screenenv", 0, 2, 1),
    Flag(5, 18, "enable_reference_texture", 1),
    Flag(5, 19, "enable_geometry_instancing", 1),
    Flag(5, 20, "enable_weather_control", 1),
    Flag(5, 21, "enable_prt_control", 0),
    Flag(5, 22, "enable_distance_clip_control", 1),
    Flag(5, 23, "enable_seamless_control", 1),
    Flag(5, 24, "enable_bgmodel_clip_near", 1),
    Flag(5, 25, "enable_bgmodel_clip_far", 1),
    Flag(5, 26, "enable_add_point_light", 1),
    Int(5, 27, "seamless_range", 64, 320, 128),
    Int(5, 28, "common_clip_range", 32, 320, 64),
    Flag(5, 29, "character_shadow_type", 1),
    Flag(5, 30, "character_texture_resolution", 1),
    // Category 6: platform.
    Text(6, 0, "platform_movie_file", ""),
    Text(6, 1, "platform_install_image", ""),
    Text(6, 2, "platform_install_path", ""),
    Flag(6, 3, "ambient_occlusion", 0),
    Flag(6, 4, "depth_of_field", 0),
};

TEST(SystemConfigTest, EveryKeyHasItsNameRangeAndDefault) {
  static_assert(std::size(kKeys) == 113);
  SystemConfig config;
  bool listed[SystemConfig::kCategoryCount][Yorb::Misc::Config::kIdsPerCategory] = {};
  for (const KeyRow& row : kKeys) {
    SCOPED_TRACE(row.name);
    listed[row.category][row.id] = true;
    const Yorb::Misc::Config::Entry* entry = config.FindByName(row.name);
    ASSERT_NE(entry, nullptr);
    if (row.isString) {
      ASSERT_EQ(config.GetKind(row.category, row.id), Yorb::Misc::Config::kString);
      const Utf8String& text = config.GetString(row.category, row.id, "<none>");
      EXPECT_EQ(&text, &entry->text);  // the entry found by name sits at (category, id)
      if (row.text == kMakerText) {
        EXPECT_FALSE(text.IsEmpty());
      } else {
        EXPECT_STREQ(text.GetBuffer(), row.text);
      }
    } else {
      ASSERT_EQ(config.GetKind(row.category, row.id), Yorb::Misc::Config::kInt);
      EXPECT_EQ(entry->minimum, row.minimum);
      EXPECT_EQ(entry->maximum, row.maximum);
      EXPECT_EQ(entry->value, row.value);
      EXPECT_EQ(config.GetInt(row.category, row.id, -12345), row.value);
      // The entry found by name is the one at (category, id).
      config.SetInt(row.category, row.id, row.value + 1);
      EXPECT_EQ(entry->value, row.value + 1);
    }
  }
  // Nothing is registered outside the table.
  for (std::uint32_t category = 0; category < SystemConfig::kCategoryCount; ++category) {
    for (std::uint32_t id = 0; id < Yorb::Misc::Config::kIdsPerCategory; ++id) {
      if (!listed[category][id]) {
        EXPECT_LE(config.GetKind(category, id), 0) << category << ", " << id;
      }
    }
  }
}

TEST(SystemConfigTest, LoadingCopiesTheInitialCamera) {
  SystemConfig config;
  config.LoadFromText(
      "init_campos_x,\t-2147483647,\t2147483647,\t12\ninit_campos_z,\t-2147483647,\t2147483647,\t-4\n");
  EXPECT_EQ(config.GetInitialCameraX(), 12);
  EXPECT_EQ(config.GetInitialCameraY(), 0);
  EXPECT_EQ(config.GetInitialCameraZ(), -4);
}

int g_notified = -1;
void RecordRegion(int region) {
  g_notified = region;
}

TEST(SystemConfigTest, RegionNotifiesOnlyWhenAsked) {
  SystemConfig config;
  config.SetRegionChangeCallback(&RecordRegion);
  g_notified = -1;
  config.SetRegion(2, false);
  EXPECT_EQ(g_notified, -1);
  EXPECT_EQ(config.GetRegion(), 2);
  config.SetRegion(3, true);
  EXPECT_EQ(g_notified, 3);
}

TEST(SystemConfigTest, LoginLanguageCodes) {
  struct Case {
    std::uint32_t language;
    std::int32_t region;
    std::int32_t code;
  };
  const Case cases[] = {{0, 1, 0}, {1, 2, 1}, {1, 3, 2}, {2, 3, 4}, {3, 3, 3}, {7, 2, 1}};
  for (const Case& c : cases) {
    SystemConfig config;
    config.SetLanguage(c.language);
    config.SetRegion(c.region, false);
    EXPECT_EQ(config.GetLoginLanguageCode(), c.code) << c.language << "/" << c.region;
  }
}

TEST(SystemConfigTest, PathsLoseOneTrailingSeparator) {
  SystemConfig config;
  config.SetInstallPath("\\game\\");
  EXPECT_STREQ(config.GetInstallPath().GetBuffer(), "\\game");
  config.SetUserFolder("/home/u/");
  EXPECT_STREQ(config.GetUserFolder().GetBuffer(), "/home/u");
  config.SetCisFolder("cis");
  EXPECT_STREQ(config.GetCisFolder().GetBuffer(), "cis");
}

TEST(SystemConfigTest, VersionFilesKeepTheirFirstLine) {
  TestFolder folder;
  TestFolder::Write(folder.Path() / "boot.ver", "2010.07.01.0000\r\nsecond\r\n");
  TestFolder::Write(folder.Path() / "game.ver", "");
  SystemConfig config;
  config.SetInstallPath(folder.Path().string());
  EXPECT_TRUE(config.LoadVersions());
  EXPECT_STREQ(config.GetBootVersion().GetBuffer(), "2010.07.01.0000\n");
  EXPECT_STREQ(config.GetGameVersion().GetBuffer(), "");  // empty file: unchanged

  std::filesystem::remove(folder.Path() / "game.ver");
  EXPECT_FALSE(config.LoadVersions());
  EXPECT_STREQ(config.GetGameVersion().GetBuffer(), SystemConfig::kMissingVersion);
}

}  // namespace
}  // namespace Application::Misc
