#include "platform/Kernel/KernelThread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/Sync.h"

namespace Platform {
namespace {

std::uint32_t ReturnArgument(void* argument) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(argument));
}

TEST(ThreadTest, ExitCodeIdAndSignalOnEnd) {
  std::uint32_t id = 0;
  UniqueHandle thread(CreateThread(0, &ReturnArgument, reinterpret_cast<void*>(std::uintptr_t{42}), 0, &id));
  ASSERT_TRUE(thread);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(GetThreadId(thread.Get()), id);
  EXPECT_EQ(WaitForSingleObject(thread.Get(), 5000), WAIT_OBJECT_0);
  std::uint32_t code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread.Get(), &code));
  EXPECT_EQ(code, 42u);
  // An ended thread stays signalled.
  EXPECT_EQ(WaitForSingleObject(thread.Get(), 0), WAIT_OBJECT_0);
}

TEST(ThreadTest, StillActiveUntilItEnds) {
  UniqueHandle release(CreateEvent(true, false));
  UniqueHandle thread(CreateThread(0, [&]() -> std::uint32_t {
    WaitForSingleObject(release.Get(), INFINITE);
    return 7;
  }));
  std::uint32_t code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread.Get(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread.Get(), 10), WAIT_TIMEOUT);
  SetEvent(release.Get());
  EXPECT_EQ(WaitForSingleObject(thread.Get(), 5000), WAIT_OBJECT_0);
  GetExitCodeThread(thread.Get(), &code);
  EXPECT_EQ(code, 7u);
}

