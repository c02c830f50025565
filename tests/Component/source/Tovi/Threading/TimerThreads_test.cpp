#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "Component/source/Tovi/ChangeMap.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "TimerTestSupport.h"

namespace Tovi::Threading::Test {
namespace {

constexpr int kPasses = 200;

// What one UI thread saw of its own timers and clock.
struct ThreadRun {
  ClockTime offset = 0;
  std::vector<ClockTime> fired;
  bool clockWasOwn = true;
  ClockTime lastPass = 0;
};

void RunUiThread(ThreadRun& run) {
  {
    FiringLog log;
    LogCallback callback(&log, &FiringLog::OnTimer);
    Timer timer(&callback, 0, 0, 2);
    for (int pass = 0; pass < kPasses; ++pass) {
      const ClockTime now = run.offset + static_cast<ClockTime>(pass);
      Timer::ProcessTimers(now);
      run.clockWasOwn = run.clockWasOwn && Timer::GetCurrentTime() == now && Timer::GetLastPassTime() == now;
    }
    run.fired = log.Times();
    run.lastPass = Timer::GetLastPassTime();
  }
  DestroyThreadContext();
}

TEST(TimerThreadsTest, TwoUiThreadsPassesKeepTheirOwnClock) {
  // Each thread's passes write the clock; another thread's passes at the
  // same time must neither see nor disturb them.
  std::array<ThreadRun, 2> runs;
  runs[0].offset = 1000;
  runs[1].offset = 500000;
  std::vector<std::thread> threads;
  for (ThreadRun& run : runs) {
    threads.emplace_back(RunUiThread, std::ref(run));
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (const ThreadRun& run : runs) {
    SCOPED_TRACE(run.offset);
    EXPECT_TRUE(run.clockWasOwn);
    EXPECT_EQ(run.lastPass, run.offset + kPasses - 1);
    ASSERT_EQ(run.fired.size(), static_cast<std::size_t>(kPasses / 2));
    for (std::size_t i = 0; i < run.fired.size(); ++i) {
      EXPECT_EQ(run.fired[i], run.offset + 2 * i);
    }
  }
  EXPECT_EQ(Timer::GetCurrentTime(), 0u) << "this thread ran no pass";
}

TEST(ChangeMapThreadsTest, ALockedMapTakesWritersFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kRecordsEach = 100;
  ChangeMap shared(true);
  std::array<int, kThreads> elements{};
  std::array<int, kRecordsEach> keys{};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const auto* element = reinterpret_cast<const DependencyObject*>(&elements[t]);
      ChangeMap own(false);
      for (int k = 0; k < kRecordsEach; ++k) {
        const auto* key = reinterpret_cast<const DependencyProperty*>(&keys[k]);
        shared.Insert(element, key, "@value");
        own.Insert(element, key, "@own");
        if (k % 2 == 1) {
          shared.Erase(element, key);
        }
      }
      own.CopyInto(shared);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(shared.size(), static_cast<std::size_t>(kThreads * (kRecordsEach / 2 + kRecordsEach)));
  const auto lock = shared.Lock();
  for (int t = 0; t < kThreads; ++t) {
    const auto* element = reinterpret_cast<const DependencyObject*>(&elements[t]);
    const auto* odd = reinterpret_cast<const DependencyProperty*>(&keys[1]);
    const Yorb::Misc::Utf8String* text = shared.Find(element, odd);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetBuffer(), "@own") << "the erased record's key now holds only the copied one";
  }
}

}  // namespace
}  // namespace Tovi::Threading::Test
