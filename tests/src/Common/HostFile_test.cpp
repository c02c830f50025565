#include "src/Common/HostFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

using YORB::Ulka::Engine::Common::HostFile;
using YORB::Ulka::Engine::Common::HostFileStat;
using YORB::Ulka::Engine::Common::LocalHostFile;

namespace fs = std::filesystem;

namespace {

class HostFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  TestSupport::TempFolder folder_{"hostfile_test_"};
  fs::path dir_ = folder_.Path();
};

// Counts the run-time reads and their sizes.
class CountingHostFile : public LocalHostFile {
 public:
  std::vector<std::size_t> reads;

 protected:
  ssize_t ReadOnce(int descriptor, void* buffer, std::size_t count) override {
    reads.push_back(count);
    return LocalHostFile::ReadOnce(descriptor, buffer, count);
  }
};

TEST_F(HostFileTest, OpenReadCloseAndDescriptorList) {
  const std::string path = Write("a.bin", "hello world");
  LocalHostFile files;
  const int fd = files.Open(path, HostFile::kRead, 0);
  ASSERT_GE(fd, 0);
  char buffer[32] = {};
  EXPECT_EQ(files.Read(fd, buffer, 0), 0);
  EXPECT_EQ(files.Read(fd, buffer, sizeof(buffer)), 11);
  EXPECT_STREQ(buffer, "hello world");
  HostFileStat record;
  EXPECT_EQ(files.FileStat(fd, &record), 0);
  EXPECT_EQ(record.size, 11u);
  EXPECT_EQ(record.type, HostFile::kTypeOther);
  EXPECT_GT(record.modifyTime, 1600000000u);
  EXPECT_EQ(files.Close(fd), 0);
  EXPECT_EQ(files.Close(fd), -9);
  EXPECT_EQ(files.Read(fd, buffer, 1), -9);
  EXPECT_EQ(files.FileStat(fd, &record), -9);
  // A descriptor the API did not open is refused.
  const int foreign = ::open(path.c_str(), O_RDONLY);
  EXPECT_EQ(files.Read(foreign, buffer, 1), -9);
  EXPECT_EQ(files.Close(foreign), -9);
  ::close(foreign);
}

TEST_F(HostFileTest, OpenFailuresAreNegativeRuntimeNumbers) {
  LocalHostFile files;
  const std::string existing = Write("exists", "x");
  struct Case {
    const char* name;
    std::string path;
    std::uint32_t flags;
    int expected;
  };
  const Case cases[] = {
      {"missing", (dir_ / "missing").string(), HostFile::kRead, -2},
      {"exclusive create of an existing file", existing,
       HostFile::kWrite | HostFile::kCreate | HostFile::kExclusive, -17},
      {"missing directory", (dir_ / "no" / "file").string(), HostFile::kWrite | HostFile::kCreate, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files.Open(c.path, c.flags, 0), c.expected);
  }
  EXPECT_TRUE(files.GetDescriptors().empty());
  EXPECT_STREQ(HostFile::ErrorText(-2), "ファイルもしくはディレクトリがありません。");
  EXPECT_STREQ(HostFile::ErrorText(0), "ok.");
  EXPECT_STREQ(HostFile::ErrorText(-999), "接続エラーです。");
  EXPECT_STREQ(HostFile::ErrorText(-7), "未知のエラーです。");
}

TEST_F(HostFileTest, WriteCreateTruncateAndAppendFlags) {
  LocalHostFile files;
  const std::string path = (dir_ / "w.txt").string();
  int fd = files.Open(path, HostFile::kWrite | HostFile::kCreate | HostFile::kTruncate, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "abc", 3), 3);
  EXPECT_EQ(files.Close(fd), 0);
  fd = files.Open(path, HostFile::kWrite | HostFile::kAppend, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "def", 3), 3);
  EXPECT_EQ(files.Close(fd), 0);
  std::ifstream in(path);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "abcdef");
}

