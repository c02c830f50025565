#include "yorb/Thread/ThreadManager.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "yorb/Thread/Thread.h"

namespace Yorb::Thread {
namespace {

// Runs until stopped and writes its name into a shared log when it ends.
class LoggingThread : public Thread {
 public:
  LoggingThread(const char* name, std::vector<std::string>* log, std::mutex* logMutex)
      : Thread(true, name), log_(log), logMutex_(logMutex) {}

 protected:
  std::int32_t Execute() override { return 0; }
  void Finalize() override {
    std::lock_guard<std::mutex> lock(*logMutex_);
    log_->push_back(GetName());
  }

 private:
  std::vector<std::string>* log_;
  std::mutex* logMutex_;
};

class OneStepThread : public Thread {
 public:
  OneStepThread() : Thread(false, "OneStep") {}

 protected:
  std::int32_t Execute() override { return 1; }
};

TEST(ThreadManager, DestructionStopsThreadsNewestFirst) {
  std::vector<std::string> log;
  std::mutex logMutex;
  LoggingThread a("A", &log, &logMutex), b("B", &log, &logMutex), c("C", &log, &logMutex);
  {
    ThreadManager manager;
    ASSERT_TRUE(manager.Add(&a, 0));
    ASSERT_TRUE(manager.Add(&b, 0));
    ASSERT_TRUE(manager.Add(&c, 0));
    EXPECT_EQ(manager.GetCount(), 3);
    EXPECT_TRUE(a.HasHandle());
    // A thread stopped before it ran would end without Finalize.
    for (const Thread* t : {&a, &b, &c}) {
      while (t->GetState() != Thread::kRunning) std::this_thread::yield();
    }
  }
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B", "A"}));
  for (const Thread* t : {&a, &b, &c}) {
    EXPECT_EQ(t->GetState(), Thread::kEnded);
    EXPECT_FALSE(t->HasHandle());
  }
}

TEST(ThreadManager, RemoveStopsAndUnlists) {
  std::vector<std::string> log;
  std::mutex logMutex;
  LoggingThread a("A", &log, &logMutex), b("B", &log, &logMutex);
  ThreadManager manager;
  ASSERT_TRUE(manager.Add(&a, 0));
  ASSERT_TRUE(manager.Add(&b, 0));
  while (a.GetState() != Thread::kRunning) std::this_thread::yield();
  manager.Remove(&a);
  EXPECT_EQ(a.GetState(), Thread::kEnded);
  EXPECT_FALSE(manager.Contains(&a));
  EXPECT_TRUE(manager.Contains(&b));
  EXPECT_EQ(log, (std::vector<std::string>{"A"}));

  // A thread that was never added is stopped all the same.
  LoggingThread stranger("S", &log, &logMutex);
  manager.Remove(&stranger);
  EXPECT_EQ(stranger.GetState(), Thread::kEnded);
  EXPECT_EQ(manager.GetCount(), 1);
}

TEST(ThreadManager, AThreadIsListedOnce) {
  OneStepThread thread;
  ThreadManager manager;
  ASSERT_TRUE(manager.Add(&thread, 0));
  ASSERT_TRUE(thread.Wait());
  // Added again, it is started again (and, not being reset, ends at once).
  ASSERT_TRUE(manager.Add(&thread, 0));
  EXPECT_EQ(manager.GetCount(), 1);
  ASSERT_TRUE(thread.Wait());
  EXPECT_EQ(thread.GetExitCode(), 3);
}

TEST(ThreadManager, AThreadBodyMayCallTheManager) {
  class Caller : public Thread {
   public:
    explicit Caller(ThreadManager* manager) : Thread(false, "Caller"), manager_(manager) {}
    std::atomic<bool> listed{false};

   protected:
    std::int32_t Execute() override {
      listed = manager_->Contains(this);
      return 1;
    }

   private:
    ThreadManager* manager_;
  };
  ThreadManager manager;
  Caller caller(&manager);
  ASSERT_TRUE(manager.Add(&caller, 0));
  ASSERT_TRUE(caller.Wait());
  EXPECT_TRUE(caller.listed);
  // The caller ends before the manager: unlist it, or the manager's
  // destructor would stop a thread object that no longer exists.
  manager.Remove(&caller);
}

// In a process whose address space is capped, a 4 GiB stack cannot be had, so
// the thread cannot start. Runs in the death test's child only.
[[noreturn, maybe_unused]] void StartFailureChild() {
  const rlim_t cap = rlim_t{2} << 30;
  rlimit limit{cap, cap};
  setrlimit(RLIMIT_AS, &limit);
  OneStepThread listed, failing;
  ThreadManager manager;
  bool ok = manager.Add(&listed, 0);
  ok = ok && !manager.Add(&failing, 0xFFFFFFFFu);
  ok = ok && manager.GetCount() == 1 && manager.Contains(&listed) && !manager.Contains(&failing);
  ok = ok && failing.GetState() == Thread::kCreated && !failing.HasHandle();
  std::_Exit(ok ? 0 : 1);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CORVANE_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CORVANE_UNDER_SANITIZER 1
#endif
#endif

TEST(ThreadManagerDeathTest, AFailedStartLeavesTheListAsItWas) {
#ifdef CORVANE_UNDER_SANITIZER
  GTEST_SKIP() << "address-space limits do not mix with sanitizer shadow memory";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartFailureChild(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace Yorb::Thread
