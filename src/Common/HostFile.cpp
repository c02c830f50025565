#include "src/Common/HostFile.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/Kernel/ErrorMap.h"

extern char** environ;

namespace YORB::Ulka::Engine::Common {

namespace {

constexpr const char kExecPrefix[] = "EXEC:";
constexpr std::size_t kExecPrefixLength = sizeof(kExecPrefix) - 1;

int CrtError(int error) {
  return Platform::CrtErrnoFromErrno(error);
}

// Win32 error numbers of failed stat calls, 1 when there is none.
int StatError(int error) {
  const int code = error ? static_cast<int>(Platform::Win32ErrorFromErrno(error)) : 0;
  return code ? code : 1;
}

std::uint64_t Seconds(const struct statx_timestamp& t) {
  return t.tv_sec > 0 ? static_cast<std::uint64_t>(t.tv_sec) : 0;
}

// Fills the record from a statx result; false for anything but a disk file,
// a directory or a character device.
bool FillRecord(const struct statx& info, HostFileStat* record) {
  const mode_t type = info.stx_mode & S_IFMT;
  if (type == S_IFCHR) {
    *record = HostFileStat{};
    record->type = HostFile::kTypeOther;
    return true;
  }
  if (type != S_IFREG && type != S_IFDIR) return false;
  record->size = info.stx_size;
  record->accessTime = Seconds(info.stx_atime);
  record->modifyTime = Seconds(info.stx_mtime);
  // Linux may not know a birth time; the status-change time stands in for it.
  record->createTime = (info.stx_mask & STATX_BTIME) ? Seconds(info.stx_btime) : Seconds(info.stx_ctime);
  record->type = type == S_IFDIR ? HostFile::kTypeDirectory : HostFile::kTypeOther;
  return true;
}

int StatAt(int dirfd, const char* path, int flags, HostFileStat* record) {
  struct statx info {};
  if (statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return -StatError(errno);
  if (!FillRecord(info, record)) {
    *record = HostFileStat{};
    return -1;
  }
  return 0;
}

}  // namespace

LocalHostFile::~LocalHostFile() {
  for (int descriptor : descriptors_) ::close(descriptor);
}

bool LocalHostFile::IsKnown(int descriptor) const {
  return std::find(descriptors_.begin(), descriptors_.end(), descriptor) != descriptors_.end();
}

int LocalHostFile::Open(const std::string& rawPath, std::uint32_t flags, std::uint32_t mode) {
  const std::string path = HostFile::ExpandEnvironment(rawPath);
  if (path.compare(0, kExecPrefixLength, kExecPrefix) == 0) {
    return RunProgram(path.substr(kExecPrefixLength));
  }
  int openFlags = O_CLOEXEC;
  switch (flags & HostFile::kAccessMask) {
    case HostFile::kWrite:
      openFlags |= O_WRONLY;
      break;
    case HostFile::kReadWrite:
      openFlags |= O_RDWR;
      break;
    default:
      openFlags |= O_RDONLY;
      break;
  }
  if (flags & HostFile::kAppend) openFlags |= O_APPEND;
  if (flags & HostFile::kCreate) openFlags |= O_CREAT;
  if (flags & HostFile::kTruncate) openFlags |= O_TRUNC;
  if (flags & HostFile::kExclusive) openFlags |= O_EXCL;
  if (mode == 0) mode = HostFile::kModeRead | HostFile::kModeWrite | HostFile::kModeExecute;
  mode_t permissions = 0;
  if (mode & HostFile::kModeRead) permissions |= S_IRUSR | S_IRGRP | S_IROTH;
  if (mode & HostFile::kModeWrite) permissions |= S_IWUSR | S_IWGRP | S_IWOTH;
  if (mode & HostFile::kModeExecute) permissions |= S_IXUSR | S_IXGRP | S_IXOTH;
  const int descriptor = ::open(path.c_str(), openFlags, permissions);
  if (descriptor < 0) return -CrtError(errno);
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  descriptors_.push_back(descriptor);
  return descriptor;
}

int LocalHostFile::RunProgram(const std::string& commandLine) const {
  if (!execEnabled_) return HostFile::kExecNotStarted;
  const std::vector<std::string> arguments = HostFile::SplitCommandLine(commandLine);
  if (arguments.empty()) return HostFile::kExecNotStarted;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // The program runs directly from its argument vector; no shell reads the line.
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return HostFile::kExecNotStarted;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return HostFile::kExecRan;
}

int LocalHostFile::Close(int descriptor) {
  const auto it = std::find(descriptors_.begin(), descriptors_.end(), descriptor);
  if (it == descriptors_.end()) return -CrtError(EBADF);
  if (::close(descriptor) != 0 && errno != EINTR) return -CrtError(errno);
  descriptors_.erase(it);
  return 0;
}

ssize_t LocalHostFile::ReadOnce(int descriptor, void* buffer, std::size_t count) {
  return ::read(descriptor, buffer, count);
}

std::int64_t LocalHostFile::Read(int descriptor, void* buffer, std::uint64_t count) {
  if (!IsKnown(descriptor)) return -CrtError(EBADF);
  if (count == 0) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint64_t total = 0;
  while (total < count) {
    const std::uint64_t want = std::min(count - total, HostFile::kMaxReadChunk);
    const ssize_t got = ReadOnce(descriptor, out + total, static_cast<std::size_t>(want));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -CrtError(errno);
    }
    if (got == 0) break;
    total += static_cast<std::uint64_t>(got);
  }
  return static_cast<std::int64_t>(total);
}

int LocalHostFile::FileStat(int descriptor, HostFileStat* record) {
  if (!record) return -CrtError(EINVAL);
  *record = HostFileStat{};
  if (!IsKnown(descriptor)) return -CrtError(EBADF);
  return StatAt(descriptor, "", AT_EMPTY_PATH, record);
}

int LocalHostFile::Stat(const std::string& rawPath, HostFileStat* record) {
  if (!record) return -CrtError(EINVAL);
  *record = HostFileStat{};
  const std::string path = HostFile::ExpandEnvironment(rawPath);
  return StatAt(AT_FDCWD, path.c_str(), 0, record);
}

LocalHostFile& HostFile::GetLocalBackEnd() {
  static LocalHostFile backEnd;
  return backEnd;
}

int HostFile::Open(const std::string& path, std::uint32_t flags, std::uint32_t mode) {
  return GetLocalBackEnd().Open(path, flags, mode);
}
int HostFile::Close(int descriptor) {
  return GetLocalBackEnd().Close(descriptor);
}
std::int64_t HostFile::Read(int descriptor, void* buffer, std::uint64_t count) {
  return GetLocalBackEnd().Read(descriptor, buffer, count);
}
int HostFile::FileStat(int descriptor, HostFileStat* record) {
  return GetLocalBackEnd().FileStat(descriptor, record);
}
int HostFile::Stat(const std::string& path, HostFileStat* record) {
  return GetLocalBackEnd().Stat(path, record);
}

std::string HostFile::ExpandEnvironment(const std::string& path) {
  std::string out;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '%') {
      const std::size_t close = path.find('%', i + 1);
      if (close != std::string::npos && close > i + 1) {
        const std::string name = path.substr(i + 1, close - i - 1);
        if (const char* value = std::getenv(name.c_str())) {
          out += value;
          i = close + 1;
          continue;
        }
        // Unknown names stay as written, and their closing % may open the next.
        out.append(path, i, close - i);
        i = close;
        continue;
      }
    }
    out += path[i++];
  }
  if (out.size() + 1 > kExpandBufferSize) return path;
  return out;
}

