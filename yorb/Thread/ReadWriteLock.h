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
// wait. All counters share one 64-bit word, so that announcing and looking at
// the other side is one atomic step.
//
// A reader waiting for the writers spins briefly on a plain read and then
// sleeps, and the writer whose leaving makes the writer count fall to zero
// wakes all sleeping readers. A writer waiting for the readers sleeps at once
// (watching for the moment the readers run dry would keep one more core on
// the shared cache line the readers pass around), and is woken alone: the
// reader whose leaving empties the lock wakes one sleeping writer and, until
// that writer has looked again, no other, so that a thread that keeps
// reading and writing meanwhile makes no system call. The woken writer tries
// again like a newcomer. Should it find readers inside again, it waits a
// second time, now for a hand-over: the reader whose leaving empties the
// lock while no writer is announced makes an announcement on behalf of one
// such writer (the moment a looking writer would have got in) and wakes it,
// and the next one is handed the lock only when it falls free again, so
// that a woken writer neither finds the lock taken again by the next readers
// nor races the other waiting writers. Readers that arrive while readers are
// inside still get in: a sleeping writer keeps no one out; a writer handed
// the lock keeps readers out like any announced writer.
//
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

  std::int32_t GetReaderCount() const { return static_cast<std::int32_t>(ReadersIn(counters_.load())); }
  std::int32_t GetWriterCount() const { return static_cast<std::int32_t>(WritersIn(counters_.load())); }
  // Writers asleep until the readers are gone, for the first time and
  // waiting for a hand-over (the one handed the lock until it takes it up).
  std::int32_t GetSleepingWriterCount() const {
    return static_cast<std::int32_t>(SleepingWritersIn(counters_.load()));
  }
  std::int32_t GetHandOverWaiterCount() const {
    return static_cast<std::int32_t>(WaitingWritersIn(counters_.load()));
  }

 private:
  // The word: readers inside, entries included (bits 0-16), writer
  // announcements, entries included (17-34), writers asleep until the readers
  // are gone for the first time (35-47), writers asleep that have already
  // been woken once and found readers inside again (48-60), whether one
  // writer announcement was made on behalf of such a writer and is not yet
  // taken up by it (61), whether one of the first kind is being woken (62),
  // and whether readers sleep until the writers are gone (63). Sleeping
  // writers are threads, so their thirteen bits bound nothing that a process
  // can reach.
  static constexpr int kWriterShift = 17;
  static constexpr int kSleepingWriterShift = 35;
  static constexpr int kWaitingWriterShift = 48;
  static constexpr std::uint64_t kOneReader = 1;
  static constexpr std::uint64_t kOneWriter = std::uint64_t{1} << kWriterShift;
  static constexpr std::uint64_t kOneSleepingWriter = std::uint64_t{1} << kSleepingWriterShift;
  static constexpr std::uint64_t kOneWaitingWriter = std::uint64_t{1} << kWaitingWriterShift;
  static constexpr std::uint64_t kHandedOver = std::uint64_t{1} << 61;
  static constexpr std::uint64_t kWriterBeingWoken = std::uint64_t{1} << 62;
  static constexpr std::uint64_t kReadersAsleep = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kReaderMask = (std::uint64_t{1} << kWriterShift) - 1;
  static constexpr std::uint64_t kWriterMask =
      (std::uint64_t{1} << (kSleepingWriterShift - kWriterShift)) - 1;
  static constexpr std::uint64_t kSleepingWriterMask =
      (std::uint64_t{1} << (kWaitingWriterShift - kSleepingWriterShift)) - 1;
  static constexpr std::uint64_t kWaitingWriterMask = (std::uint64_t{1} << (61 - kWaitingWriterShift)) - 1;

  static std::uint64_t ReadersIn(std::uint64_t word) { return word & kReaderMask; }
  // Announced writers, the one handed over included.
  static std::uint64_t WritersIn(std::uint64_t word) { return (word >> kWriterShift) & kWriterMask; }
  static std::uint64_t SleepingWritersIn(std::uint64_t word) {
    return (word >> kSleepingWriterShift) & kSleepingWriterMask;
  }
  static std::uint64_t WaitingWritersIn(std::uint64_t word) {
    return (word >> kWaitingWriterShift) & kWaitingWriterMask;
  }

  void WithdrawReader();
  void WithdrawWriter();
  void WaitForWritersToGo();
  // A writer's first wait: asleep until woken, then it tries again like a
  // newcomer. Answers whether it slept.
  bool SleepUntilReadersGo();
  // Later waits: answers true when an announcement was handed over to this
  // writer (it then holds one), false when it saw the readers gone and
  // should announce itself again.
  bool WaitForHandOver();
  // After a step of this thread left the counters at `word`: when the
  // readers are gone, wakes the writers due. Answers whether it handed the
  // lock over to a waiting writer.
  bool LetWritersIn(std::uint64_t word);
  void WakeReaders();
  void QueueOnMutex();

  std::atomic<std::uint64_t> counters_{0};
  // Changed before each wake-up of one kind of sleeper; they sleep on the
  // value they read before they last looked at the counters.
  std::atomic<std::uint32_t> readerWakeups_{0};
  std::atomic<std::uint32_t> writerWakeups_{0};
  std::atomic<std::uint32_t> handOverWakeups_{0};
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
