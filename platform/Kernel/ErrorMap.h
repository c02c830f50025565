#pragma once

#include <cstdint>

namespace Platform {

// Win32 error numbers that the stand-ins report and that ported code tests.
inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_BAD_ENVIRONMENT = 10;
inline constexpr std::uint32_t ERROR_BAD_FORMAT = 11;
inline constexpr std::uint32_t ERROR_NOT_SAME_DEVICE = 17;
inline constexpr std::uint32_t ERROR_WRITE_PROTECT = 19;
inline constexpr std::uint32_t ERROR_GEN_FAILURE = 31;
inline constexpr std::uint32_t ERROR_SHARING_VIOLATION = 32;
inline constexpr std::uint32_t ERROR_LOCK_VIOLATION = 33;
inline constexpr std::uint32_t ERROR_SHARING_BUFFER_EXCEEDED = 36;
inline constexpr std::uint32_t ERROR_HANDLE_EOF = 38;
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
inline constexpr std::uint32_t ERROR_DEV_NOT_EXIST = 55;
inline constexpr std::uint32_t ERROR_FILE_EXISTS = 80;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_BROKEN_PIPE = 109;
inline constexpr std::uint32_t ERROR_DISK_FULL = 112;
inline constexpr std::uint32_t ERROR_CALL_NOT_IMPLEMENTED = 120;
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr std::uint32_t ERROR_INVALID_NAME = 123;
inline constexpr std::uint32_t ERROR_WAIT_NO_CHILDREN = 128;
inline constexpr std::uint32_t ERROR_SEEK_ON_DEVICE = 132;
inline constexpr std::uint32_t ERROR_DIR_NOT_EMPTY = 145;
inline constexpr std::uint32_t ERROR_BUSY = 170;
inline constexpr std::uint32_t ERROR_ALREADY_EXISTS = 183;
inline constexpr std::uint32_t ERROR_ENVVAR_NOT_FOUND = 203;
inline constexpr std::uint32_t ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr std::uint32_t ERROR_FILE_TOO_LARGE = 223;
inline constexpr std::uint32_t ERROR_TOO_MANY_POSTS = 298;
inline constexpr std::uint32_t ERROR_ARITHMETIC_OVERFLOW = 534;
inline constexpr std::uint32_t ERROR_OPERATION_ABORTED = 995;
inline constexpr std::uint32_t ERROR_NOACCESS = 998;
inline constexpr std::uint32_t ERROR_INVALID_FLAGS = 1004;
inline constexpr std::uint32_t ERROR_NO_UNICODE_TRANSLATION = 1113;
inline constexpr std::uint32_t ERROR_IO_DEVICE = 1117;
inline constexpr std::uint32_t ERROR_POSSIBLE_DEADLOCK = 1131;
inline constexpr std::uint32_t ERROR_TOO_MANY_LINKS = 1142;
inline constexpr std::uint32_t ERROR_RETRY = 1237;
inline constexpr std::uint32_t ERROR_TIMEOUT = 1460;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_QUOTA = 1816;
inline constexpr std::uint32_t ERROR_CANT_RESOLVE_FILENAME = 1921;

// Linux errno -> the Win32 error number a Windows call would have reported for
// the same failure. 0 stays 0; numbers without a counterpart give
// ERROR_GEN_FAILURE. EEXIST gives ERROR_ALREADY_EXISTS (the directory and
// named-object form); file creation that needs ERROR_FILE_EXISTS says so itself.
std::uint32_t Win32ErrorFromErrno(int linuxErrno);

// Linux errno -> the MSVC run time's errno number (1-34 agree; the others
// differ, e.g. ENOTEMPTY 39 -> 41, EILSEQ 84 -> 42, ETIMEDOUT 110 -> 138).
// 0 stays 0; numbers without a counterpart give EINVAL (22), as the MSVC run
// time does for unknown system errors.
int CrtErrnoFromErrno(int linuxErrno);

// The calling thread's last error, as the stand-ins set it.
std::uint32_t GetLastError();
void SetLastError(std::uint32_t error);
// Sets the last error from errno's value mapped by Win32ErrorFromErrno.
void SetLastErrorFromErrno(int linuxErrno);

}  // namespace Platform
