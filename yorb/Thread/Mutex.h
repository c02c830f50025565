#pragma once

#include <cstdint>
#include <mutex>

namespace Yorb::Thread {

// Recursive mutual-exclusion lock. A locking thread first tries the lock a few
// times (the spin count) before it blocks; the same thread may lock again and
// must unlock as often as it locked.
class Mutex {
 public:
  static constexpr std::int32_t kDefaultSpinCount = 5;

  explicit Mutex(std::int32_t spinCount = kDefaultSpinCount);
  virtual ~Mutex();

  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock();
  bool TryLock();
  void Unlock();

  std::int32_t GetSpinCount() const { return spinCount_; }

 private:
  std::recursive_mutex mutex_;
  std::int32_t spinCount_;
};

// Holds a mutex for the lifetime of the guard.
class MutexLock {
 public:
  explicit MutexLock(Mutex* mutex) : mutex_(mutex) { mutex_->Lock(); }
  explicit MutexLock(Mutex& mutex) : MutexLock(&mutex) {}
  ~MutexLock() { mutex_->Unlock(); }

  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex* mutex_;
};

}  // namespace Yorb::Thread
