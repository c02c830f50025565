#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace YORB::Ulka::Engine::Common {

// Record filled by HostFile::FileStat and HostFile::Stat; zeroed on failure.
struct HostFileStat {
  std::uint64_t size = 0;
  std::uint64_t accessTime = 0;  // seconds since 1970-01-01 00:00 UTC
  std::uint64_t modifyTime = 0;
  std::uint64_t createTime = 0;
  std::uint32_t type = 0;  // kTypeDirectory or kTypeOther
};

// Local back end of the development file API: descriptor files of the run-time
// library, each descriptor recorded so that only descriptors it opened are used.
// Results are descriptors or byte counts, or negative error numbers.
class LocalHostFile {
 public:
  LocalHostFile() = default;
  virtual ~LocalHostFile();
  LocalHostFile(const LocalHostFile&) = delete;
  LocalHostFile& operator=(const LocalHostFile&) = delete;

  int Open(const std::string& path, std::uint32_t flags, std::uint32_t mode);
  int Close(int descriptor);
  std::int64_t Read(int descriptor, void* buffer, std::uint64_t count);
  int FileStat(int descriptor, HostFileStat* record);
  int Stat(const std::string& path, HostFileStat* record);

  // "EXEC:" paths start programs only while this is switched on (off by default).
  void SetExecEnabled(bool enabled) { execEnabled_ = enabled; }
  bool IsExecEnabled() const { return execEnabled_; }
  const std::vector<int>& GetDescriptors() const { return descriptors_; }

 protected:
  // One run-time read; tests count the calls.
  virtual ssize_t ReadOnce(int descriptor, void* buffer, std::size_t count);

 private:
  bool IsKnown(int descriptor) const;
  int RunProgram(const std::string& commandLine) const;

  std::vector<int> descriptors_;
  bool execEnabled_ = false;
};

// The development file API: the engine's development tools open, read and stat
// files through it. Calls go to one process-wide local back end created on
// first use; callers use it from one thread at a time.
class HostFile {
 public:
  // Open flags: access in the low two bits, then the option bits.
  static constexpr std::uint32_t kRead = 0;
  static constexpr std::uint32_t kWrite = 1;
  static constexpr std::uint32_t kReadWrite = 2;
  static constexpr std::uint32_t kAccessMask = 3;
  static constexpr std::uint32_t kAppend = 1u << 2;
  static constexpr std::uint32_t kCreate = 1u << 3;
  static constexpr std::uint32_t kTruncate = 1u << 4;
  static constexpr std::uint32_t kExclusive = 1u << 5;
  // Permission mode bits; 0 means all three.
  static constexpr std::uint32_t kModeRead = 1;
  static constexpr std::uint32_t kModeWrite = 2;
  static constexpr std::uint32_t kModeExecute = 4;
  static constexpr std::uint32_t kTypeOther = 1;
  static constexpr std::uint32_t kTypeDirectory = 2;
  // Largest single run-time read.
  static constexpr std::uint64_t kMaxReadChunk = 16777216;
  // Size of the buffer that environment-variable expansion writes into.
  static constexpr std::size_t kExpandBufferSize = 1040;
  // Results of an "EXEC:" open.
  static constexpr int kExecRan = 1;
  static constexpr int kExecNotStarted = 2;

  HostFile() = delete;

  static int Open(const std::string& path, std::uint32_t flags, std::uint32_t mode);
  static int Close(int descriptor);
  static std::int64_t Read(int descriptor, void* buffer, std::uint64_t count);
  static int FileStat(int descriptor, HostFileStat* record);
  static int Stat(const std::string& path, HostFileStat* record);
  static const char* ErrorText(int code);

  static LocalHostFile& GetLocalBackEnd();
  // Expands %NAME% references to environment variables; the path unchanged
  // when a result would not fit the expansion buffer.
  static std::string ExpandEnvironment(const std::string& path);
  // Splits a command line into arguments: white space separates, double quotes
  // group, a backslash before a quote escapes it.
  static std::vector<std::string> SplitCommandLine(const std::string& commandLine);
};

}  // namespace YORB::Ulka::Engine::Common
