#include "yorb/Thread/ReadWriteLock.h"

#include <climits>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Yorb::Thread {

namespace {

// Reads of the counters, one pause apart, before a reader waiting for the
// writers goes to sleep: a few microseconds, longer than the usual write
// section, so that a reader that is going to get in soon gets in without the
// system calls of a sleep and a wake-up.
constexpr int kSpinReads = 128;

// Tries of the writers' mutex, with pauses doubling up to a bound between
// them, before a writer blocks on it.
constexpr int kMutexAttempts = 16;
constexpr int kMaximumMutexPauses = 32;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
  asm volatile("yield");
#endif
}

// Sleeps while `word` still holds `seen` (returns at once when it does not);
// may return early.
void SleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
#if defined(__linux__)
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
#else
  word.wait(seen);
#endif
}

// Changes `word` and wakes everyone sleeping on it.
void WakeAll(std::atomic<std::uint32_t>& word) {
  word.fetch_add(1);
#if defined(__linux__)
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr,
          0);
#else
  word.notify_all();
#endif
}

// Changes `word` and wakes one thread sleeping on it.
void WakeOne(std::atomic<std::uint32_t>& word) {
  word.fetch_add(1);
#if defined(__linux__)
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#else
  word.notify_one();
#endif
}

}  // namespace

ReadWriteLock::ReadWriteLock() = default;

ReadWriteLock::~ReadWriteLock() = default;

void ReadWriteLock::WakeReaders() {
  // Cleared before the wake-up: a reader that sets it again afterwards has
  // read the wake-up word after the change below and so sleeps on the new
  // value, to be woken by the next writer to leave.
  counters_.fetch_and(~kReadersAsleep);
  WakeAll(readerWakeups_);
}

bool ReadWriteLock::LetWritersIn(std::uint64_t word) {
  for (;;) {
    if (ReadersIn(word) != 0) return false;
    // A writer that waits a second time gets the announcement it would
    // have made at this moment; the next one only when the lock falls free
    // again, so that each of them is woken alone.
    const bool handOver = WritersIn(word) == 0 && WaitingWritersIn(word) != 0;
    // One first-time sleeper at a time is woken to look again; until it has
    // looked, readers that empty the lock again make no system call.
    const bool wake = SleepingWritersIn(word) != 0 && (word & kWriterBeingWoken) == 0;
    if (!handOver && !wake) return false;
    std::uint64_t next = word;
    // The writer handed the announcement stays counted as waiting until it
    // takes the announcement up.
    if (handOver) next = next + kOneWriter + kHandedOver;
    if (wake) next |= kWriterBeingWoken;
    if (counters_.compare_exchange_weak(word, next)) {
      if (handOver) WakeOne(handOverWakeups_);
      if (wake) WakeOne(writerWakeups_);
      return handOver;
    }
  }
}

void ReadWriteLock::WithdrawReader() {
  const std::uint64_t before = counters_.fetch_sub(kOneReader);
  if (ReadersIn(before) != 1) return;
  const bool sleepers = SleepingWritersIn(before) != 0 && (before & kWriterBeingWoken) == 0;
  const bool waiters = WaitingWritersIn(before) != 0 && WritersIn(before) == 0;
  if (sleepers || waiters) LetWritersIn(before - kOneReader);
}

void ReadWriteLock::WithdrawWriter() {
  const std::uint64_t after = counters_.fetch_sub(kOneWriter) - kOneWriter;
  if (WritersIn(after) != 0) return;
  // A writer handed the lock now keeps the readers out: they sleep on until
  // it leaves.
  if (ReadersIn(after) == 0 && WaitingWritersIn(after) != 0 && LetWritersIn(after)) return;
  if ((after & kReadersAsleep) != 0) WakeReaders();
}

void ReadWriteLock::WaitForWritersToGo() {
  // A plain read leaves the shared cache line alone while the other side works.
  for (int read = 0; read < kSpinReads; ++read) {
    if (WritersIn(counters_.load(std::memory_order_relaxed)) == 0) return;
    Pause();
  }
  for (;;) {
    // The wake-up word is read before the counters: a wake-up after this
    // read makes the sleep below return at once.
    const std::uint32_t seen = readerWakeups_.load();
    std::uint64_t word = counters_.load();
    if (WritersIn(word) == 0) return;
    if ((word & kReadersAsleep) == 0 && !counters_.compare_exchange_strong(word, word | kReadersAsleep))
      continue;
    SleepWhile(readerWakeups_, seen);
  }
}

