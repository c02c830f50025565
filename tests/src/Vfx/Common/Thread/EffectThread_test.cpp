#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Kernel/Debug.h"
#include "src/Vfx/Common/Thread/BaseThread.h"
#include "src/Vfx/Common/Thread/EffectMutex.h"
#include "src/Vfx/Common/Thread/EffectThreadManagerBase.h"
#include "src/Vfx/Common/Thread/UnlockCondition.h"

namespace {

namespace VT = YORB::Ulka::Engine::Vfx::Common::Thread;

// Polls until the condition holds (the tests wait for other threads to reach
// a state, never for a time to pass).
template <class Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 20000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return condition();
}

class CountingThread : public VT::BaseThread {
 public:
  explicit CountingThread(const char* name, std::atomic<int>* runs, std::atomic<bool>* release = nullptr)
      : BaseThread(name, 0, 0, 0), runs_(runs), release_(release) {}
  ~CountingThread() override { Join(); }
  std::int32_t Run() override {
    if (release_ != nullptr)
      while (!release_->load()) std::this_thread::yield();
    runs_->fetch_add(1);
    return 0;
  }

 private:
  std::atomic<int>* runs_;
  std::atomic<bool>* release_;
};

class UncreatableThread : public CountingThread {
 public:
  using CountingThread::CountingThread;

 protected:
  Platform::HANDLE CreateSystemThread(std::uint32_t, Platform::ThreadProc, void*) override { return nullptr; }
};

TEST(VfxThreads, NamesAreCutOrDefaulted) {
  std::atomic<int> runs{0};
  const std::string forty(40, 'n');
  CountingThread longName(forty.c_str(), &runs);
  EXPECT_EQ(std::string(longName.GetName()), forty.substr(0, 31));
  CountingThread empty("", &runs);
  EXPECT_EQ(std::string(empty.GetName()), "Vfx-Thread.?");
  CountingThread none(nullptr, &runs);
  EXPECT_EQ(std::string(none.GetName()), "Vfx-Thread.?");
  EXPECT_FALSE(none.IsStarted());

  // The debugger name is given once the thread has started.
  std::atomic<bool> release{false};
  CountingThread named("", &runs, &release);
  ASSERT_TRUE(named.Start());
  EXPECT_EQ(Platform::GetThreadName(Platform::GetThreadId(named.GetHandle())), "Vfx-Thread.?");
  release = true;
  named.Join();
  EXPECT_EQ(runs.load(), 1);
}

TEST(VfxThreads, StartJoinsThePreviousRunAndStartsAgain) {
  std::atomic<int> runs{0};
  std::atomic<bool> release{false};
  CountingThread thread("twice", &runs, &release);
  ASSERT_TRUE(thread.Start());
  EXPECT_TRUE(thread.IsStarted());
  EXPECT_TRUE(thread.StartIfStopped());  // already running: nothing happens
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  ASSERT_TRUE(thread.Start());  // waits for the first run to end
  EXPECT_GE(runs.load(), 1);
  thread.Join();
  releaser.join();
  EXPECT_EQ(runs.load(), 2);
  EXPECT_FALSE(thread.IsStarted());
}

// A thread that cannot be created: Start reports it at once instead of
// waiting for a start signal that no thread will give.
TEST(VfxThreads, StartFailsWhenTheThreadCannotBeCreated) {
  std::atomic<int> runs{0};
  UncreatableThread thread("never", &runs);
  EXPECT_FALSE(thread.Start());
  EXPECT_FALSE(thread.IsStarted());
  EXPECT_FALSE(thread.StartIfStopped());
  thread.Join();  // nothing to join
  EXPECT_EQ(runs.load(), 0);
}

TEST(VfxThreads, WorkerRunsItsBodyWithAnAddressAsUserData) {
  std::atomic<int> value{0};
  {
    VT::WorkerThread worker(
        [](std::uintptr_t user, std::int32_t reserved) -> std::int32_t {
          reinterpret_cast<std::atomic<int>*>(user)->store(42 + reserved);
          return 7;
        },
        "worker", 0, 65536, reinterpret_cast<std::uintptr_t>(&value));
    EXPECT_TRUE(worker.IsStarted());
  }
  EXPECT_EQ(value.load(), 42);
}

TEST(VfxThreads, MutexIsReentrantAndTryLockFailsForOthers) {
  VT::Mutex mutex;
  mutex.Lock();
  EXPECT_TRUE(mutex.TryLock());
  bool other = true;
  std::thread([&] { other = mutex.TryLock(); }).join();
  EXPECT_FALSE(other);
  mutex.Unlock();
  mutex.Unlock();
}

// Rounds of n threads against one UnlockCondition used as a barrier: the
// unlocking thread returns from UnlockAll only after all n have arrived, and
// every waiter leaves each round exactly once.
TEST(VfxThreads, UnlockConditionAsBarrier) {
  constexpr int kRounds = 20;
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    VT::UnlockCondition condition(n);
    ASSERT_TRUE(condition.IsValid());
    std::atomic<int> arrived{0};
    std::atomic<int> left{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t) {
      threads.emplace_back([&] {
        for (int round = 0; round < kRounds; ++round) {
          arrived.fetch_add(1);
          condition.Wait();
          left.fetch_add(1);
        }
      });
    }
    for (int round = 1; round <= kRounds; ++round) {
      condition.UnlockAll();
      EXPECT_GE(arrived.load(), round * n);
      ASSERT_TRUE(Eventually([&] { return left.load() == round * n; }));
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(left.load(), kRounds * n);
  }
}

