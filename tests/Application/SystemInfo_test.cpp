#include "Application/Misc/SystemInfo.h"

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "platform/Shell/DxDiag.h"

namespace ApplicationTest = Application::ApplicationTest;

namespace Application::Misc {
namespace {

using ApplicationTest::TestFolder;

class SystemInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { GetSystemInfoList().clear(); }
  void TearDown() override {
    Platform::ResetDiagnosticsSources();
    GetSystemInfoList().clear();
  }

  void UseMachine(const std::string& processor, const std::vector<std::string>& adapters) {
    TestFolder::Write(folder_.Path() / "etc" / "os-release", "PRETTY_NAME=\"Test OS 1\"\n");
    TestFolder::Write(folder_.Path() / "proc" / "cpuinfo",
                      processor.empty() ? "processor\t: 0\n" : "model name\t: " + processor + "\n");
    Platform::DiagnosticsSources sources;
    sources.fileRoot = folder_.Path().string();
    sources.kernelRelease = "6.1";
    sources.adapters = adapters;
    Platform::SetDiagnosticsSources(sources);
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const SystemInfoEntry& entry : GetSystemInfoList()) {
      lines.push_back(entry.text.GetBuffer());
      EXPECT_EQ(entry.width, 0);
    }
    return lines;
  }

  TestFolder folder_;
};

TEST_F(SystemInfoTest, TwoAdaptersGiveFourLines) {
  UseMachine("Test CPU @ 3.00GHz", {"Adapter One", "Adapter Two"});
  ASSERT_TRUE(ProbeSystemInfo());
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Test OS 1 (Linux 6.1)");
  EXPECT_EQ(lines[1], "Test CPU @ 3.00GHz");
  EXPECT_EQ(lines[2], "Adapter One");
  EXPECT_EQ(lines[3], "Adapter Two");
}

TEST_F(SystemInfoTest, EmptyTextsAreLeftOut) {
  UseMachine("", {"", "Adapter Two"});
  ASSERT_TRUE(ProbeSystemInfo());
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Test OS 1 (Linux 6.1)");
  EXPECT_EQ(lines[1], "Adapter Two");
}

TEST_F(SystemInfoTest, ProbeLeavesTheThreadsComStateAsItFoundIt) {
  UseMachine("cpu", {});
  int before = Platform::GetComInitializeCount();
  ASSERT_TRUE(ProbeSystemInfo());
  EXPECT_EQ(Platform::GetComInitializeCount(), before);
  EXPECT_EQ(Lines().size(), 2u);
}

}  // namespace
}  // namespace Application::Misc
