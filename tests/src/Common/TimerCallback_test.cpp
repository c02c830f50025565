#include "src/Common/TimerCallback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <semaphore>
#include <thread>

#include "platform/Kernel/Time.h"

namespace YORB::Ulka::Engine::Common::Timer {
namespace {

// Ticks only when the test says so.
class ManualTickSource : public TickSource {
 public:
  void Begin(std::uint32_t periodMs, Tick tick, void* context) override {
    period = periodMs;
    tick_ = tick;
    context_ = context;
    begun.store(true);
  }
  void End() override { ended.store(true); }
  void Fire() { tick_(context_); }

  std::atomic<bool> begun{false};
  std::atomic<bool> ended{false};
  std::uint32_t period = 0;

 private:
  Tick tick_ = nullptr;
  void* context_ = nullptr;
};

// Counts calls and overlapping calls; until set free, every call waits for a
// permit.
struct SlowCallback {
  std::atomic<int> calls{0};
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::counting_semaphore<1000> permits{0};
  std::atomic<bool> freeRunning{false};

  static void Call(void* self) {
    auto* s = static_cast<SlowCallback*>(self);
    if (s->inside.fetch_add(1) != 0) ++s->overlaps;
    ++s->calls;
    if (!s->freeRunning) s->permits.acquire();
    s->inside.fetch_sub(1);
  }
};

void WaitForCalls(const SlowCallback& callback, int calls) {
  while (callback.calls.load() < calls) std::this_thread::yield();
}

TEST(TimerCallback, TicksDuringASlowCallbackMergeIntoOne) {
  ManualTickSource source;
  SlowCallback callback;
  TimerCallback timer;
  ThreadParameters parameters;
  parameters.name = "UlkaSd MSECHandler";
  ASSERT_TRUE(timer.Start(16, &SlowCallback::Call, &callback, parameters, &source));
  while (!source.begun) std::this_thread::yield();
  EXPECT_EQ(source.period, 16u);

  source.Fire();
  WaitForCalls(callback, 1);
  for (int i = 0; i < 5; ++i) source.Fire();  // all while the first call runs
  callback.permits.release();
  WaitForCalls(callback, 2);  // the merged tick follows at once
  callback.permits.release();
  // Nothing else is pending: no third call comes without a new tick.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(callback.calls, 2);

  // Stop waits for the next tick (after which the loop calls once more).
  callback.freeRunning = true;
  std::thread stopper([&] { EXPECT_EQ(timer.Stop(), 0); });
  while (!source.ended) {
    source.Fire();
    std::this_thread::yield();
  }
  stopper.join();
  EXPECT_GE(callback.calls, 3);
  EXPECT_EQ(callback.overlaps, 0);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(timer.GetPeriod(), 0u);
}

TEST(TimerCallback, StopWithoutStartDoesNothing) {
  TimerCallback timer;
  EXPECT_EQ(timer.Stop(), 0);
  EXPECT_FALSE(timer.IsRunning());
}

// The multimedia timer at 1 ms with a callback that takes 5 ms: the callback
// keeps being called, never twice at once.
TEST(TimerCallback, MultimediaTimerNeverReentersTheCallback) {
  struct Slow {
    std::atomic<int> calls{0};
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    static void Call(void* self) {
      auto* s = static_cast<Slow*>(self);
      if (s->inside.fetch_add(1) != 0) ++s->overlaps;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ++s->calls;
      s->inside.fetch_sub(1);
    }
  } slow;
  TimerCallback timer;
  ASSERT_TRUE(timer.Start(1, &Slow::Call, &slow, ThreadParameters()));
  while (slow.calls < 4) std::this_thread::yield();
  timer.Stop();
  EXPECT_EQ(slow.overlaps, 0);
  EXPECT_GE(slow.calls, 4);
}

// The multimedia timer on demand: one tick after the start, then one per
// request from the callback; a callback that asks for nothing gets no more
// ticks (the thread sleeps), and Stop still ends the thread at once.
TEST(TimerCallback, OnDemandTimerTicksOnlyWhenAsked) {
  struct Asking {
    TimerCallback* timer = nullptr;
    std::atomic<int> calls{0};
    int requests = 3;
    static void Call(void* self) {
      auto* s = static_cast<Asking*>(self);
      if (s->requests > 0) {
        --s->requests;
        EXPECT_TRUE(s->timer->ScheduleNextTick(1));
      }
      ++s->calls;
    }
  } asking;
  MultimediaTickSource source(MultimediaTickSource::Mode::kOnDemand);
  TimerCallback timer;
  asking.timer = &timer;
  ASSERT_TRUE(timer.Start(1, &Asking::Call, &asking, ThreadParameters(), &source));
  for (int i = 0; i < 5000 && asking.calls.load() < 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(asking.calls.load(), 4) << "the first tick and one per request";
  // Nothing is asked for now: no tick comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(asking.calls.load(), 4);
  EXPECT_EQ(timer.Stop(), 0);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(asking.calls.load(), 5) << "Stop wakes the thread for a last call";
}

// On the periodic multimedia timer the thread times its own waits: the
// timer resolution is asked for while it runs, a long period does not hold
// up Stop (which wakes it for its last call), and nothing is left asked.
TEST(TimerCallback, APeriodicTimerWaitsOnItsOwnAndStopsAtOnce) {
  struct Counting {
    std::atomic<int> calls{0};
    static void Call(void* self) { ++static_cast<Counting*>(self)->calls; }
  } counting;
  const std::uint32_t before = Platform::GetActiveTimerPeriod();
  TimerCallback timer;
  // An hour: no tick of the period comes during the test.
  constexpr std::uint32_t kHourMs = 3'600'000;
  ASSERT_TRUE(timer.Start(kHourMs, &Counting::Call, &counting, ThreadParameters()));
  for (int i = 0; i < 5000 && Platform::GetActiveTimerPeriod() == before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(Platform::GetActiveTimerPeriod(), 1u) << "the finest resolution while it runs";
  EXPECT_EQ(counting.calls.load(), 0);
  EXPECT_EQ(timer.Stop(), 0);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(counting.calls.load(), 1) << "Stop wakes the thread for a last call";
  EXPECT_EQ(Platform::GetActiveTimerPeriod(), before);
}

TEST(TimerCallback, APeriodicSourceRefusesOnDemandTicks) {
  ManualTickSource manual;
  EXPECT_FALSE(manual.ScheduleNextTick(5));
  MultimediaTickSource periodic;
  EXPECT_FALSE(periodic.ScheduleNextTick(5));
  TimerCallback idle;
  EXPECT_FALSE(idle.ScheduleNextTick(5)) << "no source before a start";
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Common::Timer
