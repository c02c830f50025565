#include "Application/Misc/UserFolders.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TestFolder.h"
#include "platform/Kernel/Environment.h"
#include "platform/Kernel/TextConversion.h"
#include "platform/Shell/Locale.h"
#include "platform/Shell/Registry.h"

namespace ApplicationTest = Application::ApplicationTest;

namespace Application::Misc {
namespace {

using ApplicationTest::TestFolder;

class UserFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::SetDocumentsFolderOverride(folder_.Path().string());
    Platform::ClearRegistry();
    ResetLatestBuildMark();
    SetApplicationDirectory(GetProgramDirectory());
    userFolder_ = folder_.Path() / "My Games" / "Velmora Beta Version";
  }
  void TearDown() override {
    Platform::SetDocumentsFolderOverride(std::nullopt);
    Platform::ClearRegistry();
    Platform::SetUserDefaultLangID(0);
    Platform::SetSystemDefaultLCID(0);
    ResetLatestBuildMark();
  }

  static std::string OneValue(std::uint8_t value) { return std::string("\0\0\0\0", 4) + char(value); }

  TestFolder folder_;
  std::filesystem::path userFolder_;
};

TEST_F(UserFoldersTest, ProgramDirectoryIsTheExecutablesFolderWithoutSeparator) {
  std::string expected =
      ApplicationTest::ToWindowsShape(std::filesystem::path(Platform::GetExecutablePath()).parent_path());
  EXPECT_STREQ(GetProgramDirectory().GetBuffer(), expected.c_str());
  SetApplicationDirectory("\\opt\\bench\\");
  EXPECT_STREQ(GetApplicationDirectory().GetBuffer(), "\\opt\\bench");
}

TEST_F(UserFoldersTest, UserDataDirectoryNamesTheProductUnderMyGames) {
  Utf8String out;
  ASSERT_TRUE(GetUserDataDirectory(out));
  std::string expected = ApplicationTest::ToWindowsShape(folder_.Path()) + "\\My Games\\Velmora Beta Version";
  EXPECT_STREQ(out.GetBuffer(), expected.c_str());

  SetApplicationDirectory("");
  EXPECT_FALSE(GetUserDataDirectory(out));
  EXPECT_EQ(GetProductTitle(), nullptr);
}

TEST_F(UserFoldersTest, LatestMarkBesideTheProgramChangesTheTitle) {
  TestFolder program;
  SetApplicationDirectory(ApplicationTest::ToWindowsShape(program.Path()));
  EXPECT_FALSE(IsLatestBuild());
  EXPECT_EQ(std::u16string(GetProductTitle()), u"Velmora Beta Version");

  // The mark is computed once per process.
  TestFolder::Write(program.Path() / "latest.txt", "");
  EXPECT_FALSE(IsLatestBuild());
  ResetLatestBuildMark();
  Utf8String out;
  ASSERT_TRUE(GetUserDataDirectory(out));
  EXPECT_TRUE(IsLatestBuild());
  std::string text = out.GetBuffer();
  const std::string ending = "\\My Games\\Velmora Beta Version LATEST";
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending);

  // A folder of that name is not the mark.
  std::filesystem::remove(program.Path() / "latest.txt");
  std::filesystem::create_directory(program.Path() / "latest.txt");
  ResetLatestBuildMark();
  EXPECT_FALSE(IsLatestBuild());
}

TEST_F(UserFoldersTest, LanguageFileRegistryAndLocaleInTurn) {
  TestFolder::Write(userFolder_ / "config.lng", OneValue(2));
  EXPECT_EQ(ReadLanguageSetting(), 2);

  // A value of 4 is out of range: the registry value is used unchanged.
  TestFolder::Write(userFolder_ / "config.lng", OneValue(4));
  Platform::SetRegistryDword(Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvorn\\Velmora Beta Version",
                             "Language", 7);
  EXPECT_EQ(ReadLanguageSetting(), 7);

  // A short file and no registry value: the user locale decides.
  TestFolder::Write(userFolder_ / "config.lng", std::string("\0\0\0", 3));
  Platform::ClearRegistry();
  Platform::SetUserDefaultLangID(2055);
  EXPECT_EQ(ReadLanguageSetting(), 2);
}

TEST_F(UserFoldersTest, RegionFallsBackToTheSystemLocale) {
  Platform::SetSystemDefaultLCID(1041);
  EXPECT_EQ(ReadRegionSetting(), 1);
  TestFolder::Write(userFolder_ / "config.rgn", OneValue(3));
  EXPECT_EQ(ReadRegionSetting(), 3);
}

TEST_F(UserFoldersTest, RegistryValueMustBeADword) {
  Platform::SetRegistryString(Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvorn\\Velmora Beta Version",
                              "Region", "2");
  int value = -5;
  EXPECT_FALSE(ReadRegistryDword(Platform::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Halvorn\\Velmora Beta Version",
                                 u"Region", &value));
  EXPECT_EQ(value, -5);
  EXPECT_FALSE(ReadRegistryDword(Platform::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Nothing", u"Region", &value));
}

TEST_F(UserFoldersTest, WriteRegionSettingWritesFiveBytes) {
  std::filesystem::create_directories(userFolder_);
  WriteRegionSetting(2);
  EXPECT_EQ(TestFolder::Read(userFolder_ / "config.rgn"), OneValue(2));
  EXPECT_EQ(ReadRegionSetting(), 2);
}

TEST_F(UserFoldersTest, PadSettingsNeedTheWhole196Bytes) {
  std::uint8_t pad[kPadConfigSize];
  std::memset(pad, 0xEE, sizeof pad);
  EXPECT_FALSE(ReadPadConfig(pad));  // no file

  TestFolder::Write(userFolder_ / "config.pad", std::string(195, '\x11'));
  EXPECT_FALSE(ReadPadConfig(pad));

  TestFolder::Write(userFolder_ / "config.pad", std::string(196, '\x22'));
  ASSERT_TRUE(ReadPadConfig(pad));
  EXPECT_EQ(pad[0], 0x22);
  EXPECT_EQ(pad[195], 0x22);
}

TEST(LocaleMappingTest, LanguageAndRegionTables) {
  struct Case {
    Platform::LANGID lang;
    int language;
  };
  const Case languages[] = {{1033, 1}, {13321, 1}, {2057, 1}, {1031, 2}, {5127, 2},
                            {1036, 3}, {6156, 3},  {1041, 0}, {1040, 0}, {3082, 0}};
  for (const Case& c : languages) {
    Platform::SetUserDefaultLangID(c.lang);
    EXPECT_EQ(LanguageFromUserLocale(), c.language) << c.lang;
  }
  Platform::SetUserDefaultLangID(0);

  struct RegionCase {
    Platform::LCID lcid;
    int region;
  };
  const RegionCase regions[] = {{1041, 1}, {1033, 2}, {3084, 2}, {4105, 2}, {1031, 3}, {2057, 3}};
  for (const RegionCase& c : regions) {
    Platform::SetSystemDefaultLCID(c.lcid);
    EXPECT_EQ(RegionFromSystemLocale(), c.region) << c.lcid;
  }
  Platform::SetSystemDefaultLCID(0);
}

}  // namespace
}  // namespace Application::Misc
