#include "yorb/Thread/ReadWriteLock.h"

#include <thread>

namespace Yorb::Thread {

ReadWriteLock::ReadWriteLock() = default;

ReadWriteLock::~ReadWriteLock() = default;

void ReadWriteLock::LockRead() {
  for (;;) {
    readers_.fetch_add(1);
    if (writers_.load() <= 0) return;
    readers_.fetch_sub(1);
    std::this_thread::yield();
  }
}

bool ReadWriteLock::TryLockRead() {
  readers_.fetch_add(1);
  if (writers_.load() <= 0) return true;
  readers_.fetch_sub(1);
  return false;
}

void ReadWriteLock::UnlockRead() {
  readers_.fetch_sub(1);
}

void ReadWriteLock::LockWrite() {
  for (;;) {
    writers_.fetch_add(1);
    if (readers_.load() <= 0) break;
    writers_.fetch_sub(1);
    std::this_thread::yield();
  }
  // Writers that got past the readers queue here; the raised writer count
  // keeps new readers out while they wait.
  mutex_.Lock();
}

bool ReadWriteLock::TryLockWrite() {
  writers_.fetch_add(1);
  if (readers_.load() <= 0) {
    mutex_.Lock();
    return true;
  }
  writers_.fetch_sub(1);
  return false;
}

void ReadWriteLock::UnlockWrite() {
  mutex_.Unlock();
  writers_.fetch_sub(1);
}

bool ReadWriteLock::IsLocked() const {
  return readers_.load() > 0 || writers_.load() > 0;
}

}  // namespace Yorb::Thread
