#include "platform/Kernel/CriticalSection.h"

#include "platform/Kernel/KernelThread.h"

namespace Platform {
namespace {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

bool CriticalSection::IsOwnedByCurrentThread() const {
  return owner_.load(std::memory_order_relaxed) == GetCurrentThreadId();
}

void CriticalSection::lock() {
  const std::uint32_t self = GetCurrentThreadId();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++recursion_;
    return;
  }
  bool acquired = false;
  for (std::uint32_t spin = SpinCount(); spin > 0 && !acquired; --spin) {
    acquired = mutex_.try_lock();
    if (!acquired) CpuRelax();
  }
  if (!acquired) mutex_.lock();
  owner_.store(self, std::memory_order_relaxed);
  recursion_ = 1;
}

bool CriticalSection::try_lock() {
  const std::uint32_t self = GetCurrentThreadId();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++recursion_;
    return true;
  }
  if (!mutex_.try_lock()) return false;
  owner_.store(self, std::memory_order_relaxed);
  recursion_ = 1;
  return true;
}

void CriticalSection::unlock() {
  // Leaving a section the thread does not own is a caller's fault; ignoring it
  // keeps the lock consistent for its real owner.
  if (!IsOwnedByCurrentThread()) return;
  if (--recursion_ > 0) return;
  owner_.store(0, std::memory_order_relaxed);
  mutex_.unlock();
}

void InitializeCriticalSection(CriticalSection* section) {
  section->SetSpinCount(0);
}

bool InitializeCriticalSectionAndSpinCount(CriticalSection* section, std::uint32_t spinCount) {
  section->SetSpinCount(spinCount);
  return true;
}

std::uint32_t SetCriticalSectionSpinCount(CriticalSection* section, std::uint32_t spinCount) {
  return section->SetSpinCount(spinCount);
}

void DeleteCriticalSection(CriticalSection*) {}
void EnterCriticalSection(CriticalSection* section) {
  section->lock();
}
bool TryEnterCriticalSection(CriticalSection* section) {
  return section->try_lock();
}
void LeaveCriticalSection(CriticalSection* section) {
  section->unlock();
}

}  // namespace Platform