std::vector<std::string> HostFile::SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < commandLine.size(); ++i) {
    const char c = commandLine[i];
    if (c == '\\' && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
      current += '"';
      inArgument = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

const char* HostFile::ErrorText(int code) {
  struct Entry {
    int code;
    const char* text;
  };
  static constexpr Entry kTexts[] = {
      {0, "ok."},
      {-1, "許可されていない操作です。"},
      {-2, "ファイルもしくはディレクトリがありません。"},
      {-3, "No such process."},
      {-4, "Interrupted function."},
      {-5, "I/Oエラーです。"},
      {-6, "デバイスもしくはアドレスがありません。"},
      {-9, "不正なファイル番号です。"},
      {-12, "メモリが足りません。"},
      {-13, "パーミッションが不正です。"},
      {-14, "操作に失敗しました。"},
      {-16, "デバイスがビジー状態です。"},
      {-17, "ファイルが存在します。"},
      {-18, "Cross-device link."},
      {-19, "デバイスが存在しません。"},
      {-20, "ディレクトリでありません。"},
      {-21, "操作対象がディレクトリです。"},
      {-22, "不正な引数です。"},
      {-23, "システムで開いているファイルが多すぎます。"},
      {-24, "開いているファイルが多すぎます。"},
      {-25, "Inappropriate I/O control operation."},
      {-27, "ファイルが大きすぎます。"},
      {-28, "デバイスの空き容量がありません。"},
      {-29, "不正なシークです。"},
      {-30, "リードオンリーのファイルシステムです。"},
      {-31, "リンクが多すぎます。"},
      {-32, "パイプが壊れています。"},
      {-34, "結果が大きすぎます。"},
      {-36, "リソースのデッドロックが起きています。"},
      {-38, "ファイル名が長すぎます。"},
      {-39, "ロックが利用可能ではありません。"},
      {-40, "この機能はサポートされていません。"},
      {-41, "ディレクトリが空ではありません。"},
      {-999, "接続エラーです。"},
  };
  for (const Entry& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  return "未知のエラーです。";
}

}  // namespace YORB::Ulka::Engine::Common
