#include "platform/Kernel/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/KernelThread.h"

namespace Platform {
namespace {

// `count` threads that each wait once on `handle` without a timeout and count
// how many got through.
struct Waiters {
  std::vector<UniqueHandle> threads;
  std::atomic<int> released{0};

  Waiters(HANDLE handle, int count) {
    for (int i = 0; i < count; ++i) {
      threads.emplace_back(CreateThread(0, [this, handle]() -> std::uint32_t {
        if (WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0) released.fetch_add(1);
        return 0;
      }));
    }
  }
  // Waits until at least `expected` got through (or a generous limit passed),
  // then a little longer so that extra releases would show.
  int SettledCount(int expected) {
    for (int i = 0; i < 5000 && released.load() < expected; ++i) Sleep(1);
    Sleep(20);
    return released.load();
  }
  void Join() {
    for (auto& thread : threads) EXPECT_EQ(WaitForSingleObject(thread.Get(), 10000), WAIT_OBJECT_0);
  }
};

TEST(EventTest, InitialStateAndResetKinds) {
  struct Case {
    bool manual;
    bool initial;
    std::uint32_t first;
    std::uint32_t second;  // a second wait right after the first
  };
  const Case cases[] = {
      {false, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {false, true, WAIT_OBJECT_0, WAIT_TIMEOUT},  // auto-reset: the first wait consumes it
      {true, true, WAIT_OBJECT_0, WAIT_OBJECT_0},  // manual-reset stays signalled
      {true, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    UniqueHandle event(CreateEvent(c.manual, c.initial));
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), c.first) << c.manual << c.initial;
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), c.second) << c.manual << c.initial;
  }
}

TEST(EventTest, SetReleasesOneWaiterWhenAutoResetAndAllWhenManual) {
  struct Case {
    bool manual;
    int released;
  };
  for (const Case& c : {Case{false, 1}, Case{true, 4}}) {
    UniqueHandle event(CreateEvent(c.manual, false));
    Waiters waiters(event.Get(), 4);
    Sleep(10);  // most of them are blocked by now; the counts hold either way
    ASSERT_TRUE(SetEvent(event.Get()));
    EXPECT_EQ(waiters.SettledCount(c.released), c.released) << "manual " << c.manual;
    while (waiters.released.load() < 4) {  // let the others go
      SetEvent(event.Get());
      Sleep(1);
    }
    waiters.Join();
  }
}

TEST(EventTest, ResetClearsManualEvent) {
  UniqueHandle event(CreateEvent(true, true));
  ASSERT_TRUE(ResetEvent(event.Get()));
  EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_TIMEOUT);
}

TEST(SemaphoreTest, CountsAndMaximum) {
  UniqueHandle semaphore(CreateSemaphore(1, 3));
  ASSERT_TRUE(semaphore);
  std::int32_t previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore.Get(), 2, &previous));
  EXPECT_EQ(previous, 1);
  SetLastError(0);
  EXPECT_FALSE(ReleaseSemaphore(semaphore.Get(), 1, &previous));  // 3 + 1 > 3
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(previous, 1);  // untouched on failure
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(semaphore.Get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore.Get(), 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseSemaphore(semaphore.Get(), 3, &previous));
  EXPECT_EQ(previous, 0);
}

