#include "platform/Kernel/ErrorMap.h"

#include <cerrno>

namespace Platform {
namespace {

struct ErrnoEntry {
  int linuxErrno;
  std::uint32_t win32;
  int crt;  // MSVC run-time errno number
};

// MSVC's errno numbers agree with Linux up to 34 (15 and 26 are unused there);
// the rest follow MSVC's <errno.h>, including its POSIX supplement from 100.
constexpr ErrnoEntry kErrnoTable[] = {
    {0, ERROR_SUCCESS, 0},
    {EPERM, ERROR_ACCESS_DENIED, 1},
    {ENOENT, ERROR_FILE_NOT_FOUND, 2},
    {ESRCH, ERROR_INVALID_HANDLE, 3},
    {EINTR, ERROR_OPERATION_ABORTED, 4},
    {EIO, ERROR_IO_DEVICE, 5},
    {ENXIO, ERROR_DEV_NOT_EXIST, 6},
    {E2BIG, ERROR_BAD_ENVIRONMENT, 7},
    {ENOEXEC, ERROR_BAD_FORMAT, 8},
    {EBADF, ERROR_INVALID_HANDLE, 9},
    {ECHILD, ERROR_WAIT_NO_CHILDREN, 10},
    {EAGAIN, ERROR_RETRY, 11},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY, 12},
    {EACCES, ERROR_ACCESS_DENIED, 13},
    {EFAULT, ERROR_NOACCESS, 14},
    {EBUSY, ERROR_BUSY, 16},
    {EEXIST, ERROR_ALREADY_EXISTS, 17},
    {EXDEV, ERROR_NOT_SAME_DEVICE, 18},
    {ENODEV, ERROR_DEV_NOT_EXIST, 19},
    {ENOTDIR, ERROR_PATH_NOT_FOUND, 20},
    {EISDIR, ERROR_ACCESS_DENIED, 21},
    {EINVAL, ERROR_INVALID_PARAMETER, 22},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES, 23},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES, 24},
    {ENOTTY, ERROR_INVALID_FUNCTION, 25},
    {ETXTBSY, ERROR_SHARING_VIOLATION, 139},
    {EFBIG, ERROR_FILE_TOO_LARGE, 27},
    {ENOSPC, ERROR_DISK_FULL, 28},
    {ESPIPE, ERROR_SEEK_ON_DEVICE, 29},
    {EROFS, ERROR_WRITE_PROTECT, 30},
    {EMLINK, ERROR_TOO_MANY_LINKS, 31},
    {EPIPE, ERROR_BROKEN_PIPE, 32},
    {EDOM, ERROR_INVALID_PARAMETER, 33},
    {ERANGE, ERROR_ARITHMETIC_OVERFLOW, 34},
    {EDEADLK, ERROR_POSSIBLE_DEADLOCK, 36},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE, 38},
    {ENOLCK, ERROR_SHARING_BUFFER_EXCEEDED, 39},
    {ENOSYS, ERROR_CALL_NOT_IMPLEMENTED, 40},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY, 41},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME, 114},
    {EILSEQ, ERROR_NO_UNICODE_TRANSLATION, 42},
    {EOVERFLOW, ERROR_ARITHMETIC_OVERFLOW, 132},
    {ETIMEDOUT, ERROR_TIMEOUT, 138},
    {ECANCELED, ERROR_OPERATION_ABORTED, 105},
    {ENOTSUP, ERROR_NOT_SUPPORTED, 129},  // EOPNOTSUPP is the same number on Linux
    {EDQUOT, ERROR_NOT_ENOUGH_QUOTA, 28},
    {ENOBUFS, ERROR_NOT_ENOUGH_MEMORY, 119},
    {ENODATA, ERROR_HANDLE_EOF, 120},
    {EADDRINUSE, ERROR_GEN_FAILURE, 100},
    {EADDRNOTAVAIL, ERROR_GEN_FAILURE, 101},
    {EAFNOSUPPORT, ERROR_NOT_SUPPORTED, 102},
    {EALREADY, ERROR_GEN_FAILURE, 103},
    {ECONNABORTED, ERROR_OPERATION_ABORTED, 106},
    {ECONNREFUSED, ERROR_GEN_FAILURE, 107},
    {ECONNRESET, ERROR_GEN_FAILURE, 108},
    {EHOSTUNREACH, ERROR_GEN_FAILURE, 110},
    {EINPROGRESS, ERROR_GEN_FAILURE, 112},
    {EISCONN, ERROR_GEN_FAILURE, 113},
    {EMSGSIZE, ERROR_INVALID_PARAMETER, 115},
    {ENETDOWN, ERROR_GEN_FAILURE, 116},
    {ENETUNREACH, ERROR_GEN_FAILURE, 118},
    {ENOTCONN, ERROR_GEN_FAILURE, 126},
    {ENOTSOCK, ERROR_INVALID_HANDLE, 128},
    {EPROTO, ERROR_GEN_FAILURE, 134},
};

const ErrnoEntry* Find(int linuxErrno) {
  for (const ErrnoEntry& entry : kErrnoTable) {
    if (entry.linuxErrno == linuxErrno) return &entry;
  }
  return nullptr;
}

thread_local std::uint32_t t_lastError = ERROR_SUCCESS;

}  // namespace

std::uint32_t Win32ErrorFromErrno(int linuxErrno) {
  const ErrnoEntry* entry = Find(linuxErrno);
  return entry != nullptr ? entry->win32 : ERROR_GEN_FAILURE;
}

int CrtErrnoFromErrno(int linuxErrno) {
  const ErrnoEntry* entry = Find(linuxErrno);
  return entry != nullptr ? entry->crt : 22;
}

std::uint32_t GetLastError() {
  return t_lastError;
}
void SetLastError(std::uint32_t error) {
  t_lastError = error;
}
void SetLastErrorFromErrno(int linuxErrno) {
  t_lastError = Win32ErrorFromErrno(linuxErrno);
}

}  // namespace Platform
