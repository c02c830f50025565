#include "src/Common/EngineThread.h"

#include "platform/Kernel/Debug.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace YORB::Ulka::Engine::Common {

ThreadParameters::ThreadParameters() : priority(EngineThread::GetPriority(EngineThread::GetCurrentId())) {}

void BoundCall::Invoke() const {
  if (!function) return;
  switch (kind) {
    case kMember:
      function(static_cast<char*>(target) + thisAdjustment);
      break;
    case kNoArgument:
      reinterpret_cast<void (*)()>(function)();
      break;
    default:
      // Members called without adjustment and functions that take the target
      // as their argument are called the same way.
      function(target);
      break;
  }
}

BoundCall BoundCall::Plain(void (*function)()) {
  BoundCall call;
  call.function = reinterpret_cast<void (*)(void*)>(function);
  call.kind = kNoArgument;
  return call;
}

BoundCall BoundCall::WithTarget(void (*function)(void*), void* target) {
  BoundCall call;
  call.function = function;
  call.target = target;
  call.kind = kTargetArgument;
  return call;
}

EngineThread::~EngineThread() {
  Join();
  if (startSemaphore_) Platform::CloseHandle(startSemaphore_);
}

bool EngineThread::Start(const ThreadParameters& parameters) {
  if (HasThread()) Join();
  if (startSemaphore_) {
    Platform::CloseHandle(startSemaphore_);
    startSemaphore_ = nullptr;
  }
  if (parameters.name) startSemaphore_ = Platform::CreateSemaphore(0, 1);

  // Created suspended so that the priority and processor hold from its first
  // instruction on; both are best effort (see docs/porting.md).
  std::uint32_t id = 0;
  Platform::HANDLE handle = Platform::CreateThread(parameters.stackSize, &EngineThread::Entry, this,
                                                   Platform::CREATE_SUSPENDED, &id);
  if (!handle) return false;
  handle_ = handle;
  threadId_ = id;

  Platform::SetThreadPriority(handle_, parameters.priority);
  if (parameters.idealProcessor >= 0) {
    std::uintptr_t processMask = 0, systemMask = 0;
    Platform::GetProcessAffinityMask(&processMask, &systemMask);
    std::uint32_t processor =
        MapIdealProcessor(static_cast<std::uint32_t>(processMask), parameters.idealProcessor);
    Platform::SetThreadIdealProcessor(handle_, processor);
  }
  Platform::ResumeThread(handle_);

  if (parameters.name && startSemaphore_) {
    Platform::WaitForSingleObject(startSemaphore_, Platform::INFINITE);
    Platform::CloseHandle(startSemaphore_);
    startSemaphore_ = nullptr;
    Platform::SetThreadName(threadId_, parameters.name);
  }
  return HasThread();
}

std::uint32_t EngineThread::Entry(void* argument) {
  auto* self = static_cast<EngineThread*>(argument);
  // Read before the release: the starter closes the semaphore after its wait.
  Platform::HANDLE semaphore = self->startSemaphore_;
  if (semaphore) Platform::ReleaseSemaphore(semaphore, 1);
  self->call_.Invoke();
  return 0;
}

std::int32_t EngineThread::Join() {
  if (!HasThread()) return -1;
  Platform::WaitForSingleObject(handle_, Platform::INFINITE);
  bool closed = Platform::CloseHandle(handle_);
  handle_ = Platform::INVALID_HANDLE_VALUE;
  threadId_ = 0;
  return closed ? 1 : 0;
}

std::uint32_t EngineThread::GetCurrentId() {
  return Platform::GetCurrentThreadId();
}

std::int32_t EngineThread::GetPriority(std::uint32_t threadId) {
  if (threadId == Platform::GetCurrentThreadId()) {
    return Platform::GetThreadPriority(Platform::GetCurrentThread());
  }
  return Platform::THREAD_PRIORITY_NORMAL;
}

void EngineThread::Sleep(std::uint32_t milliseconds) {
  Platform::SleepEx(milliseconds, false);
}

void EngineThread::Yield() {
  Platform::Sleep(0);
}

std::uint32_t EngineThread::MapIdealProcessor(std::uint32_t affinityMask, std::int32_t idealProcessor) {
  std::int32_t seen = 0;
  for (std::uint32_t bit = 0; bit < 32; ++bit) {
    if ((affinityMask & (1u << bit)) && ++seen == idealProcessor + 1) return bit;
  }
  return 32;
}

}  // namespace YORB::Ulka::Engine::Common
