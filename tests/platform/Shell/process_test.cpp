#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/Handle.h"
#include "platform/Kernel/Sync.h"
#include "platform/Shell/NamedMutex.h"
#include "platform/Shell/ShellExecute.h"
#include "tests/support/TempFolder.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

std::string UniqueName(const char* stem) {
  return std::string(stem) + "-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Lock files stay behind on purpose (removing one could race with another
// creator); the tests remove theirs.
struct LockFileCleanup {
  std::string name;
  ~LockFileCleanup() {
    fs::remove(NamedMutexLockPath(name));
    fs::remove(NamedMutexLockPath(name) + ".guard");
  }
};

// Runs the helper through the shell and answers its exit code.
int RunHelper(const std::string& parameters, const char* directory = nullptr) {
  auto result = reinterpret_cast<std::intptr_t>(
      ShellExecuteA(nullptr, "open", SHELL_TEST_HELPER, parameters.c_str(), directory, 1));
  if (result <= 32) return -1000 - static_cast<int>(result);
  return WaitForShellExecuteProcess(GetLastShellExecuteProcessId());
}

TEST(NamedMutexTest, SecondCreationInThisProcessSeesTheName) {
  const std::string name = UniqueName("single");
  LockFileCleanup cleanup{name};
  HANDLE first = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(CloseHandle(first));

  // With every handle closed the name is free again.
  HANDLE again = CreateMutexW(nullptr, FALSE, std::u16string(name.begin(), name.end()).c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(again);
}

TEST(NamedMutexTest, AnotherProcessSeesTheNameWhileAHandleIsOpen) {
  const std::string name = UniqueName("Instance");
  LockFileCleanup cleanup{name};
  EXPECT_EQ(RunHelper("mutex " + name), 11);  // nobody holds it

  HANDLE mine = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(RunHelper("mutex " + name), 10);
  // Names do not depend on letter case.
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(RunHelper("mutex " + upper), 10);
  CloseHandle(mine);
  EXPECT_EQ(RunHelper("mutex " + name), 11);
}

TEST(NamedMutexTest, OwnershipStaysWithTheOwningThread) {
  const std::string name = UniqueName("owned");
  LockFileCleanup cleanup{name};
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  std::thread other([&] {
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  });
  other.join();
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // recursive for the owner
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  std::thread taker([&] {
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
  });
  taker.join();
  EXPECT_TRUE(CloseHandle(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(NamedMutexTest, LockFileNamesAreSafe) {
  std::string path = NamedMutexLockPath("Global\\9886CF73-9024-494e-831C-3B8F05470100");
  EXPECT_EQ(path.find('\\'), std::string::npos);
  EXPECT_NE(path.find("9886cf73-9024-494e-831c-3b8f05470100"), std::string::npos);
  EXPECT_EQ(path, NamedMutexLockPath("9886CF73-9024-494E-831C-3B8F05470100"));
  std::string odd = NamedMutexLockPath("../../etc/passwd");
  EXPECT_EQ(odd.find("/../"), std::string::npos);
  EXPECT_EQ(fs::path(odd).parent_path(), fs::path(NamedMutexLockPath("x")).parent_path());
}

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temp_.Path();
    fs::create_directories(folder_ / "work dir");
  }

  std::vector<std::string> ReadReport() const {
    std::ifstream in(folder_ / "report.txt");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

  TestSupport::TempFolder temp_{"corvane-shell-"};
  fs::path folder_;
};

TEST_F(ShellExecuteTest, StartsTheProgramWithArgumentsAndWorkingDirectory) {
  const std::string report = (folder_ / "report.txt").string();
  const std::string workDir = (folder_ / "work dir").string();
  EXPECT_EQ(RunHelper("report \"" + report + "\" return \"two words\" a\\\"b", workDir.c_str()), 7);
  std::vector<std::string> lines = ReadReport();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(fs::path(lines[0]), fs::canonical(workDir));
  EXPECT_EQ(lines[1], "return");
  EXPECT_EQ(lines[2], "two words");
  EXPECT_EQ(lines[3], "a\"b");
}

TEST_F(ShellExecuteTest, ParametersNeverReachACommandInterpreter) {
  const std::string report = (folder_ / "report.txt").string();
  const std::string marker = (folder_ / "marker").string();
  EXPECT_EQ(RunHelper("report \"" + report + "\" ; touch " + marker + " $(id) `id`"), 7);
  EXPECT_FALSE(fs::exists(marker));
  std::vector<std::string> lines = ReadReport();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], ";");
  EXPECT_EQ(lines[4], "$(id)");
  EXPECT_EQ(lines[5], "`id`");
}

TEST_F(ShellExecuteTest, WindowsShapedNameWithExeEnding) {
  // A copy of the helper named like the launcher finds it through a backslash
  // path that ends in ".exe".
  fs::path launcher = folder_ / "Corlaunch";
  fs::copy_file(SHELL_TEST_HELPER, launcher);
  std::string windowsShaped = launcher.string() + ".exe";
  for (char& c : windowsShaped) {
    if (c == '/') c = '\\';
  }
  const std::string report = (folder_ / "report.txt").string();
  auto result = reinterpret_cast<std::intptr_t>(ShellExecuteA(
      nullptr, "open", windowsShaped.c_str(), ("report " + report + " return").c_str(), nullptr, 1));
  ASSERT_GT(result, 32);
  EXPECT_EQ(WaitForShellExecuteProcess(GetLastShellExecuteProcessId()), 7);
  std::vector<std::string> lines = ReadReport();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "return");
}

struct FailureCase {
  const char* name;
  std::string file;
  const char* verb;
  const char* directory;
  std::intptr_t expected;
};

TEST_F(ShellExecuteTest, FailuresAnswer32OrLess) {
  fs::path plain = folder_ / "plain.txt";
  std::ofstream(plain) << "not a program";
  const FailureCase cases[] = {
      {"missing program", (folder_ / "Corlaunch.exe").string(), "open", nullptr, SE_ERR_FNF},
      {"empty name", "", "open", nullptr, SE_ERR_FNF},
      {"other verb", SHELL_TEST_HELPER, "print", nullptr, SE_ERR_NOASSOC},
      {"missing working directory", SHELL_TEST_HELPER, nullptr, "/no/such/folder", SE_ERR_PNF},
      {"not executable", plain.string(), "open", nullptr, SE_ERR_ACCESSDENIED},
  };
  for (const FailureCase& c : cases) {
    auto result = reinterpret_cast<std::intptr_t>(
        ShellExecuteA(nullptr, c.verb, c.file.c_str(), "return", c.directory, 1));
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_LE(result, 32) << c.name;
  }
}

struct SplitCase {
  const char* text;
  std::vector<std::string> expected;
};

TEST(SplitCommandLineTest, WindowsRules) {
  const SplitCase cases[] = {
      {"", {}},
      {"return", {"return"}},
      {"  a   b\tc ", {"a", "b", "c"}},
      {"\"two words\" x", {"two words", "x"}},
      {"\"\"", {""}},
      {"a\\\\b", {"a\\\\b"}},                  // backslashes not before a quote stay
      {"a\\\"b", {"a\"b"}},                    // odd backslashes escape the quote
      {"\"a\\\\\" b", {"a\\", "b"}},           // even backslashes halve, the quote ends the group
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},  // "" inside quotes is one quote
      {"x\"y z\"w", {"xy zw"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(SplitCommandLine(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace Platform
