#include "src/Dramo/Base/Win32Thread.h"

#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace YORB::Ulka::Engine::Dramo::Base::Threading {
namespace {

constexpr std::int32_t kGoMaximum = 255;
constexpr std::int32_t kDoneMaximum = 1;

void Close(Platform::HANDLE& handle) {
  if (handle != nullptr) Platform::CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

Win32Thread::~Win32Thread() {
  Stop();
  Close(go_);
  Close(done_);
}

bool Win32Thread::Start(std::int32_t, std::uint32_t stackSize, IRunnable* runnable, const char*) {
  Stop();
  runnable_ = runnable;
  pending_.exchange(0);
  Close(go_);
  Close(done_);
  go_ = Platform::CreateSemaphore(0, kGoMaximum);
  done_ = Platform::CreateSemaphore(0, kDoneMaximum);
  if (go_ == nullptr || done_ == nullptr) return false;
  thread_ = Platform::CreateThread(stackSize, &Win32Thread::ThreadProc, this);
  if (thread_ == nullptr) return false;
  Platform::SetThreadPriority(thread_, Platform::THREAD_PRIORITY_ABOVE_NORMAL);
  return true;
}

void Win32Thread::Kick() {
  pending_.fetch_add(1);
  Platform::ReleaseSemaphore(go_, 1);
}

void Win32Thread::WaitIdle() {
  while (pending_.load() > 0) Platform::WaitForSingleObject(done_, Platform::INFINITE);
}

void Win32Thread::Stop() {
  if (thread_ == nullptr) return;
  WaitIdle();
  pending_.exchange(0);
  Platform::ReleaseSemaphore(go_, 1);
  Platform::WaitForSingleObject(thread_, Platform::INFINITE);
  Close(thread_);
  Close(go_);
  Close(done_);
}

std::uint32_t Win32Thread::ThreadProc(void* argument) {
  auto& self = *static_cast<Win32Thread*>(argument);
  Platform::WaitForSingleObject(self.go_, Platform::INFINITE);
  while (self.pending_.load() > 0) {
    if (self.runnable_ != nullptr) self.runnable_->Run();
    self.pending_.fetch_sub(1);
    Platform::ReleaseSemaphore(self.done_, 1);
    Platform::WaitForSingleObject(self.go_, Platform::INFINITE);
  }
  Platform::ReleaseSemaphore(self.done_, 1);
  return 0;
}

}  // namespace YORB::Ulka::Engine::Dramo::Base::Threading
