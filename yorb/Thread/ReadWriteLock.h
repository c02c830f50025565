#pragma once

#include <atomic>
#include <cstdint>

#include "yorb/Thread/Mutex.h"

namespace Yorb::Thread {

// Many readers or one writer. Each side announces itself on its own counter
// and, when the other side is present, withdraws and waits until the other
// side is gone before it tries again; neither side has priority. Writers that
// got past the readers additionally queue on a recursive mutex, so that only
// one holds the lock, and their raised count keeps new readers out while they
// wait. The two counters share one 64-bit word (readers in the low half,
// writers in the high half), so that announcing and looking at the other side
// is one atomic step. A waiter spins briefly on a plain read, then gives up
// its time slice; a reader that waits long sleeps until the writers are gone.
// Not re-entrant across sides: a reader must not ask for the write lock and
// vice versa. A writer may lock again (the mutex counts its entries); a reader
// may too, as long as it does not hold the write lock.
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

  std::int32_t GetReaderCount() const { return ReadersIn(counters_.load()); }
  std::int32_t GetWriterCount() const { return WritersIn(counters_.load()); }

 private:
  static constexpr std::uint64_t kOneReader = 1;
  static constexpr std::uint64_t kOneWriter = std::uint64_t{1} << 32;

  static std::int32_t ReadersIn(std::uint64_t counters) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(counters));
  }
  static std::int32_t WritersIn(std::uint64_t counters) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(counters >> 32));
  }

  // Takes one announcement (kOneReader or kOneWriter) back; wakes the
  // sleeping readers when that leaves no writer.
  void Withdraw(std::uint64_t one);
  // Returns once the other side's counter reads 0 or less (writers for a
  // reader, readers for a writer): spinning, then yielding, and for a reader
  // that has waited long, sleeping.
  void WaitWhilePresent(std::uint64_t otherSide);
  void WakeSleepers();
  void QueueOnMutex();

  std::atomic<std::uint64_t> counters_{0};
  // Readers asleep in WaitWhilePresent, and the word they sleep on, which a
  // waker changes before it wakes them.
  std::atomic<std::uint32_t> sleepers_{0};
  std::atomic<std::uint32_t> wakeups_{0};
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