TEST_F(HostFileTest, LargeReadsGoInChunksOfAtMost16MiB) {
  const std::uint64_t size = 40u * 1000 * 1000;
  const std::string path = (dir_ / "big").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(size - 1));
    out.put('!');
  }
  CountingHostFile files;
  const int fd = files.Open(path, HostFile::kRead, 0);
  ASSERT_GE(fd, 0);
  std::vector<char> buffer(size);
  EXPECT_EQ(files.Read(fd, buffer.data(), size), static_cast<std::int64_t>(size));
  EXPECT_EQ(buffer.back(), '!');
  EXPECT_GE(files.reads.size(), 3u);
  for (std::size_t count : files.reads) EXPECT_LE(count, HostFile::kMaxReadChunk);
  files.Close(fd);
}

TEST_F(HostFileTest, StatByNameOfDirectoryHugeSparseFileAndMissingPath) {
  HostFileStat record;
  EXPECT_EQ(HostFile::Stat(dir_.string(), &record), 0);
  EXPECT_EQ(record.type, HostFile::kTypeDirectory);

  const std::string path = (dir_ / "huge").string();
  { std::ofstream out(path, std::ios::binary); }
  fs::resize_file(path, 5000000000ull);  // sparse
  EXPECT_EQ(HostFile::Stat(path, &record), 0);
  EXPECT_EQ(record.size, 5000000000ull);
  EXPECT_EQ(record.type, HostFile::kTypeOther);

  EXPECT_EQ(HostFile::Stat((dir_ / "missing").string(), &record), -2);  // ERROR_FILE_NOT_FOUND
  EXPECT_EQ(record.size, 0u);
  EXPECT_EQ(record.type, 0u);
  // A character device answers with size and times 0.
  EXPECT_EQ(HostFile::Stat("/dev/null", &record), 0);
  EXPECT_EQ(record.size, 0u);
  EXPECT_EQ(record.modifyTime, 0u);
  EXPECT_EQ(record.type, HostFile::kTypeOther);
}

TEST_F(HostFileTest, PathsExpandEnvironmentVariables) {
  Write("env.txt", "e");
  ::setenv("HOSTFILE_TEST_DIR", dir_.c_str(), 1);
  HostFileStat record;
  EXPECT_EQ(HostFile::Stat("%HOSTFILE_TEST_DIR%/env.txt", &record), 0);
  EXPECT_EQ(record.size, 1u);
  EXPECT_EQ(HostFile::ExpandEnvironment("%NO_SUCH_VARIABLE_X%/a"), "%NO_SUCH_VARIABLE_X%/a");
  EXPECT_EQ(HostFile::ExpandEnvironment("100%"), "100%");
  const std::string longValue(2000, 'x');
  ::setenv("HOSTFILE_TEST_LONG", longValue.c_str(), 1);
  EXPECT_EQ(HostFile::ExpandEnvironment("%HOSTFILE_TEST_LONG%"), "%HOSTFILE_TEST_LONG%");
}

TEST_F(HostFileTest, ExecRunsTheProgramDirectlyOnlyWhenEnabled) {
  LocalHostFile files;
  const fs::path marker = dir_ / "ran; touch injected";
  const std::string command = "EXEC:touch \"" + marker.string() + "\"";
  EXPECT_EQ(files.Open(command, HostFile::kRead, 0), HostFile::kExecNotStarted);
  EXPECT_FALSE(fs::exists(marker));

  files.SetExecEnabled(true);
  EXPECT_EQ(files.Open(command, HostFile::kRead, 0), HostFile::kExecRan);
  // One argument, quoted: no shell split it at the semicolon.
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_FALSE(fs::exists("injected"));
  EXPECT_TRUE(files.GetDescriptors().empty());
  EXPECT_EQ(files.Open("EXEC:/no/such/program-here", HostFile::kRead, 0), HostFile::kExecNotStarted);
}

TEST(HostFileCommandLineTest, SplitsLikeAProgramEntry) {
  struct Case {
    std::string line;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog   \"two words\"  x", {"prog", "two words", "x"}},
      {"prog \"\" end", {"prog", "", "end"}},
      {"prog say\\\"hi\\\"", {"prog", "say\"hi\""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(HostFile::SplitCommandLine(c.line), c.expected);
  }
}

}  // namespace
