#include "src/Vfx/Common/Thread/BaseThread.h"

#include <cstring>

#include "platform/Kernel/Debug.h"
#include "platform/Kernel/Sync.h"

namespace YORB::Ulka::Engine::Vfx::Common::Thread {

BaseThread::BaseThread(const char* name, std::int32_t priority, std::uint32_t stackSize,
                       std::uintptr_t userData)
    : userData_(userData), priority_(priority), stackSize_(stackSize) {
  const char* source = name != nullptr && name[0] != '\0' ? name : kDefaultName;
  const std::size_t length = ::strnlen(source, kNameCapacity - 1);
  std::memcpy(name_, source, length);
  name_[length] = '\0';
}

BaseThread::~BaseThread() {
  Join();
}

Platform::HANDLE BaseThread::CreateSystemThread(std::uint32_t stackSize, Platform::ThreadProc entry,
                                                void* argument) {
  return Platform::CreateThread(stackSize, entry, argument);
}

bool BaseThread::Start() {
  if (started_) Join();
  startSignal_ = Platform::CreateSemaphore(0, 1);
  if (startSignal_ == nullptr) return false;
  handle_ = CreateSystemThread(stackSize_, &BaseThread::Entry, this);
  if (handle_ == nullptr) {
    // No thread will ever release the start signal: do not wait for it.
    Platform::CloseHandle(startSignal_);
    startSignal_ = nullptr;
    return false;
  }
  Platform::SetThreadPriority(handle_, priority_);
  Platform::WaitForSingleObject(startSignal_, Platform::INFINITE);
  Platform::CloseHandle(startSignal_);
  startSignal_ = nullptr;
  Platform::SetThreadName(Platform::GetThreadId(handle_), name_);
  started_ = true;
  return true;
}

bool BaseThread::StartIfStopped() {
  return started_ || Start();
}

void BaseThread::Join() {
  if (!started_) return;
  Platform::WaitForSingleObject(handle_, Platform::INFINITE);
  Platform::CloseHandle(handle_);
  handle_ = nullptr;
  started_ = false;
}

std::uint32_t BaseThread::Entry(void* argument) {
  auto* self = static_cast<BaseThread*>(argument);
  Platform::ReleaseSemaphore(self->startSignal_, 1);
  self->Run();
  return 0;
}

WorkerThread::WorkerThread(Body body, const char* name, std::int32_t priority, std::uint32_t stackSize,
                           std::uintptr_t userData)
    : BaseThread(name, priority, stackSize, userData), body_(body) {
  Start();
}

WorkerThread::~WorkerThread() {
  Join();
}

void SleepMicroseconds(std::uint64_t count) {
  const std::uint64_t milliseconds = count / 1000;
  Platform::SleepEx(
      milliseconds >= Platform::INFINITE ? Platform::INFINITE - 1 : static_cast<std::uint32_t>(milliseconds),
      false);
}

void Yield() {
  Platform::Sleep(0);
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Thread
