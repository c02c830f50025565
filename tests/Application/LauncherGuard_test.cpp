#include "Application/Misc/LauncherGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TestFolder.h"
#include "platform/Kernel/Debug.h"
#include "platform/Kernel/Environment.h"
#include "platform/Shell/Module.h"
#include "platform/Shell/ShellExecute.h"
#include "yorb/StringTable/PexStringTable.h"

namespace ApplicationTest = Application::ApplicationTest;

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

// A launcher that is there but cannot be started is a damaged installation:
// the box says so.
TEST(LauncherGuardTest, FailureShowsText127WithALineBreak) {
  const std::uint32_t ids[4] = {110, 111, 113, 112};
  Yorb::StringTable::SetStringTableSource(Platform::GetModuleHandleA(nullptr), ids);
  ASSERT_TRUE(Yorb::StringTable::LoadStringTable(1));
  Platform::ClearRecordedMessageBoxes();

  // A launcher file without the right to run it.
  TestFolder folder;
  TestFolder::Write(folder.Path() / "Corlaunch", "not a program\n");
  std::filesystem::permissions(folder.Path() / "Corlaunch",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  LauncherGuard::RelaunchLauncherFrom(ApplicationTest::ToWindowsShape(folder.Path() / "game"));

  std::vector<Platform::MessageBoxRecord> boxes = Platform::GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Data corrupted.\r\n");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].type, Platform::MB_OK);
  Platform::ClearRecordedMessageBoxes();
}

// The program run without its launcher beside it ends quietly: no box,
// one line on stderr naming what is missing.
TEST(LauncherGuardTest, AMissingLauncherEndsTheRunWithALogLineAndNoBox) {
  TestFolder folder;
  struct Case {
    const char* name;
    std::string programFolder;
    const char* logged;
  } const cases[] = {
      {"a program at the root of a drive", "C:", "no launcher to start again"},
      {"no launcher file", ApplicationTest::ToWindowsShape(folder.Path() / "game"),
       "is not beside the program"},
      {"no parent folder", ApplicationTest::ToWindowsShape(folder.Path() / "gone" / "game"),
       "is not beside the program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::ClearRecordedMessageBoxes();
    testing::internal::CaptureStderr();
    LauncherGuard::RelaunchLauncherFrom(c.programFolder);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Platform::GetRecordedMessageBoxes().empty());
    EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  }
}

}  // namespace
}  // namespace Application::Misc
