#include "yorb/Thread/Thread.h"

#include <algorithm>
#include <cstring>

#include "platform/Kernel/Debug.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace Yorb::Thread {
namespace {

constexpr char kDefaultName[] = "yorb";
constexpr std::uint32_t kCallingThread = 0xFFFFFFFFu;

}  // namespace

Thread::Thread(bool yieldBetweenSteps, const char* name) : yieldBetweenSteps_(yieldBetweenSteps) {
  const char* source = name ? name : kDefaultName;
  std::size_t length = std::min<std::size_t>(std::strlen(source), kMaxNameLength);
  std::memcpy(name_, source, length);
  name_[length] = '\0';
}

Thread::~Thread() {
  // A thread cannot be killed safely: one that still runs is asked to stop
  // and waited for. Owners are expected to have stopped it already, since the
  // subclass part of the object is gone by now.
  if (handle_) {
    RequestStop();
    Platform::WaitForSingleObject(handle_, Platform::INFINITE);
    Platform::CloseHandle(handle_);
    handle_ = nullptr;
  }
}

bool Thread::Initialize() {
  return true;
}

void Thread::Finalize() {}

bool Thread::Start(std::uint32_t stackSize) {
  std::uint32_t id = 0;
  Platform::HANDLE handle = Platform::CreateThread(stackSize, &Thread::Procedure, this, 0, &id);
  if (!handle) return false;
  handle_ = handle;
  threadId_ = id;
  stackSize_ = stackSize;
  return true;
}

bool Thread::Wait() {
  if (!handle_) {
    state_.exchange(kEnded);
    return true;
  }
  if (Platform::WaitForSingleObject(handle_, Platform::INFINITE) != Platform::WAIT_OBJECT_0) return false;
  if (!Platform::CloseHandle(handle_)) return false;
  handle_ = nullptr;
  threadId_ = 0;
  return true;
}

void Thread::RequestStop() {
  // Only a thread not yet running or still running is asked to stop; the
  // exchange must not overwrite an end the thread wrote meanwhile (a plain
  // load then store could turn "ended" back into "stop requested", and a
  // later start would then end at once without running).
  std::int32_t expected = kCreated;
  if (state_.compare_exchange_strong(expected, kStopRequested)) return;
  expected = kRunning;
  state_.compare_exchange_strong(expected, kStopRequested);
}

bool Thread::Stop() {
  RequestStop();
  OnStopRequested();
  return Wait();
}

bool Thread::Restart() {
  if (!Stop()) return false;
  state_.exchange(kCreated);
  return Start(stackSize_);
}

bool Thread::IsActive() const {
  std::int32_t state = state_.load();
  return state != kCreated && state != kEnded;
}

std::int32_t Thread::CompareExchangeState(std::int32_t newValue, std::int32_t expected) {
  state_.compare_exchange_strong(expected, newValue);
  return expected;
}

void Thread::SpinCompareExchangeState(std::int32_t newValue, std::int32_t expected) {
  while (CompareExchangeState(newValue, expected) != expected) {
  }
}

bool Thread::Finish(bool noWait) {
  if (CompareExchangeState(kEnded, kRunning) != kRunning) return false;
  if (!noWait) Wait();
  return true;
}

std::uint32_t Thread::Procedure(void* argument) {
  auto* self = static_cast<Thread*>(argument);
  std::uintptr_t processMask = 0, systemMask = 0;
  if (Platform::GetProcessAffinityMask(&processMask, &systemMask) && processMask != 0) {
    Platform::SetThreadAffinityMask(Platform::GetCurrentThread(), processMask);
  }
  Platform::SetThreadName(kCallingThread, self->name_);
  std::int32_t result = self->Run();
  self->exitCode_.store(result);
  return static_cast<std::uint32_t>(result);
}

std::int32_t Thread::Run() {
  // A stop that came before the thread ran (or a reused object that was not
  // reset) ends it without starting the subclass.
  if (state_.load() != kCreated) {
    state_.exchange(kEnded);
    return 3;
  }
  if (!Initialize()) {
    state_.exchange(kEnded);
    return 1;
  }
  std::int32_t result = 0;
  std::int32_t expected = kCreated;
  if (state_.compare_exchange_strong(expected, kRunning)) {
    while (state_.load() == kRunning) {
      result = Execute();
      if (result != 0) break;
      if (yieldBetweenSteps_ && !Platform::SwitchToThread()) Platform::Sleep(1);
    }
  }
  Finalize();
  state_.exchange(kEnded);
  return result;
}

void SetCurrentThreadProcessor(std::uint32_t processor) {
  Platform::HANDLE self = Platform::GetCurrentThread();
  Platform::SetThreadIdealProcessor(self, processor);
  Platform::SetThreadAffinityMask(self, std::uintptr_t{1} << (processor % 32));
}

}  // namespace Yorb::Thread
