#include "yorb/Thread/Thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "platform/Kernel/Debug.h"
#include "platform/Kernel/KernelThread.h"

namespace Yorb::Thread {
namespace {

// A thread whose steps are scripted: Initialize answers initResult, the n-th
// Execute answers results[n] (0 after the script ends). Counts every call.
class ScriptedThread : public Thread {
 public:
  ScriptedThread(bool yield, const char* name, bool initResult, std::vector<std::int32_t> results)
      : Thread(yield, name), initResult_(initResult), results_(std::move(results)) {}

  std::atomic<int> initializeCalls{0};
  std::atomic<int> executeCalls{0};
  std::atomic<int> finalizeCalls{0};
  std::atomic<std::size_t> stackSeen{0};
  // When set, Initialize waits until the test releases it.
  std::binary_semaphore* initializeGate = nullptr;
  std::binary_semaphore initializeEntered{0};

 protected:
  bool Initialize() override {
    ++initializeCalls;
    if (initializeGate) {
      initializeEntered.release();
      initializeGate->acquire();
    }
    return initResult_;
  }
  std::int32_t Execute() override {
    int n = executeCalls++;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      std::size_t size = 0;
      pthread_attr_getstacksize(&attributes, &size);
      stackSeen = size;
      pthread_attr_destroy(&attributes);
    }
    return static_cast<std::size_t>(n) < results_.size() ? results_[n] : 0;
  }
  void Finalize() override { ++finalizeCalls; }