TEST(ThreadTest, CreateSuspendedRunsOnlyAfterResume) {
  std::atomic<bool> ran{false};
  UniqueHandle thread(CreateThread(
      0,
      [&]() -> std::uint32_t {
        ran = true;
        return 0;
      },
      CREATE_SUSPENDED));
  EXPECT_EQ(WaitForSingleObject(thread.Get(), 20), WAIT_TIMEOUT);
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(ResumeThread(thread.Get()), 1u);
  EXPECT_EQ(WaitForSingleObject(thread.Get(), 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(ran.load());
  EXPECT_EQ(ResumeThread(thread.Get()), 0u);
}

TEST(ThreadTest, StackSizeIsAtLeastWhatWasAsked) {
  std::size_t stack = 0;
  UniqueHandle thread(CreateThread(65536, [&]() -> std::uint32_t {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    return 0;
  }));
  WaitForSingleObject(thread.Get(), INFINITE);
  EXPECT_GE(stack, 65536u);
}

TEST(ThreadTest, ClosingTheHandleDoesNotStopTheThread) {
  UniqueHandle done(CreateEvent(true, false));
  HANDLE thread = CreateThread(0, [&]() -> std::uint32_t {
    Sleep(5);
    SetEvent(done.Get());
    return 0;
  });
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_EQ(WaitForSingleObject(done.Get(), 5000), WAIT_OBJECT_0);
}

TEST(ThreadTest, PrioritiesAreRecordedAndInvalidOnesRefused) {
  UniqueHandle release(CreateEvent(true, false));
  UniqueHandle thread(CreateThread(0, [&]() -> std::uint32_t {
    WaitForSingleObject(release.Get(), INFINITE);
    return 0;
  }));
  EXPECT_EQ(GetThreadPriority(thread.Get()), THREAD_PRIORITY_NORMAL);
  // Raising needs a privilege; it still succeeds (best effort).
  for (int priority : {THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_BELOW_NORMAL,
                       THREAD_PRIORITY_IDLE}) {
    EXPECT_TRUE(SetThreadPriority(thread.Get(), priority));
    EXPECT_EQ(GetThreadPriority(thread.Get()), priority);
  }
  EXPECT_FALSE(SetThreadPriority(thread.Get(), 7));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetEvent(release.Get());
  WaitForSingleObject(thread.Get(), INFINITE);
}

TEST(ThreadTest, IdealProcessorAnswersPreviousAndRefusesThirtyTwo) {
  HANDLE self = GetCurrentThread();
  std::uint32_t before = SetThreadIdealProcessor(self, 1);
  EXPECT_NE(before, 0xFFFFFFFFu);
  EXPECT_EQ(SetThreadIdealProcessor(self, 0), 1u);
  EXPECT_EQ(SetThreadIdealProcessor(self, 32), 0xFFFFFFFFu);
  SetThreadIdealProcessor(self, before);
}

TEST(ThreadTest, AffinityMasks) {
  std::uintptr_t process = 0;
  std::uintptr_t system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(&process, &system));
  EXPECT_NE(process, 0u);
  EXPECT_EQ(process & ~system, 0u);

  HANDLE self = GetCurrentThread();
  std::uintptr_t lowest = process & (~process + 1);
  std::uintptr_t previous = SetThreadAffinityMask(self, lowest);
  EXPECT_NE(previous, 0u);
  EXPECT_EQ(SetThreadAffinityMask(self, process), lowest);
  // All bits is accepted (the start-up code asks for that); no usable bit is not.
  EXPECT_NE(SetThreadAffinityMask(self, ~std::uintptr_t{0}), 0u);
  if (~process != 0) {
    EXPECT_EQ(SetThreadAffinityMask(self, ~process), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(ThreadTest, NewThreadsTakeTheProcessMaskNotTheCreatorsPin) {
  std::uintptr_t process = 0;
  std::uintptr_t system = 0;
  GetProcessAffinityMask(&process, &system);
  if ((process & (process - 1)) == 0) GTEST_SKIP() << "one processor";
  HANDLE self = GetCurrentThread();
  std::uintptr_t lowest = process & (~process + 1);
  std::uintptr_t previous = SetThreadAffinityMask(self, lowest);
  int processors = 0;
  UniqueHandle thread(CreateThread(0, [&]() -> std::uint32_t {
    cpu_set_t set;
    sched_getaffinity(0, sizeof(set), &set);
    processors = CPU_COUNT(&set);
    return 0;
  }));
  WaitForSingleObject(thread.Get(), INFINITE);
  SetThreadAffinityMask(self, previous);
  EXPECT_EQ(processors, __builtin_popcountll(process));
}

TEST(ThreadTest, ProcessMaskIsRecorded) {
  std::uintptr_t original = 0;
  std::uintptr_t system = 0;
  GetProcessAffinityMask(&original, &system);
  ASSERT_TRUE(SetProcessAffinityMask(0b1010));
  std::uintptr_t now = 0;
  GetProcessAffinityMask(&now, &system);
  EXPECT_EQ(now, 0b1010u);
  EXPECT_FALSE(SetProcessAffinityMask(0));
  SetProcessAffinityMask(original);
}

TEST(ThreadTest, CurrentThreadPseudoHandle) {
  EXPECT_EQ(GetThreadId(GetCurrentThread()), GetCurrentThreadId());
  UniqueHandle real(DuplicateHandle(GetCurrentThread()));
  ASSERT_TRUE(real);
  EXPECT_EQ(GetThreadId(real.Get()), GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(real.Get(), 0), WAIT_TIMEOUT);  // still running
  std::uint32_t other = 0;
  UniqueHandle thread(CreateThread(0, [&]() -> std::uint32_t {
    other = GetCurrentThreadId();
    return 0;
  }));
  WaitForSingleObject(thread.Get(), INFINITE);
  EXPECT_NE(other, GetCurrentThreadId());
}

TEST(ThreadTest, SwitchToThreadAndShortSleepsReturn) {
  // Whether another thread ran depends on the machine; only the call is checked.
  (void)SwitchToThread();
  Sleep(0);
  Sleep(1);
  EXPECT_EQ(SleepEx(1, true), 0u);
}

TEST(ThreadTest, NullRoutineFails) {
  EXPECT_EQ(CreateThread(0, ThreadProc{nullptr}, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace Platform
