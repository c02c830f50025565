#pragma once

#include <cstdint>
#include <utility>

namespace Platform {

// Kernel objects (events, semaphores, threads) are reached through opaque
// handles, as on Windows. A handle value is never reused within a process, so
// a closed or made-up handle is reported as invalid instead of reaching some
// other object.
using HANDLE = void*;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});
// The calling thread, as GetCurrentThread answers it; valid only on that thread.
inline HANDLE const kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(~std::uintptr_t{0} - 1);

// Releases the handle; the object lives on while other handles or a running
// thread still hold it. False (ERROR_INVALID_HANDLE) for an unknown handle.
bool CloseHandle(HANDLE handle);
// Another handle to the same object; null (ERROR_INVALID_HANDLE) for an
// unknown handle. The pseudo handle of the current thread gives a real handle.
HANDLE DuplicateHandle(HANDLE handle);

// Owns one handle and closes it when it goes out of scope. Null and
// INVALID_HANDLE_VALUE both count as empty.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  HANDLE Get() const { return handle_; }
  bool IsValid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  explicit operator bool() const { return IsValid(); }

  HANDLE Release() { return std::exchange(handle_, nullptr); }
  void Reset(HANDLE handle = nullptr) {
    HANDLE old = std::exchange(handle_, handle);
    if (old != nullptr && old != INVALID_HANDLE_VALUE) CloseHandle(old);
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace Platform
