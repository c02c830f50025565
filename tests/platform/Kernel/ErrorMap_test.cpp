#include "platform/Kernel/ErrorMap.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace Platform {
namespace {

TEST(ErrorMapTest, LinuxErrnoToWin32AndCrt) {
  struct Case {
    int linuxErrno;
    std::uint32_t win32;
    int crt;
  };
  const Case cases[] = {
      {0, ERROR_SUCCESS, 0},
      {ENOENT, ERROR_FILE_NOT_FOUND, 2},
      {ENOTDIR, ERROR_PATH_NOT_FOUND, 20},
      {EACCES, ERROR_ACCESS_DENIED, 13},
      {EPERM, ERROR_ACCESS_DENIED, 1},
      {EISDIR, ERROR_ACCESS_DENIED, 21},
      {EBADF, ERROR_INVALID_HANDLE, 9},
      {ENOMEM, ERROR_NOT_ENOUGH_MEMORY, 12},
      {EEXIST, ERROR_ALREADY_EXISTS, 17},
      {EINVAL, ERROR_INVALID_PARAMETER, 22},
      {EMFILE, ERROR_TOO_MANY_OPEN_FILES, 24},
      {ENOSPC, ERROR_DISK_FULL, 28},
      {EROFS, ERROR_WRITE_PROTECT, 30},
      {EPIPE, ERROR_BROKEN_PIPE, 32},
      {EXDEV, ERROR_NOT_SAME_DEVICE, 18},
      {EBUSY, ERROR_BUSY, 16},
      {ETXTBSY, ERROR_SHARING_VIOLATION, 139},
      // Numbers where Linux and the MSVC run time differ.
      {EDEADLK, ERROR_POSSIBLE_DEADLOCK, 36},
      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE, 38},
      {ENOLCK, ERROR_SHARING_BUFFER_EXCEEDED, 39},
      {ENOSYS, ERROR_CALL_NOT_IMPLEMENTED, 40},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY, 41},
      {EILSEQ, ERROR_NO_UNICODE_TRANSLATION, 42},
      {ELOOP, ERROR_CANT_RESOLVE_FILENAME, 114},
      {ETIMEDOUT, ERROR_TIMEOUT, 138},
      {ECONNREFUSED, ERROR_GEN_FAILURE, 107},
      // Without a counterpart.
      {ENOTBLK, ERROR_GEN_FAILURE, 22},
      {9999, ERROR_GEN_FAILURE, 22},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Win32ErrorFromErrno(c.linuxErrno), c.win32) << c.linuxErrno;
    EXPECT_EQ(CrtErrnoFromErrno(c.linuxErrno), c.crt) << c.linuxErrno;
  }
}

TEST(ErrorMapTest, LastErrorIsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  std::uint32_t seen = 1;
  UniqueHandle thread(CreateThread(0, [&]() -> std::uint32_t {
    seen = GetLastError();
    SetLastErrorFromErrno(ENOENT);
    return GetLastError();
  }));
  WaitForSingleObject(thread.Get(), INFINITE);
  std::uint32_t code = 0;
  GetExitCodeThread(thread.Get(), &code);
  EXPECT_EQ(seen, ERROR_SUCCESS);
  EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace Platform
