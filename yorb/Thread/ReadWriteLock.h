#pragma once

#include <atomic>
#include <cstdint>

#include "yorb/Thread/Mutex.h"

namespace Yorb::Thread {

// Many readers or one writer. Each side announces itself on its own counter
// and, when the other side is present, withdraws and backs off (a short
// spin, then yielding its time slice) until the other side is gone;
// writers additionally queue on a mutex so that only one holds the lock.
// Not re-entrant across sides: a reader must not ask for the write lock and
// vice versa.
class ReadWriteLock {
 public:
  ReadWriteLock();
  virtual ~ReadWriteLock();

  ReadWriteLock(const ReadWriteLock&) = delete;
  ReadWriteLock& operator=(const ReadWriteLock&) = delete;

  void LockRead();
  bool TryLockRead();
  void UnlockRead();

  void LockWrite();
  bool TryLockWrite();
  void UnlockWrite();

  bool IsLocked() const;

  std::int32_t GetReaderCount() const { return readers_.load(); }
  std::int32_t GetWriterCount() const { return writers_.load(); }

 private:
  std::atomic<std::int32_t> readers_{0};
  std::atomic<std::int32_t> writers_{0};
  Mutex mutex_{Mutex::kDefaultSpinCount};
};

// Scoped holders of either side of a ReadWriteLock.
class ReadLock {
 public:
  explicit ReadLock(ReadWriteLock& lock) : lock_(lock) { lock_.LockRead(); }
  ~ReadLock() { lock_.UnlockRead(); }
  ReadLock(const ReadLock&) = delete;
  ReadLock& operator=(const ReadLock&) = delete;

 private:
  ReadWriteLock& lock_;
};

class WriteLock {
 public:
  explicit WriteLock(ReadWriteLock& lock) : lock_(lock) { lock_.LockWrite(); }
  ~WriteLock() { lock_.UnlockWrite(); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  ReadWriteLock& lock_;
};

}  // namespace Yorb::Thread
