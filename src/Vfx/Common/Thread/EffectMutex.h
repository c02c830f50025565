#pragma once

#include "platform/Kernel/CriticalSection.h"
#include "src/Vfx/Common/EffectObject.h"

namespace YORB::Ulka::Engine::Vfx::Common::Thread {

// A re-entrant lock (one critical section).
class Mutex : public Object, private NonCopyable {
 public:
  Mutex() = default;
  ~Mutex() override = default;

  void Lock() { section_.lock(); }
  void Unlock() { section_.unlock(); }
  // True when entered.
  bool TryLock() { return section_.try_lock(); }

 private:
  Platform::CriticalSection section_;
};

// Holds a mutex for a scope.
class MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~MutexLock() { mutex_.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Thread
