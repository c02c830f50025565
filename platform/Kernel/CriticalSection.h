#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Platform {

// A recursive lock that spins a little before it blocks. Usable as soon as it
// is constructed; the Win32-shaped functions below keep ported code readable
// and it also satisfies Lockable (std::lock_guard, std::unique_lock).
class CriticalSection {
 public:
  explicit CriticalSection(std::uint32_t spinCount = 0) : spinCount_(spinCount) {}
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void lock();
  bool try_lock();
  void unlock();

  std::uint32_t SetSpinCount(std::uint32_t spinCount) {
    return spinCount_.exchange(spinCount, std::memory_order_relaxed);
  }
  std::uint32_t SpinCount() const { return spinCount_.load(std::memory_order_relaxed); }
  // Entries of the owning thread; 0 when free. Meaningful on the owner only.
  std::uint32_t RecursionCount() const { return recursion_; }
  bool IsOwnedByCurrentThread() const;

 private:
  std::mutex mutex_;
  std::atomic<std::uint32_t> owner_{0};  // thread id of the owner, 0 when free
  std::uint32_t recursion_ = 0;          // written by the owner only
  std::atomic<std::uint32_t> spinCount_;
};

void InitializeCriticalSection(CriticalSection* section);
bool InitializeCriticalSectionAndSpinCount(CriticalSection* section, std::uint32_t spinCount);
std::uint32_t SetCriticalSectionSpinCount(CriticalSection* section, std::uint32_t spinCount);
void DeleteCriticalSection(CriticalSection* section);
void EnterCriticalSection(CriticalSection* section);
bool TryEnterCriticalSection(CriticalSection* section);
void LeaveCriticalSection(CriticalSection* section);

}  // namespace Platform
