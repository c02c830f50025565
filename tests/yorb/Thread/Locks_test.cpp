#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "yorb/Thread/AtomicInt32.h"
#include "yorb/Thread/Mutex.h"
#include "yorb/Thread/ReadWriteLock.h"

namespace Yorb::Thread {
namespace {

bool TryLockFromAnotherThread(Mutex& mutex) {
  return std::async(std::launch::async,
                    [&] {
                      bool got = mutex.TryLock();
                      if (got) mutex.Unlock();
                      return got;
                    })
      .get();
}

TEST(Mutex, RecursiveLockNeedsAsManyUnlocks) {
  Mutex mutex(5);
  EXPECT_EQ(mutex.GetSpinCount(), 5);
  mutex.Lock();
  mutex.Lock();
  mutex.Unlock();
  EXPECT_FALSE(TryLockFromAnotherThread(mutex));
  mutex.Unlock();
  EXPECT_TRUE(TryLockFromAnotherThread(mutex));
}

TEST(Mutex, GuardUnlocksOnEveryExit) {
  Mutex mutex;
  try {
    MutexLock lock(mutex);
    EXPECT_FALSE(TryLockFromAnotherThread(mutex));
    throw 1;
  } catch (int) {
  }
  EXPECT_TRUE(TryLockFromAnotherThread(mutex));
}

TEST(ReadWriteLock, ReadersShareAndKeepWritersOut) {
  ReadWriteLock lock;
  EXPECT_FALSE(lock.IsLocked());
  lock.LockRead();
  EXPECT_TRUE(lock.IsLocked());
  EXPECT_TRUE(lock.TryLockRead());  // a second reader
  EXPECT_EQ(lock.GetReaderCount(), 2);
  EXPECT_FALSE(lock.TryLockWrite());
  EXPECT_EQ(lock.GetWriterCount(), 0);
  lock.UnlockRead();
  lock.UnlockRead();
  EXPECT_FALSE(lock.IsLocked());
}

TEST(ReadWriteLock, WriterKeepsReadersOut) {
  ReadWriteLock lock;
  lock.LockWrite();
  EXPECT_TRUE(lock.IsLocked());
  EXPECT_FALSE(lock.TryLockRead());
  EXPECT_EQ(lock.GetReaderCount(), 0);
  lock.UnlockWrite();
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_TRUE(lock.TryLockRead());
  lock.UnlockRead();
}

TEST(ReadWriteLock, SecondWriterWaitsForTheFirst) {
  ReadWriteLock lock;
  lock.LockWrite();
  std::atomic<bool> entered{false};
  std::thread second([&] {
    lock.LockWrite();
    entered = true;
    lock.UnlockWrite();
  });
  // The second writer announces itself and queues on the mutex.
  while (lock.GetWriterCount() < 2) std::this_thread::yield();
  EXPECT_FALSE(entered);
  lock.UnlockWrite();
  second.join();
  EXPECT_TRUE(entered);
  EXPECT_FALSE(lock.IsLocked());
}

// Writers keep two plain counters equal; readers must never see them differ
// and never share the lock with a writer. Run under the thread sanitizer this
// also proves that the lock orders the plain accesses.
TEST(ReadWriteLock, StressKeepsReadersAndWritersApart) {
  ReadWriteLock lock;
  long first = 0, second = 0;
  std::atomic<int> writersInside{0}, readersInside{0};
  std::atomic<int> violations{0};
  constexpr int kWriters = 3, kReaders = 5, kRounds = 2000;

  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        WriteLock guard(lock);
        if (writersInside.fetch_add(1) != 0 || readersInside.load() != 0) ++violations;
        ++first;
        ++second;
        writersInside.fetch_sub(1);
      }
    });
  }
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        if (i % 2 == 0) {
          ReadLock guard(lock);
          readersInside.fetch_add(1);
          if (writersInside.load() != 0 || first != second) ++violations;
          readersInside.fetch_sub(1);
        } else if (lock.TryLockRead()) {
          if (first != second) ++violations;
          lock.UnlockRead();
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(violations, 0);
  EXPECT_EQ(first, kWriters * kRounds);
  EXPECT_EQ(second, first);
  EXPECT_FALSE(lock.IsLocked());
}