// Plain condition: UnlockAll frees every current waiter, UnlockOne exactly
// one, for 1 to 8 waiters.
TEST(VfxThreads, UnlockConditionReleasesOneOrAll) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    VT::UnlockCondition condition;
    for (bool all : {true, false}) {
      std::atomic<int> left{0};
      std::vector<std::thread> threads;
      for (int t = 0; t < n; ++t)
        threads.emplace_back([&] {
          condition.Wait();
          left.fetch_add(1);
        });
      ASSERT_TRUE(Eventually([&] { return condition.GetWaiting() == n; }));
      if (all) {
        condition.UnlockAll();
        ASSERT_TRUE(Eventually([&] { return left.load() == n; }));
      } else {
        for (int released = 1; released <= n; ++released) {
          condition.UnlockOne();
          ASSERT_TRUE(Eventually([&] { return left.load() == released; }));
          ASSERT_TRUE(Eventually([&] { return condition.GetWaiting() == n - released; }));
        }
      }
      for (std::thread& thread : threads) thread.join();
      EXPECT_EQ(left.load(), n);
    }
  }
}

TEST(VfxThreads, UnlockOneOfThreeKeepsTheOthersWaiting) {
  VT::UnlockCondition condition;
  std::atomic<int> left{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {
      condition.Wait();
      left.fetch_add(1);
    });
  ASSERT_TRUE(Eventually([&] { return condition.GetWaiting() == 3; }));
  condition.UnlockOne();
  ASSERT_TRUE(Eventually([&] { return left.load() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(left.load(), 1);
  EXPECT_EQ(condition.GetWaiting(), 2);
  condition.UnlockAll();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(left.load(), 3);
}

// After UnlockOne the waiter that did not get the release must leave the
// gate open: a thread that arrives next gets in and can be released.
TEST(VfxThreads, TheGateStaysOpenForLaterWaiters) {
  VT::UnlockCondition condition;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::atomic<int> left{0};
    std::vector<std::thread> threads;
    auto waiter = [&] {
      condition.Wait();
      left.fetch_add(1);
    };
    threads.emplace_back(waiter);
    threads.emplace_back(waiter);
    ASSERT_TRUE(Eventually([&] { return condition.GetWaiting() == 2; }));
    condition.UnlockOne();
    ASSERT_TRUE(Eventually([&] { return left.load() == 1; }));
    threads.emplace_back(waiter);
    ASSERT_TRUE(Eventually([&] { return condition.GetWaiting() == 2; }));
    condition.UnlockAll();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(left.load(), 3);
  }
}

// A release with nobody waiting is not remembered.
TEST(VfxThreads, ReleaseWithoutWaitersIsForgotten) {
  VT::UnlockCondition condition;
  condition.UnlockAll();
  condition.UnlockOne();
  std::atomic<bool> left{false};
  std::thread waiter([&] {
    condition.Wait();
    left = true;
  });
  ASSERT_TRUE(Eventually([&] { return condition.GetWaiting() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(left.load());
  condition.UnlockOne();
  waiter.join();
  EXPECT_TRUE(left.load());
}

TEST(VfxThreads, ParticipantsChange) {
  VT::UnlockCondition condition(2);
  condition.AddParticipants(-1);
  EXPECT_EQ(condition.GetParticipants(), 1);
  condition.SetParticipants(3);
  EXPECT_EQ(condition.GetParticipants(), 3);
}

class FlaggingThread : public VT::BaseThread {
 public:
  explicit FlaggingThread(bool* destroyed) : BaseThread("flag", 0, 0, 0), destroyed_(destroyed) {}
  ~FlaggingThread() override {
    Join();
    *destroyed_ = true;
  }
  std::int32_t Run() override { return 0; }

 private:
  bool* destroyed_;
};

TEST(VfxThreads, ManagerKnowsProcessorsAndOwnsItsThreads) {
  EXPECT_EQ(VT::ThreadManager::UsableMask(0), 1u);
  EXPECT_EQ(VT::ThreadManager::CountProcessors(VT::ThreadManager::UsableMask(0)), 1u);
  EXPECT_EQ(VT::ThreadManager::CountProcessors(0xF0F0u), 8u);
  EXPECT_EQ(VT::ThreadManager::UsableMask(std::uintptr_t{0x100000003}), 3u);

  bool destroyed = false;
  {
    VT::ThreadManager manager(16);
    EXPECT_GE(manager.GetProcessorCount(), 1u);
    EXPECT_NE(manager.GetProcessorMask(), 0u);
    ASSERT_NE(manager.GetThreadMap(), nullptr);
    EXPECT_EQ(manager.GetThreadMap()->Capacity(), 16u);
    auto* thread = new (0) FlaggingThread(&destroyed);
    ASSERT_TRUE(thread->Start());
    manager.GetThreadMap()->Insert(1, reinterpret_cast<std::uintptr_t>(thread));
  }
  EXPECT_TRUE(destroyed);
}

}  // namespace
