#include <gtest/gtest.h>

#include <atomic>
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
