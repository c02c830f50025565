#include "platform/Kernel/Environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Kernel/ErrorMap.h"
#include "tests/support/TempFolder.h"

namespace Platform {
namespace {

// Sets variables for one test and puts the old values back.
class EnvironmentTest : public ::testing::Test {
 protected:
  void Set(const char* name, const char* value) {
    if (!saved_.count(name)) saved_[name] = GetEnvironmentString(name);
    ASSERT_TRUE(SetEnvironmentVariable(name, value));
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) SetEnvironmentVariable(name.c_str(), value ? value->c_str() : nullptr);
    SetDocumentsFolderOverride(std::nullopt);
  }
  std::filesystem::path Scratch() {
    std::filesystem::create_directories(scratch_);
    return scratch_;
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
  TestSupport::TempFolder temp_{"corvane_env_test_"};
  std::filesystem::path scratch_ = temp_.Path();
};

TEST_F(EnvironmentTest, GetEnvironmentVariableSizes) {
  Set("CORVANE_TEST_VALUE", "abcd");
  char buffer[8];
  EXPECT_EQ(GetEnvironmentVariable("CORVANE_TEST_VALUE", buffer, 8), 4u);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(GetEnvironmentVariable("CORVANE_TEST_VALUE", buffer, 4), 5u);  // needs room for the NUL
  EXPECT_EQ(GetEnvironmentVariable("CORVANE_TEST_VALUE", nullptr, 0), 5u);
  Set("CORVANE_TEST_VALUE", nullptr);
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariable("CORVANE_TEST_VALUE", buffer, 8), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  EXPECT_FALSE(GetEnvironmentString("CORVANE_TEST_VALUE").has_value());
  EXPECT_FALSE(SetEnvironmentVariable("A=B", "x"));
  EXPECT_FALSE(SetEnvironmentVariable("", "x"));
}

TEST_F(EnvironmentTest, DocumentsFolderLookupOrder) {
  std::filesystem::path scratch = Scratch();
  std::filesystem::create_directories(scratch / "config");
  std::ofstream(scratch / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                       << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  Set("HOME", (scratch / "home").c_str());
  Set("XDG_CONFIG_HOME", (scratch / "config").c_str());
  Set("XDG_DOCUMENTS_DIR", nullptr);
  std::string folder;
  ASSERT_TRUE(GetDocumentsFolder(folder));
  EXPECT_EQ(folder, (scratch / "home" / "Dokumente").string());

  Set("XDG_CONFIG_HOME", (scratch / "missing").c_str());
  ASSERT_TRUE(GetDocumentsFolder(folder));
  EXPECT_EQ(folder, (scratch / "home" / "Documents").string());

  Set("XDG_DOCUMENTS_DIR", "/srv/docs/");
  ASSERT_TRUE(GetDocumentsFolder(folder));
  EXPECT_EQ(folder, "/srv/docs");

  SetDocumentsFolderOverride("/tmp/override");
  ASSERT_TRUE(GetDocumentsFolder(folder));
  EXPECT_EQ(folder, "/tmp/override");
}

TEST_F(EnvironmentTest, ModuleFileNameUsesBackslashesAndCuts) {
  std::string native = GetExecutablePath();
  ASSERT_FALSE(native.empty());
  EXPECT_EQ(native.front(), '/');
  char buffer[4096];
  std::uint32_t length = GetModuleFileNameA(nullptr, buffer, sizeof(buffer));
  ASSERT_EQ(length, native.size());
  std::string windows(buffer, length);
  EXPECT_EQ(windows.find('/'), std::string::npos);
  EXPECT_EQ(windows.substr(windows.rfind('\\') + 1), native.substr(native.rfind('/') + 1));

  char small[4];
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, 4), 4u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), windows.substr(0, 3));
}

TEST(SystemInfoTest, ProcessorsAndPageSize) {
  SystemInfo info{};
  GetSystemInfo(&info);
  EXPECT_GE(info.numberOfProcessors, 1u);
  EXPECT_NE(info.activeProcessorMask, 0u);
  EXPECT_GE(info.pageSize, 4096u);
}

}  // namespace
}  // namespace Platform
