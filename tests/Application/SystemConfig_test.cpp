#include "Application/Misc/SystemConfig.h"

#include <gtest/gtest.h>

#include "TestFolder.h"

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
