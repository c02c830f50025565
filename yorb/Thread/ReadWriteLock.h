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
// sleeps; a writer waiting for the readers sleeps at once (watching for the
// moment the readers run dry would keep one more core on the shared cache
// line the readers pass around). Whoever makes its own side's counter fall to
// zero wakes the other side's sleepers, and only when the word says that some
// sleep. A writer that sleeps because readers are
// present is counted as such; the reader whose leaving empties the lock turns
// every sleeping writer's count into a writer announcement made at that very
// moment (the moment a looking writer would have got in), so that a woken
// writer does not find the lock taken again by the next readers. Readers that
// arrive while readers are inside still get in: a sleeping writer keeps no one
// out.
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

 private:
  // The word: readers inside, entries included (bits 0-17), writer
  // announcements, entries included (18-35), writers asleep until the readers
  // are gone (36-48), announcements handed to sleeping writers and not yet
  // taken up by them (49-61; they count as writers), and whether readers sleep
  // until the writers are gone (63). Sleeping writers are threads, so their
  // thirteen bits bound nothing that a process can reach.
  static constexpr int kWriterShift = 18;
  static constexpr int kSleepingWriterShift = 36;
  static constexpr int kHandedShift = 49;
  static constexpr std::uint64_t kOneReader = 1;
  static constexpr std::uint64_t kOneWriter = std::uint64_t{1} << kWriterShift;
  static constexpr std::uint64_t kOneSleepingWriter = std::uint64_t{1} << kSleepingWriterShift;
  static constexpr std::uint64_t kOneHanded = std::uint64_t{1} << kHandedShift;
  static constexpr std::uint64_t kReadersAsleep = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kReaderMask = (std::uint64_t{1} << kWriterShift) - 1;
  static constexpr std::uint64_t kWriterMask =
      (std::uint64_t{1} << (kSleepingWriterShift - kWriterShift)) - 1;
  static constexpr std::uint64_t kSleepingWriterMask =
      (std::uint64_t{1} << (kHandedShift - kSleepingWriterShift)) - 1;
  static constexpr std::uint64_t kHandedMask = (std::uint64_t{1} << (62 - kHandedShift)) - 1;

  static std::uint64_t ReadersIn(std::uint64_t word) { return word & kReaderMask; }
  static std::uint64_t SleepingWritersIn(std::uint64_t word) {
    return (word >> kSleepingWriterShift) & kSleepingWriterMask;
  }
  static std::uint64_t HandedIn(std::uint64_t word) { return (word >> kHandedShift) & kHandedMask; }
  // Announced writers and announcements handed to sleeping ones.
  static std::uint64_t WritersIn(std::uint64_t word) {
    return ((word >> kWriterShift) & kWriterMask) + HandedIn(word);
  }

  void WithdrawReader();
  void WithdrawWriter();
  void WaitForWritersToGo();
  // Answers true when the writer was handed an announcement while it slept
  // (it then holds one), false when it saw the readers gone and should
  // announce itself again.
  bool WaitForReadersToGo();
  void HandOverToSleepingWriters();
  void WakeReaders();
  void QueueOnMutex();

  std::atomic<std::uint64_t> counters_{0};
  // Changed before each wake-up of the sleepers of one side; they sleep on
  // the value they read before they last looked at the counters.
  std::atomic<std::uint32_t> readerWakeups_{0};
  std::atomic<std::uint32_t> writerWakeups_{0};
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
