#include "yorb/Thread/ConditionVariable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Yorb::Thread::ConditionVariable;
using Yorb::Thread::Mutex;
using Yorb::Thread::MutexLock;

// Spins (yielding) until the variable has the number of waiters.
void AwaitWaiters(const ConditionVariable& condition, std::int32_t count) {
  while (condition.GetWaiterCount() != count) std::this_thread::yield();
}

TEST(ConditionVariable, ABroadcastReleasesEveryCurrentWaiterWithTheLockRetaken) {
  Mutex lock;
  ConditionVariable condition;
  int stage = 0;
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      MutexLock held(lock);
      while (stage == 0) condition.Wait(lock);
      // The lock is held again here: the stage is read under it.
      EXPECT_EQ(stage, 1);
      ++woken;
    });
  }
  AwaitWaiters(condition, 3);
  {
    MutexLock held(lock);
    stage = 1;
    condition.Broadcast();
  }
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 3);
  EXPECT_EQ(condition.GetWaiterCount(), 0);
}

TEST(ConditionVariable, ABroadcastWithoutWaitersIsNotKeptForLaterOnes) {
  Mutex lock;
  ConditionVariable condition;
  condition.Broadcast();  // nobody waits: nothing is remembered
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    MutexLock held(lock);
    condition.Wait(lock);
    done = true;
  });
  AwaitWaiters(condition, 1);
  EXPECT_FALSE(done.load());
  condition.Broadcast();
  waiter.join();
  EXPECT_TRUE(done.load());
}

}  // namespace
