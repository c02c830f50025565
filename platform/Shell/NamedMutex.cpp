#include "platform/Shell/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/KernelObject.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Shell/ShellInternal.h"

namespace Platform {

namespace {

using Detail::KernelObject;

// The kernel stand-in knows events, semaphores and threads; a mutex is a kind
// of its own, so handle lookups for those kinds never take it for one of them.
constexpr auto kMutexKind = static_cast<KernelObject::Kind>(0x4D58);

class MutexObject : public KernelObject {
 public:
  explicit MutexObject(int lockFile) : KernelObject(kMutexKind), lockFile_(lockFile) {}
  ~MutexObject() override {
    if (lockFile_ >= 0) ::close(lockFile_);  // drops the shared lock other processes look for
  }

  // Under DispatcherMutex(), on the waiting thread.
  bool IsSignaled() const override { return owner_ == 0 || owner_ == GetCurrentThreadId(); }
  void Acquire() override {
    owner_ = GetCurrentThreadId();
    ++recursion_;
  }

  bool Release() {
    if (owner_ != GetCurrentThreadId() || recursion_ == 0) return false;
    if (--recursion_ == 0) {
      owner_ = 0;
      WakeWaiters();
    }
    return true;
  }

 private:
  int lockFile_;
  std::uint32_t owner_ = 0;
  std::uint32_t recursion_ = 0;
};

std::string LockDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info;
  if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
    return runtime;
  }
  return "/tmp";
}

int OpenLockFile(const std::string& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

HANDLE CreateMutexInternal(BOOL initialOwner, const char* name) {
  int lockFile = -1;
  bool existed = false;
  if (name != nullptr && name[0] != '\0') {
    std::string path = NamedMutexLockPath(name);
    // The guard file makes "look for other holders, then hold" one step for
    // all processes that create the same name at the same moment.
    int guard = OpenLockFile(path + ".guard");
    if (guard < 0) {
      SetLastErrorFromErrno(errno);
      return nullptr;
    }
    while (::flock(guard, LOCK_EX) != 0 && errno == EINTR) {
    }
    lockFile = OpenLockFile(path);
    if (lockFile < 0) {
      int error = errno;
      ::close(guard);
      SetLastErrorFromErrno(error);
      return nullptr;
    }
    existed = ::flock(lockFile, LOCK_EX | LOCK_NB) != 0;
    while (::flock(lockFile, LOCK_SH) != 0 && errno == EINTR) {
    }
    ::close(guard);
  }
  auto object = std::make_shared<MutexObject>(lockFile);
  if (initialOwner && !existed) object->Acquire();
  HANDLE handle = Detail::RegisterObject(object);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

std::string NamedMutexLockPath(const std::string& name) {
  // Object names do not depend on letter case; the session prefixes name the
  // same object here, since there is one session.
  std::string clean = ShellDetail::ToLowerAscii(name);
  for (const char* prefix : {"global\\", "local\\"}) {
    if (clean.rfind(prefix, 0) == 0) clean.erase(0, std::string(prefix).size());
  }
  std::string file;
  for (unsigned char c : clean) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.') {
      file += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "_%02x", c);
      file += escaped;
    }
  }
  // /tmp is shared by all users: the user id keeps their names apart.
  return LockDirectory() + "/corvane-mutex-" + std::to_string(::getuid()) + "-" + file + ".lock";
}

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initialOwner, const char16_t* name) {
  if (name == nullptr) return CreateMutexInternal(initialOwner, nullptr);
  return CreateMutexInternal(initialOwner, ShellDetail::Narrow(name).c_str());
}

HANDLE CreateMutexA(SECURITY_ATTRIBUTES*, BOOL initialOwner, const char* name) {
  return CreateMutexInternal(initialOwner, name);
}

BOOL ReleaseMutex(HANDLE mutex) {
  std::shared_ptr<KernelObject> object = Detail::LookupObject(mutex);
  if (!object || object->GetKind() != kMutexKind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* owned = static_cast<MutexObject*>(object.get());
  std::lock_guard<std::mutex> lock(Detail::DispatcherMutex());
  if (!owned->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

}  // namespace Platform