bool ReadWriteLock::SleepUntilReadersGo() {
  // No spinning here: while readers keep coming the reader count seldom
  // touches zero, and a writer watching for that moment only adds one more
  // core to those passing the shared cache line around, slowing every reader
  // it waits for. Counted as asleep only while readers are inside, so that
  // a reader is still to leave and wake it.
  const std::uint32_t seen = writerWakeups_.load();
  std::uint64_t word = counters_.load();
  for (;;) {
    if (ReadersIn(word) == 0) return false;
    if (counters_.compare_exchange_weak(word, word + kOneSleepingWriter)) break;
  }
  SleepWhile(writerWakeups_, seen);
  // Whether woken or not, this writer no longer counts as asleep, and one is
  // no longer being woken: the one woken may be another that returned at
  // once, so whoever returns wakes the next sleeper when the readers are
  // already gone and nobody is left to leave and do it.
  word = counters_.load();
  for (;;) {
    const std::uint64_t next = (word - kOneSleepingWriter) & ~kWriterBeingWoken;
    if (counters_.compare_exchange_weak(word, next)) {
      LetWritersIn(next);
      return true;
    }
  }
}

bool ReadWriteLock::WaitForHandOver() {
  std::uint32_t seen = handOverWakeups_.load();
  std::uint64_t word = counters_.load();
  for (;;) {
    if (ReadersIn(word) == 0) return false;
    if (counters_.compare_exchange_weak(word, word + kOneWaitingWriter)) break;
  }
  for (;;) {
    SleepWhile(handOverWakeups_, seen);
    seen = handOverWakeups_.load();
    word = counters_.load();
    for (;;) {
      // The handed announcement is not tied to a writer: whichever waiting
      // writer looks first takes it up. With none handed, the readers gone
      // count as an announcement that got in.
      std::uint64_t taken;
      if ((word & kHandedOver) != 0) {
        taken = word - kOneWaitingWriter - kHandedOver;
      } else if (ReadersIn(word) == 0) {
        taken = word - kOneWaitingWriter + kOneWriter;
      } else {
        break;  // still counted as waiting: sleep again
      }
      if (counters_.compare_exchange_weak(word, taken)) return true;
    }
  }
}

void ReadWriteLock::LockRead() {
  for (;;) {
    // Announcing while a writer is present would only make the writer's
    // next look fail; wait first, then announce and look.
    if (WritersIn(counters_.load(std::memory_order_relaxed)) != 0) WaitForWritersToGo();
    if (WritersIn(counters_.fetch_add(kOneReader)) == 0) return;
    WithdrawReader();
  }
}

bool ReadWriteLock::TryLockRead() {
  if (WritersIn(counters_.load(std::memory_order_relaxed)) != 0) return false;
  if (WritersIn(counters_.fetch_add(kOneReader)) == 0) return true;
  WithdrawReader();
  return false;
}

void ReadWriteLock::UnlockRead() {
  WithdrawReader();
}

void ReadWriteLock::LockWrite() {
  // A writer announces itself even while it sees readers: the moment of its
  // announcement turns arriving readers away, which lets a steady stream of
  // readers run dry, and only an announcement made in that moment gets in.
  bool slept = false;
  for (;;) {
    if (ReadersIn(counters_.fetch_add(kOneWriter)) == 0) break;
    WithdrawWriter();
    if (!slept) {
      slept = SleepUntilReadersGo();
    } else if (WaitForHandOver()) {
      break;
    }
  }
  // Writers that got past the readers queue here; the raised writer count
  // keeps new readers out while they wait.
  QueueOnMutex();
}

void ReadWriteLock::QueueOnMutex() {
  // Write sections are short: a writer behind another one usually gets the
  // mutex by trying again a little later, without the sleep and wake-up of a
  // blocking lock, which would keep the readers out all that time.
  int pauses = 1;
  for (int attempt = 0; attempt < kMutexAttempts; ++attempt) {
    if (mutex_.TryLock()) return;
    for (int i = 0; i < pauses; ++i) Pause();
    if (pauses < kMaximumMutexPauses) pauses *= 2;
  }
  mutex_.Lock();
}

bool ReadWriteLock::TryLockWrite() {
  if (ReadersIn(counters_.load(std::memory_order_relaxed)) != 0) return false;
  if (ReadersIn(counters_.fetch_add(kOneWriter)) == 0) {
    QueueOnMutex();
    return true;
  }
  WithdrawWriter();
  return false;
}

void ReadWriteLock::UnlockWrite() {
  mutex_.Unlock();
  WithdrawWriter();
}

bool ReadWriteLock::IsLocked() const {
  const std::uint64_t word = counters_.load();
  return ReadersIn(word) != 0 || WritersIn(word) != 0;
}

}  // namespace Yorb::Thread