// One thread's calls and what the counters read after each, as the lock's
// rules give them: readers share, a writer excludes readers, a failed try
// leaves no announcement behind, the write side re-enters through its
// recursive mutex.
enum class Call { kLockRead, kTryLockRead, kUnlockRead, kLockWrite, kTryLockWrite, kUnlockWrite };

struct Step {
  Call call;
  bool succeeds;  // for the try forms
  std::int32_t readers;
  std::int32_t writers;
  bool locked;
};

struct RuleCase {
  const char* name;
  std::vector<Step> steps;
};

TEST(ReadWriteLock, RuleTable) {
  const RuleCase cases[] = {
      {"one reader in and out",
       {{Call::kLockRead, true, 1, 0, true}, {Call::kUnlockRead, true, 0, 0, false}}},
      {"readers share; a writer cannot try its way in",
       {{Call::kLockRead, true, 1, 0, true},
        {Call::kTryLockRead, true, 2, 0, true},
        {Call::kTryLockWrite, false, 2, 0, true},
        {Call::kUnlockRead, true, 1, 0, true},
        {Call::kTryLockWrite, false, 1, 0, true},
        {Call::kUnlockRead, true, 0, 0, false},
        {Call::kTryLockWrite, true, 0, 1, true},
        {Call::kUnlockWrite, true, 0, 0, false}}},
      {"a writer keeps readers out until it leaves",
       {{Call::kLockWrite, true, 0, 1, true},
        {Call::kTryLockRead, false, 0, 1, true},
        {Call::kUnlockWrite, true, 0, 0, false},
        {Call::kTryLockRead, true, 1, 0, true},
        {Call::kUnlockRead, true, 0, 0, false}}},
      {"the writer re-enters the write side",
       {{Call::kLockWrite, true, 0, 1, true},
        {Call::kTryLockWrite, true, 0, 2, true},
        {Call::kLockWrite, true, 0, 3, true},
        {Call::kUnlockWrite, true, 0, 2, true},
        {Call::kUnlockWrite, true, 0, 1, true},
        {Call::kTryLockRead, false, 0, 1, true},
        {Call::kUnlockWrite, true, 0, 0, false}}},
      {"a reader re-enters the read side",
       {{Call::kLockRead, true, 1, 0, true},
        {Call::kLockRead, true, 2, 0, true},
        {Call::kLockRead, true, 3, 0, true},
        {Call::kUnlockRead, true, 2, 0, true},
        {Call::kUnlockRead, true, 1, 0, true},
        {Call::kUnlockRead, true, 0, 0, false}}},
  };
  for (const RuleCase& c : cases) {
    ReadWriteLock lock;
    int index = 0;
    for (const Step& step : c.steps) {
      bool result = true;
      switch (step.call) {
        case Call::kLockRead:
          lock.LockRead();
          break;
        case Call::kTryLockRead:
          result = lock.TryLockRead();
          break;
        case Call::kUnlockRead:
          lock.UnlockRead();
          break;
        case Call::kLockWrite:
          lock.LockWrite();
          break;
        case Call::kTryLockWrite:
          result = lock.TryLockWrite();
          break;
        case Call::kUnlockWrite:
          lock.UnlockWrite();
          break;
      }
      EXPECT_EQ(result, step.succeeds) << c.name << ", step " << index;
      EXPECT_EQ(lock.GetReaderCount(), step.readers) << c.name << ", step " << index;
      EXPECT_EQ(lock.GetWriterCount(), step.writers) << c.name << ", step " << index;
      EXPECT_EQ(lock.IsLocked(), step.locked) << c.name << ", step " << index;
      ++index;
    }
  }
}

