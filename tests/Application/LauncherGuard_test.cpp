#include "Application/Misc/LauncherGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestFolder.h"
#include "platform/Kernel/Debug.h"
#include "platform/Kernel/Environment.h"
#include "platform/Shell/Module.h"
#include "platform/Shell/ShellExecute.h"
#include "yorb/StringTable/PexStringTable.h"

namespace Application::Misc {
namespace {

using ApplicationTest::TestFolder;

TEST(LauncherGuardTest, LauncherLiesInTheParentOfTheProgramFolder) {
  EXPECT_EQ(BuildLauncherPath("D:\\Bench\\game"), "D:\\Bench\\Corlaunch.exe");
  EXPECT_EQ(BuildLauncherPath("\\opt\\x"), "\\opt\\Corlaunch.exe");
  EXPECT_EQ(BuildLauncherPath("\\x"), "\\Corlaunch.exe");
  EXPECT_EQ(BuildLauncherPath("C:"), "");
  EXPECT_EQ(BuildLauncherPath(""), "");
}

TEST(LauncherGuardTest, ModuleFolderIsTheProgramsFolder) {
  std::string folder = GetModuleFolderA();
  EXPECT_EQ(folder, ApplicationTest::ToWindowsShape(
                        std::filesystem::path(Platform::GetExecutablePath()).parent_path()));
}

TEST(LauncherGuardTest, StartsTheLauncherWithReturn) {
  TestFolder folder;
  std::filesystem::copy_file(CORLAUNCH_STANDIN, folder.Path() / "Corlaunch");
  Platform::ClearRecordedMessageBoxes();
  LauncherGuard::RelaunchLauncherFrom(ApplicationTest::ToWindowsShape(folder.Path() / "game"));
  int process = Platform::GetLastShellExecuteProcessId();
  ASSERT_GT(process, 0);
  EXPECT_EQ(Platform::WaitForShellExecuteProcess(process), 0);
  EXPECT_EQ(TestFolder::Read(folder.Path() / "corlaunch_args.txt"), "return\n");
  EXPECT_TRUE(Platform::GetRecordedMessageBoxes().empty());
}

TEST(LauncherGuardTest, FailureShowsText127WithALineBreak) {
  const std::uint32_t ids[4] = {110, 111, 113, 112};
  Yorb::StringTable::SetStringTableSource(Platform::GetModuleHandleA(nullptr), ids);
  ASSERT_TRUE(Yorb::StringTable::LoadStringTable(1));
  Platform::ClearRecordedMessageBoxes();

  // A program at the root of a drive: its folder holds no backslash.
  LauncherGuard::RelaunchLauncherFrom("C:");
  // A launcher that does not exist.
  TestFolder folder;
  LauncherGuard::RelaunchLauncherFrom(ApplicationTest::ToWindowsShape(folder.Path() / "game"));

  std::vector<Platform::MessageBoxRecord> boxes = Platform::GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.text, "Data corrupted.\r\n");
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.type, Platform::MB_OK);
  }
  Platform::ClearRecordedMessageBoxes();
}

}  // namespace
}  // namespace Application::Misc
