// The lock a transfer's notifications are delivered under: taken again by
// its holder from inside a callback, excluding every other thread, and a
// thread that waits for it sleeps until it is let go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WinHttp/WinHttpCallbackLock.h"

namespace Yorb::Http::callback_lock_test {

using Platform::WinHttpDetail::CallbackLock;

// Four threads, each taking the lock twice over (as a callback calling back
// in does) around a plain counter: no increment is lost.
TEST(CallbackLockTest, HolderTakesItAgainAndOthersAreExcluded) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  CallbackLock lock;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        const std::lock_guard<CallbackLock> outer(lock);
        const std::lock_guard<CallbackLock> inner(lock);
        ++counter;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, kThreads * kRounds);
}

// A thread that finds the lock held waits until the holder has let go of
// every level it took, then gets it.
TEST(CallbackLockTest, WaiterGetsItOnceEveryLevelIsLetGo) {
  CallbackLock lock;
  std::atomic<bool> got{false};
  lock.lock();
  lock.lock();
  std::thread waiter([&] {
    const std::lock_guard<CallbackLock> guard(lock);
    got.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got.load());
  lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got.load());
  lock.unlock();
  waiter.join();
  EXPECT_TRUE(got.load());
  // Free again for this thread.
  const std::lock_guard<CallbackLock> again(lock);
}

}  // namespace Yorb::Http::callback_lock_test
