#include "platform/Kernel/KernelThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/KernelObject.h"
#include "platform/Kernel/Sync.h"

namespace Platform {
namespace {

using Detail::KernelObject;

class ThreadObject : public KernelObject {
 public:
  ThreadObject() : KernelObject(Kind::kThread) {}

  bool IsSignaled() const override { return ended; }

  std::atomic<std::uint32_t> tid{0};
  std::function<std::uint32_t()> body;  // used by the thread only once started
  std::uint32_t pendingExitCode = 0;    // written by the thread itself
  // Under the dispatcher mutex:
  bool ended = false;
  std::uint32_t exitCode = STILL_ACTIVE;
  bool suspended = false;
  std::condition_variable resumed;
  // Recorded settings.
  std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
  std::atomic<std::uint32_t> idealProcessor{0};
  std::atomic<std::uintptr_t> affinity{0};  // 0 = the process mask
};

// Marks the thread as ended when the thread goes away; constructed first on
// the thread, so it is destroyed after every other thread-local object.
struct CurrentThreadSlot {
  std::shared_ptr<ThreadObject> object;
  ~CurrentThreadSlot() {
    if (!object) return;
    Detail::ForgetThreadName(object->tid.load());
    std::lock_guard lock(Detail::DispatcherMutex());
    object->exitCode = object->pendingExitCode;
    object->ended = true;
    object->WakeWaiters();
  }
};

thread_local CurrentThreadSlot t_current;
thread_local std::uint32_t t_threadId = 0;

std::shared_ptr<ThreadObject> CurrentObject() {
  if (!t_current.object) {
    auto object = std::make_shared<ThreadObject>();
    object->tid.store(GetCurrentThreadId());
    t_current.object = std::move(object);
  }
  return t_current.object;
}

std::shared_ptr<ThreadObject> LookupThread(HANDLE handle) {
  return Detail::LookupAs<ThreadObject>(handle, KernelObject::Kind::kThread);
}

void* ThreadEntry(void* argument) {
  auto* holder = static_cast<std::shared_ptr<ThreadObject>*>(argument);
  std::shared_ptr<ThreadObject> self = std::move(*holder);
  delete holder;
  t_current.object = self;
  self->tid.store(GetCurrentThreadId());
  self->tid.notify_all();
  {
    std::unique_lock lock(Detail::DispatcherMutex());
    self->resumed.wait(lock, [&] { return !self->suspended; });
  }
  std::function<std::uint32_t()> body = std::move(self->body);
  self->pendingExitCode = body();
  return nullptr;
}

// Threads of 32-bit Windows code ran in small stacks; 64-bit frames are larger
// and sanitizers larger still, so a requested size is doubled and never below
// 256 KiB.
std::size_t StackSizeFor(std::uint32_t requested) {
  constexpr std::size_t kMinimum = 256 * 1024;
  std::size_t size = std::max<std::size_t>(std::size_t{requested} * 2, kMinimum);
  std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (size + page - 1) / page * page;
}

// Windows priority -> nice value. Raising a thread above normal needs a
// privilege most users lack; the setting is then only recorded.
int NiceFor(int priority) {
  if (priority <= THREAD_PRIORITY_IDLE) return 19;
  if (priority >= THREAD_PRIORITY_TIME_CRITICAL) return -20;
  return std::clamp(priority, -2, 2) * -5;
}

bool IsValidPriority(int priority) {
  return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
         (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

// Processors this process may run on, read once before anything changes them.
std::uintptr_t UsableProcessors() {
  static const std::uintptr_t mask = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::uintptr_t bits = 0;
    if (sched_getaffinity(getpid(), sizeof(set), &set) == 0) {
      for (int cpu = 0; cpu < 64; ++cpu) {
        if (CPU_ISSET(cpu, &set)) bits |= std::uintptr_t{1} << cpu;
      }
    }
    return bits != 0 ? bits : std::uintptr_t{1};
  }();
  return mask;
}

std::atomic<std::uintptr_t> g_processMask{0};  // 0 = not set: the usable processors

std::uintptr_t ProcessMask() {
  std::uintptr_t mask = g_processMask.load();
  return mask != 0 ? mask : UsableProcessors();
}

// The usable processors of a mask as a CPU set; false when none is usable.
bool ToCpuSet(std::uintptr_t mask, cpu_set_t& set) {
  std::uintptr_t usable = mask & UsableProcessors();
  CPU_ZERO(&set);
  for (int cpu = 0; cpu < 64; ++cpu) {
    if (usable & (std::uintptr_t{1} << cpu)) CPU_SET(cpu, &set);
  }
  return usable != 0;
}

void ApplyAffinity(std::uint32_t tid, std::uintptr_t mask) {
  cpu_set_t set;
  if (tid == 0 || !ToCpuSet(mask, set)) return;
  sched_setaffinity(static_cast<pid_t>(tid), sizeof(set), &set);  // best effort
}

}  // namespace

namespace Detail {
std::shared_ptr<KernelObject> CurrentThreadObject() {
  return CurrentObject();
}
}  // namespace Detail

HANDLE CreateThread(std::uint32_t stackSize, ThreadProc proc, void* argument, std::uint32_t flags,
                    std::uint32_t* threadId) {
  if (proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateThread(
      stackSize, [proc, argument] { return proc(argument); }, flags, threadId);
}

HANDLE CreateThread(std::uint32_t stackSize, std::function<std::uint32_t()> body, std::uint32_t flags,
                    std::uint32_t* threadId) {
  if (!body) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<ThreadObject>();
  object->body = std::move(body);
  object->suspended = (flags & CREATE_SUSPENDED) != 0;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stackSize != 0) pthread_attr_setstacksize(&attributes, StackSizeFor(stackSize));
  // A Linux thread inherits its creator's affinity, a Windows thread the
  // process's: always start from the process mask, whoever pinned the creator.
  cpu_set_t processSet;
  if (ToCpuSet(ProcessMask(), processSet)) {
    pthread_attr_setaffinity_np(&attributes, sizeof(processSet), &processSet);
  }
  auto* holder = new std::shared_ptr<ThreadObject>(object);
  pthread_t thread;
  int result = pthread_create(&thread, &attributes, &ThreadEntry, holder);
  pthread_attr_destroy(&attributes);
  if (result != 0) {
    delete holder;
    SetLastError(result == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : Win32ErrorFromErrno(result));
    return nullptr;
  }
  // The id is known once the thread runs; callers get it right away.
  object->tid.wait(0);
  if (threadId != nullptr) *threadId = object->tid.load();
  return Detail::RegisterObject(std::move(object));
}

std::uint32_t ResumeThread(HANDLE thread) {
  auto object = LookupThread(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFFu;
  }
  std::lock_guard lock(Detail::DispatcherMutex());
  if (!object->suspended) return 0;
  object->suspended = false;
  object->resumed.notify_all();
  return 1;
}

bool GetExitCodeThread(HANDLE thread, std::uint32_t* exitCode) {
  auto object = LookupThread(thread);
  if (!object || exitCode == nullptr) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return false;
  }
  std::lock_guard lock(Detail::DispatcherMutex());
  *exitCode = object->exitCode;
  return true;
}

std::uint32_t GetThreadId(HANDLE thread) {
  auto object = LookupThread(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return object->tid.load();
}

std::uint32_t GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = static_cast<std::uint32_t>(syscall(SYS_gettid));
  return t_threadId;
}

HANDLE GetCurrentThread() {
  return kCurrentThreadPseudoHandle;
}

bool SetThreadPriority(HANDLE thread, int priority) {
  auto object = LookupThread(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!IsValidPriority(priority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  object->priority.store(priority);
  // Best effort: a nice value below the current one needs a privilege.
  setpriority(PRIO_PROCESS, static_cast<id_t>(object->tid.load()), NiceFor(priority));
  return true;
}

int GetThreadPriority(HANDLE thread) {
  auto object = LookupThread(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  return object->priority.load();
}

std::uint32_t SetThreadIdealProcessor(HANDLE thread, std::uint32_t processor) {
  auto object = LookupThread(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFFu;
  }
  if (processor >= 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0xFFFFFFFFu;
  }
  // Linux has no soft preference; the number is only recorded.
  return object->idealProcessor.exchange(processor);
}

std::uintptr_t SetThreadAffinityMask(HANDLE thread, std::uintptr_t mask) {
  auto object = LookupThread(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::uintptr_t effective = mask & ProcessMask();
  if (effective == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::uintptr_t previous = object->affinity.exchange(effective);
  ApplyAffinity(object->tid.load(), effective);
  return previous != 0 ? previous : ProcessMask();
}

bool GetProcessAffinityMask(std::uintptr_t* processMask, std::uintptr_t* systemMask) {
  if (processMask == nullptr || systemMask == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *processMask = ProcessMask();
  *systemMask = UsableProcessors() | ProcessMask();
  return true;
}

bool SetProcessAffinityMask(std::uintptr_t mask) {
  if (mask == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  g_processMask.store(mask);
  ApplyAffinity(static_cast<std::uint32_t>(getpid()), mask);
  return true;
}

void Sleep(std::uint32_t milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint32_t SleepEx(std::uint32_t milliseconds, bool) {
  Sleep(milliseconds);
  return 0;
}

bool SwitchToThread() {
  // sched_yield does not say whether it switched; the thread's count of
  // context switches does.
  rusage before{};
  rusage after{};
  getrusage(RUSAGE_THREAD, &before);
  sched_yield();
  getrusage(RUSAGE_THREAD, &after);
  return after.ru_nivcsw + after.ru_nvcsw != before.ru_nivcsw + before.ru_nvcsw;
}

}  // namespace Platform