// Neither side has priority: a writer that waits for the readers does not keep
// a reader out, so a reader that locks again does not wait for itself.
TEST(ReadWriteLock, WaitingWriterDoesNotBlockAReaderThatLocksAgain) {
  ReadWriteLock lock;
  lock.LockRead();
  std::atomic<bool> written{false};
  std::thread writer([&] {
    lock.LockWrite();
    written = true;
    lock.UnlockWrite();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the writer is waiting by now
  lock.LockRead();
  EXPECT_FALSE(written);
  lock.UnlockRead();
  EXPECT_FALSE(written);
  lock.UnlockRead();
  writer.join();
  EXPECT_TRUE(written);
  EXPECT_FALSE(lock.IsLocked());
}

TEST(ReadWriteLock, TryLockWriteQueuesBehindAnotherWriter) {
  ReadWriteLock lock;
  lock.LockWrite();
  std::atomic<bool> returned{false};
  bool result = false;
  std::thread second([&] {
    result = lock.TryLockWrite();
    returned = true;
    if (result) lock.UnlockWrite();
  });
  while (lock.GetWriterCount() < 2) std::this_thread::yield();
  EXPECT_FALSE(returned);
  lock.UnlockWrite();
  second.join();
  EXPECT_TRUE(result);
  EXPECT_FALSE(lock.IsLocked());
}

// Waiters that have long given up spinning sleep; the last one of the other
// side to leave must wake them all.
TEST(ReadWriteLock, SleepingWaitersOfEitherSideAreWoken) {
  ReadWriteLock lock;
  constexpr int kReaders = 6;
  std::atomic<int> readsDone{0};
  lock.LockWrite();
  std::vector<std::thread> readers;
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&] {
      ReadLock guard(lock);
      readsDone.fetch_add(1);
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(readsDone.load(), 0);
  lock.UnlockWrite();
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(readsDone.load(), kReaders);

  lock.LockRead();
  std::atomic<bool> written{false};
  std::thread writer([&] {
    WriteLock guard(lock);
    written = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(written);
  lock.UnlockRead();
  writer.join();
  EXPECT_TRUE(written);
  EXPECT_FALSE(lock.IsLocked());
}

// Enters a read-write lock from test threads and records whether anyone met
// a writer inside (the lock's basic promise) and how many got through.
// `readersInside` starts at the readers the test thread itself holds.
struct LockEntries {
  explicit LockEntries(ReadWriteLock& entered, int readersHeld = 0)
      : lock(entered), readersInside(readersHeld) {}
  void Write() {
    WriteLock guard(lock);
    if (writersInside.fetch_add(1) != 0 || readersInside.load() != 0) ++violations;
    ++value;
    writersInside.fetch_sub(1);
    writesDone.fetch_add(1);
  }
  void Read() {
    ReadLock guard(lock);
    readersInside.fetch_add(1);
    if (writersInside.load() != 0) ++violations;
    readsDone.fetch_add(1);
    readersInside.fetch_sub(1);
  }
  ReadWriteLock& lock;
  long value = 0;  // written only inside the write lock
  std::atomic<int> readersInside;
  std::atomic<int> writersInside{0}, writesDone{0}, readsDone{0}, violations{0};
};

// Several writers asleep behind a reader keep no one out: another reader
// still gets in. When the last reader leaves, every sleeping writer is let in
// although no reader is left to wake the others (each woken writer wakes the
// next), and readers that came meanwhile wait for the writers inside and are
// woken when the last of them leaves.
TEST(ReadWriteLock, SleepingWritersAreLetInWhenTheLastReaderLeaves) {
  ReadWriteLock lock;
  constexpr int kWriters = 6, kLateReaders = 3;
  LockEntries entries(lock, 1);
  lock.LockRead();
  std::vector<std::thread> threads;
  for (int i = 0; i < kWriters; ++i) threads.emplace_back([&] { entries.Write(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writers sleep by now
  EXPECT_EQ(entries.writesDone.load(), 0);
  EXPECT_EQ(lock.GetWriterCount(), 0);
  std::thread other([&] {
    EXPECT_TRUE(lock.TryLockRead());
    lock.UnlockRead();
  });
  other.join();
  entries.readersInside.fetch_sub(1);
  lock.UnlockRead();
  for (int i = 0; i < kLateReaders; ++i) threads.emplace_back([&] { entries.Read(); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(entries.violations.load(), 0);
  EXPECT_EQ(entries.writesDone.load(), kWriters);
  EXPECT_EQ(entries.readsDone.load(), kLateReaders);
  EXPECT_EQ(entries.value, kWriters);
  EXPECT_EQ(lock.GetReaderCount(), 0);
  EXPECT_EQ(lock.GetWriterCount(), 0);
  EXPECT_FALSE(lock.IsLocked());
}

// Every thread reads and, one time in sixteen, writes, sometimes through the
// try forms and sometimes re-entering the write side. Writers move a value
// between two plain counters whose sum never changes and count their writes.
TEST(ReadWriteLock, MixedStressKeepsEveryInvariant) {
  ReadWriteLock lock;
  long left = 1000, right = 0, writes = 0;
  std::atomic<int> readersInside{0}, writersInside{0}, violations{0};
  std::atomic<long> expectedWrites{0};
  constexpr int kThreads = 8, kRounds = 4000;
  auto write = [&] {
    if (writersInside.fetch_add(1) != 0 || readersInside.load() != 0) ++violations;
    --left;
    ++right;
    ++writes;
    if (left + right != 1000) ++violations;
    writersInside.fetch_sub(1);
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 1; i <= kRounds; ++i) {
        if ((i + t) % 16 == 0) {
          if (i % 3 == 0) {
            if (!lock.TryLockWrite()) continue;
          } else {
            lock.LockWrite();
          }
          write();
          if (i % 5 == 0) {
            WriteLock again(lock);
            write();
            expectedWrites.fetch_add(1);
          }
          lock.UnlockWrite();
          expectedWrites.fetch_add(1);
        } else if (i % 7 == 0) {
          if (!lock.TryLockRead()) continue;
          readersInside.fetch_add(1);
          if (writersInside.load() != 0 || left + right != 1000) ++violations;
          readersInside.fetch_sub(1);
          lock.UnlockRead();
        } else {
          ReadLock guard(lock);
          readersInside.fetch_add(1);
          if (writersInside.load() != 0 || left + right != 1000) ++violations;
          readersInside.fetch_sub(1);
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(violations.load(), 0);
  EXPECT_EQ(writes, expectedWrites.load());
  EXPECT_EQ(right, writes);
  EXPECT_EQ(lock.GetReaderCount(), 0);
  EXPECT_EQ(lock.GetWriterCount(), 0);
  EXPECT_FALSE(lock.IsLocked());
}

// Puts writers that sleep behind the calling thread's read lock into the
// wait for a hand-over: each time the reader leaves, one sleeping writer is
// woken, and the reader is back in before it looks (it takes a wake-up, the
// reader a few instructions), so it finds the reader again. Answers whether
// the reader holds the lock again (false: a woken writer got in first).
// Yields before a test stops waiting for a wake-up that the lock may leave
// to a later leaving reader.
constexpr int kPatience = 200000;

bool DriveWritersToHandOverWait(ReadWriteLock& lock, int writers, const std::atomic<int>& done) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    if (lock.GetHandOverWaiterCount() + done.load() >= writers) return true;
    if (lock.GetSleepingWriterCount() == 0) {
      std::this_thread::yield();
      continue;
    }
    const int waiting = lock.GetHandOverWaiterCount(), written = done.load();
    lock.UnlockRead();
    if (!lock.TryLockRead()) return false;
    // Let the woken writer look (it then waits for a hand-over) before the
    // next round; it may also have got in and out before this thread came
    // back. When this thread came back before its leaving woke anyone, the
    // wake-up is left to its next leaving: give up waiting after a while.
    for (int i = 0; i < kPatience && lock.GetHandOverWaiterCount() == waiting && done.load() == written; ++i)
      std::this_thread::yield();
  }
  return true;
}

// A writer woken once that finds readers again is not left to race the next
// readers: it keeps no one out while readers are inside, and the reader that
// empties the lock hands it an announcement at once, which turns readers away
// and lets another writer's TryLockWrite in only behind it once it is inside.
TEST(ReadWriteLock, WriterWokenTwiceIsHandedTheLock) {
  for (int round = 0; round < 100; ++round) {
    ReadWriteLock lock;
    std::atomic<bool> inside{false}, release{false};
    lock.LockRead();
    std::thread writer([&] {
      lock.LockWrite();
      inside = true;
      while (!release) std::this_thread::yield();
      inside = false;
      lock.UnlockWrite();
    });
    while (lock.GetSleepingWriterCount() == 0) std::this_thread::yield();
    // Another reader comes back the moment this one leaves, long before the
    // writer this leaving wakes can look.
    std::atomic<int> helper{0};  // 1: inside, 2: the writer got in first
    std::atomic<bool> leave{false};
    std::thread reader([&] {
      for (;;) {
        if (lock.GetReaderCount() != 0) continue;
        if (lock.TryLockRead()) break;
        helper = 2;
        return;
      }
      helper = 1;
      while (!leave) std::this_thread::yield();
      lock.UnlockRead();
    });
    lock.UnlockRead();
    while (helper == 0) std::this_thread::yield();
    if (helper == 2) {
      release = true;
      reader.join();
      writer.join();
      continue;
    }
    // The other reader may have come back before this thread's leaving woke
    // the writer: the wake-up is then left to the other reader's leaving.
    for (int i = 0; i < kPatience && lock.GetHandOverWaiterCount() == 0; ++i) std::this_thread::yield();
    if (lock.GetHandOverWaiterCount() == 0) {
      release = true;
      leave = true;
      reader.join();
      writer.join();
      continue;
    }
    EXPECT_EQ(lock.GetWriterCount(), 0);
    EXPECT_EQ(lock.GetSleepingWriterCount(), 0);
    EXPECT_FALSE(inside);
    // A waiting writer keeps no one out.
    EXPECT_TRUE(lock.TryLockRead());
    lock.UnlockRead();
    leave = true;
    reader.join();
    // Handed over in the reader's leaving, whether or not the writer runs yet.
    EXPECT_EQ(lock.GetWriterCount(), 1);
    EXPECT_EQ(lock.GetReaderCount(), 0);
    EXPECT_FALSE(lock.TryLockRead());
    // Once the handed writer is inside, another writer's TryLockWrite finds
    // no readers and queues behind it.
    while (!inside) std::this_thread::yield();
    EXPECT_EQ(lock.GetHandOverWaiterCount(), 0);
    std::atomic<bool> secondIn{false};
    std::thread second([&] {
      ASSERT_TRUE(lock.TryLockWrite());
      secondIn = true;
      EXPECT_FALSE(inside);
      lock.UnlockWrite();
    });
    while (lock.GetWriterCount() < 2) std::this_thread::yield();
    EXPECT_FALSE(secondIn);
    release = true;
    writer.join();
    second.join();
    EXPECT_TRUE(secondIn);
    EXPECT_FALSE(lock.IsLocked());
    return;
  }
  GTEST_SKIP() << "the woken writer got in before the other reader every time";
}

// Writers asleep behind a reader that keeps leaving and coming back are
// woken one per leaving, those that find it back wait for a hand-over, and
// the reader's leaving hands the lock to one of them; when the reader stops
// coming back, every writer still gets in (no wake-up is lost, although no
// reader is left to hand over), and readers that arrive meanwhile get in
// after them, never beside them.
TEST(ReadWriteLock, WritersBehindAReturningReaderAllGetIn) {
  constexpr int kWriters = 4, kLateReaders = 3;
  for (int round = 0; round < 10; ++round) {
    ReadWriteLock lock;
    // Only the late readers are counted inside: this thread leaves and comes
    // back while driving the writers.
    LockEntries entries(lock);
    lock.LockRead();
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) threads.emplace_back([&] { entries.Write(); });
    while (lock.GetSleepingWriterCount() + entries.writesDone.load() < kWriters) std::this_thread::yield();
    const bool holding = DriveWritersToHandOverWait(lock, kWriters, entries.writesDone);
    if (holding) lock.UnlockRead();
    for (int i = 0; i < kLateReaders; ++i) threads.emplace_back([&] { entries.Read(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(entries.violations.load(), 0);
    EXPECT_EQ(entries.value, kWriters);
    EXPECT_EQ(entries.readsDone.load(), kLateReaders);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(lock.GetHandOverWaiterCount(), 0);
    EXPECT_EQ(lock.GetSleepingWriterCount(), 0);
  }
}

TEST(AtomicInt32, FollowsTheInterlockedResults) {
  AtomicInt32 value(7);
  EXPECT_EQ(value.Load(), 7);
  EXPECT_EQ(value.Increment(), 8);
  EXPECT_EQ(value.Decrement(), 7);
  EXPECT_EQ(value.Add(5), 12);
  EXPECT_EQ(value.Exchange(3), 12);
  EXPECT_EQ(value.CompareExchange(9, 4), 3);  // not 4: unchanged
  EXPECT_EQ(value.Load(), 3);
  EXPECT_EQ(value.CompareExchange(9, 3), 3);
  EXPECT_EQ(value.Load(), 9);
}

}  // namespace
}  // namespace Yorb::Thread
