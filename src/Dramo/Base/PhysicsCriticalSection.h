#pragma once

#include "platform/Kernel/CriticalSection.h"

namespace YORB::Ulka::Engine::Dramo::Base {

// The process-wide locking switch: on from start-up, and no operation of the
// library turns it off. Every library lock is taken only while it is on.
bool LockingEnabled();

// One operating-system critical section (recursive for the same thread).
class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { section_.lock(); }
  int Leave() {
    section_.unlock();
    return 0;
  }

 private:
  Platform::CriticalSection section_;
};

// Holds a library lock for a scope, when locking is enabled.
class ScopedLock {
 public:
  explicit ScopedLock(CriticalSection& section) : section_(LockingEnabled() ? &section : nullptr) {
    if (section_ != nullptr) section_->Enter();
  }
  ~ScopedLock() {
    if (section_ != nullptr) section_->Leave();
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  CriticalSection* section_;
};

}  // namespace YORB::Ulka::Engine::Dramo::Base