TEST(SemaphoreTest, InvalidArguments) {
  struct Case {
    std::int32_t initial;
    std::int32_t maximum;
  };
  for (const Case& c : {Case{-1, 1}, Case{2, 1}, Case{0, 0}}) {
    SetLastError(0);
    EXPECT_EQ(CreateSemaphore(c.initial, c.maximum), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  UniqueHandle semaphore(CreateSemaphore(0, 1));
  EXPECT_FALSE(ReleaseSemaphore(semaphore.Get(), 0));
}

TEST(SemaphoreTest, ReleaseWakesAsManyWaitersAsCounted) {
  UniqueHandle semaphore(CreateSemaphore(0, 10));
  Waiters waiters(semaphore.Get(), 5);
  Sleep(10);
  ASSERT_TRUE(ReleaseSemaphore(semaphore.Get(), 3));
  EXPECT_EQ(waiters.SettledCount(3), 3);
  ReleaseSemaphore(semaphore.Get(), 2);
  waiters.Join();
}

TEST(WaitTest, WaitAnyReportsLowestSignalledIndexAndConsumesOnlyIt) {
  UniqueHandle a(CreateEvent(false, false));
  UniqueHandle b(CreateEvent(false, true));
  UniqueHandle c(CreateSemaphore(2, 2));
  HANDLE handles[] = {a.Get(), b.Get(), c.Get()};
  EXPECT_EQ(WaitForMultipleObjects(3, handles, false, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, handles, false, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, handles, false, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, handles, false, 0), WAIT_TIMEOUT);
  SetEvent(a.Get());
  EXPECT_EQ(WaitForMultipleObjects(3, handles, false, 0), WAIT_OBJECT_0);
}

TEST(WaitTest, WaitAllTakesAllOrNothing) {
  UniqueHandle event(CreateEvent(false, true));
  UniqueHandle semaphore(CreateSemaphore(0, 1));
  HANDLE handles[] = {event.Get(), semaphore.Get()};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, true, 10), WAIT_TIMEOUT);
  // The event was not consumed by the failed wait-all.
  EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_OBJECT_0);
  SetEvent(event.Get());
  ReleaseSemaphore(semaphore.Get(), 1);
  EXPECT_EQ(WaitForMultipleObjects(2, handles, true, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(semaphore.Get(), 0), WAIT_TIMEOUT);
}

TEST(WaitTest, WaitAllCompletesWhenTheLastObjectIsSignalledByAnotherThread) {
  UniqueHandle first(CreateEvent(true, false));
  UniqueHandle second(CreateEvent(true, false));
  UniqueHandle setter(CreateThread(0, [&]() -> std::uint32_t {
    SetEvent(first.Get());
    Sleep(5);
    SetEvent(second.Get());
    return 0;
  }));
  HANDLE handles[] = {first.Get(), second.Get()};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, true, 5000), WAIT_OBJECT_0);
  WaitForSingleObject(setter.Get(), INFINITE);
}

TEST(WaitTest, FailuresAreReported) {
  UniqueHandle event(CreateEvent(true, true));
  HANDLE twice[] = {event.Get(), event.Get()};
  struct Case {
    std::uint32_t count;
    const HANDLE* handles;
    bool all;
    std::uint32_t error;
  };
  HANDLE bogus = reinterpret_cast<HANDLE>(std::uintptr_t{0x7FFF0004});
  const Case cases[] = {
      {0, twice, false, ERROR_INVALID_PARAMETER},
      {65, twice, false, ERROR_INVALID_PARAMETER},
      {1, &bogus, false, ERROR_INVALID_HANDLE},
      {2, twice, true, ERROR_INVALID_PARAMETER},  // the same object twice in a wait-all
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.all, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A wait-any may name one object twice.
  EXPECT_EQ(WaitForMultipleObjects(2, twice, false, 0), WAIT_OBJECT_0);
}

TEST(HandleTest, ClosedHandleIsInvalidAndDuplicateKeepsObject) {
  HANDLE event = CreateEvent(true, true);
  HANDLE copy = DuplicateHandle(event);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, event);
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
  EXPECT_FALSE(SetEvent(nullptr));
  EXPECT_TRUE(CloseHandle(copy));
}

TEST(HandleTest, UniqueHandleClosesAndMoves) {
  HANDLE raw = CreateEvent(false, false);
  {
    UniqueHandle owner(raw);
    UniqueHandle moved(std::move(owner));
    EXPECT_FALSE(owner);  // NOLINT(bugprone-use-after-move): the moved-from state is what is checked
    EXPECT_EQ(moved.Get(), raw);
    EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE).IsValid());
  }
  EXPECT_FALSE(SetEvent(raw));  // closed by the owner
}

TEST(HandleTest, SemaphoreIsNotAnEvent) {
  UniqueHandle semaphore(CreateSemaphore(0, 1));
  SetLastError(0);
  EXPECT_FALSE(SetEvent(semaphore.Get()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
}  // namespace Platform