 private:
  bool initResult_;
  std::vector<std::int32_t> results_;
};

void WaitUntil(const std::function<bool()>& condition) {
  while (!condition()) std::this_thread::yield();
}

struct LifeCycleCase {
  const char* name;
  bool stopBeforeRun;
  bool initResult;
  std::vector<std::int32_t> results;
  std::int32_t exitCode;
  int initializeCalls;
  int executeCalls;
  int finalizeCalls;
};

TEST(ThreadLifeCycle, RunsToTheExpectedEnd) {
  const LifeCycleCase cases[] = {
      {"stop before the thread runs", true, true, {5}, 3, 0, 0, 0},
      {"Execute ends the loop with 5", false, true, {5}, 5, 1, 1, 1},
      {"two idle steps, then 9", false, true, {0, 0, 9}, 9, 1, 3, 1},
      {"Initialize refuses", false, false, {5}, 1, 1, 0, 0},
      {"negative result ends too", false, true, {-2}, -2, 1, 1, 1},
  };
  for (const LifeCycleCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedThread thread(false, "LifeCycle", c.initResult, c.results);
    // A stop requested before the thread runs looks to the thread exactly
    // like a Stop between Start and its first instruction.
    if (c.stopBeforeRun) {
      ASSERT_EQ(thread.CompareExchangeState(Thread::kStopRequested, Thread::kCreated), 0);
    }
    ASSERT_TRUE(thread.Start(0));
    EXPECT_TRUE(thread.HasHandle());
    ASSERT_TRUE(thread.Wait());
    EXPECT_FALSE(thread.HasHandle());
    EXPECT_EQ(thread.GetThreadId(), 0u);
    EXPECT_EQ(thread.GetExitCode(), c.exitCode);
    EXPECT_EQ(thread.GetState(), Thread::kEnded);
    EXPECT_EQ(thread.initializeCalls, c.initializeCalls);
    EXPECT_EQ(thread.executeCalls, c.executeCalls);
    EXPECT_EQ(thread.finalizeCalls, c.finalizeCalls);
  }
}

TEST(ThreadLifeCycle, StopWithoutStartEndsAtOnce) {
  ScriptedThread thread(false, nullptr, true, {});
  EXPECT_EQ(thread.GetState(), Thread::kCreated);
  EXPECT_FALSE(thread.IsActive());
  EXPECT_TRUE(thread.Stop());
  EXPECT_EQ(thread.GetState(), Thread::kEnded);
  // An ended object started again without Restart ends before Initialize.
  ASSERT_TRUE(thread.Start(0));
  ASSERT_TRUE(thread.Wait());
  EXPECT_EQ(thread.GetExitCode(), 3);
  EXPECT_EQ(thread.initializeCalls, 0);
}

TEST(ThreadLifeCycle, YieldingLoopRunsUntilStopped) {
  ScriptedThread thread(true, "Yielder", true, {});
  ASSERT_TRUE(thread.Start(0));
  WaitUntil([&] { return thread.executeCalls >= 3; });
  EXPECT_TRUE(thread.IsActive());
  EXPECT_EQ(thread.GetState(), Thread::kRunning);
  ASSERT_TRUE(thread.Stop());
  EXPECT_EQ(thread.GetState(), Thread::kEnded);
  EXPECT_EQ(thread.GetExitCode(), 0);
  EXPECT_EQ(thread.finalizeCalls, 1);
  EXPECT_EQ(thread.initializeCalls, 1);
}

TEST(ThreadLifeCycle, StopDuringInitializeSkipsTheLoopButFinalizes) {
  std::binary_semaphore gate(0);
  ScriptedThread thread(false, "Init", true, {5});
  thread.initializeGate = &gate;
  ASSERT_TRUE(thread.Start(0));
  thread.initializeEntered.acquire();
  // Stop cannot be called here: it would wait for Initialize. Request it the
  // way Stop does, then let Initialize finish.
  EXPECT_EQ(thread.CompareExchangeState(Thread::kStopRequested, Thread::kCreated), Thread::kCreated);
  gate.release();
  ASSERT_TRUE(thread.Wait());
  EXPECT_EQ(thread.executeCalls, 0);
  EXPECT_EQ(thread.finalizeCalls, 1);
  EXPECT_EQ(thread.GetExitCode(), 0);
  EXPECT_EQ(thread.GetState(), Thread::kEnded);
}

TEST(ThreadLifeCycle, RestartKeepsTheStackSizeAndInitializesAgain) {
  constexpr std::uint32_t kStack = 512 * 1024;
  ScriptedThread thread(false, "Restarter", true, {7, 8});
  ASSERT_TRUE(thread.Start(kStack));
  ASSERT_TRUE(thread.Wait());
  EXPECT_EQ(thread.GetExitCode(), 7);
  std::size_t firstStack = thread.stackSeen;
  EXPECT_GE(firstStack, kStack);

  thread.stackSeen = 0;
  ASSERT_TRUE(thread.Restart());
  ASSERT_TRUE(thread.Wait());
  EXPECT_EQ(thread.GetStackSize(), kStack);
  EXPECT_EQ(thread.stackSeen, firstStack);
  EXPECT_EQ(thread.initializeCalls, 2);
  EXPECT_EQ(thread.finalizeCalls, 2);
  EXPECT_EQ(thread.GetExitCode(), 8);
}

TEST(ThreadLifeCycle, FinishEndsOnlyARunningThread) {
  ScriptedThread thread(true, "Finisher", true, {});
  EXPECT_FALSE(thread.Finish(false));  // created, not running
  ASSERT_TRUE(thread.Start(0));
  WaitUntil([&] { return thread.GetState() == Thread::kRunning; });
  EXPECT_TRUE(thread.Finish(false));
  EXPECT_FALSE(thread.HasHandle());
  EXPECT_EQ(thread.GetState(), Thread::kEnded);
  EXPECT_EQ(thread.finalizeCalls, 1);
  EXPECT_FALSE(thread.Finish(false));
}

TEST(ThreadName, DefaultsAndIsCut) {
  ScriptedThread unnamed(false, nullptr, true, {1});
  EXPECT_STREQ(unnamed.GetName(), "yorb");

  const char* longName = "0123456789012345678901234567890123456789";  // 40 bytes
  ScriptedThread named(false, longName, true, {1});
  EXPECT_EQ(std::strlen(named.GetName()), 27u);
  EXPECT_EQ(std::string(named.GetName()), std::string(longName, 27));
}

// Reads the name the running thread was given for tools.
class NameProbe : public Thread {
 public:
  NameProbe() : Thread(false, "ResourceFileThread") {}
  std::string seen;

 protected:
  std::int32_t Execute() override {
    seen = Platform::GetThreadName(Platform::GetCurrentThreadId());
    return 1;
  }
};

TEST(ThreadName, GivenToTheRunningThread) {
  NameProbe probe;
  ASSERT_TRUE(probe.Start(0));
  ASSERT_TRUE(probe.Wait());
  EXPECT_EQ(probe.seen, "ResourceFileThread");
}

}  // namespace
}  // namespace Yorb::Thread
