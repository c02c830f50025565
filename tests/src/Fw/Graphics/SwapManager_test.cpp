#include "src/Fw/Graphics/SwapManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Kernel/Time.h"
#include "src/Dw/Threading/FrameServices.h"

namespace {

using YORB::Ulka::Engine::Fw::Framework::Graphics::SwapManager;

// Ticks only when told to.
class ManualTickSource : public YORB::Ulka::Engine::Common::Timer::TickSource {
 public:
  void Begin(std::uint32_t periodMs, Tick tick, void* context) override {
    period = periodMs;
    tick_ = tick;
    context_ = context;
    begun.store(true);
  }
  void End() override {}
  void Fire() {
    if (begun.load()) tick_(context_);
  }
  std::atomic<std::uint32_t> period{0};
  std::atomic<bool> begun{false};

 private:
  Tick tick_ = nullptr;
  void* context_ = nullptr;
};

// Ticks when told to and records the pacing thread's requests for its next
// tick, as the multimedia timer on demand would take them.
class OnDemandTickSource : public ManualTickSource {
 public:
  bool ScheduleNextTick(std::uint32_t milliseconds) override {
    lastRequest.store(milliseconds);
    requests.fetch_add(1);
    return true;
  }
  std::atomic<std::uint32_t> lastRequest{0};
  std::atomic<int> requests{0};
};

class SwapManagerTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kFrequency = 10'000'000;
  // One swap period of 59.94006 Hz in counts of a 10 MHz counter.
  static constexpr std::int64_t kPeriod = 166833;

  void SetUp() override {
    previous_ = Platform::SetClockSource(&clock_);
    clock_.SetFrequency(kFrequency);
    // On the period grid, so that the first step leaves no part period behind.
    clock_.SetCounter(60 * kPeriod);
    clock_.SetMilliseconds(0xFFFFFF00u);
  }
  void TearDown() override { Platform::SetClockSource(previous_); }

  // The pacing thread ends after the tick that follows the stop request.
  static void StopWithTicks(SwapManager& swap, ManualTickSource& ticks) {
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
      swap.Stop();
      stopped.store(true);
    });
    while (!stopped.load()) {
      ticks.Fire();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stopper.join();
  }

  // Puts the manager in its started state without a pacing thread, then
  // consumes the periods since the counter's origin.
  void StartPacing(SwapManager& swap) {
    ManualTickSource ticks;
    ASSERT_TRUE(swap.Start(&ticks));
    StopWithTicks(swap, ticks);
    ASSERT_FALSE(swap.IsRunning());
    SwapManager::PacingStep(&swap);
  }
  // Starts the pacing thread on `ticks` and waits (bounded) until the
  // thread has begun its tick source.
  static bool StartAndWaitForBegin(SwapManager& swap, ManualTickSource& ticks) {
    if (!swap.Start(&ticks)) return false;
    for (int i = 0; i < 5000 && !ticks.begun.load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ticks.begun.load();
  }
  // Moves the counter on and runs one pacing step.
  void StepBy(SwapManager& swap, std::int64_t counts) {
    clock_.SetCounter(clock_.Counter() + counts);
    SwapManager::PacingStep(&swap);
  }

  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
};

TEST_F(SwapManagerTest, StartSetsTheRatesAndRunsANamedPacingThread) {
  SwapManager swap;
  EXPECT_EQ(SwapManager::Instance(), &swap);
  EXPECT_EQ(swap.GetSwapRate(), 0.0f);
  EXPECT_EQ(swap.GetFrameRate(), 0.0f);
  ManualTickSource ticks;
  ASSERT_TRUE(swap.Start(&ticks));
  EXPECT_TRUE(swap.IsRunning());
  // The timer thread begins its tick source on its own; wait for it (bounded).
  for (int i = 0; i < 5000 && !ticks.begun.load(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(ticks.begun.load());
  EXPECT_EQ(ticks.period.load(), 1u);
  EXPECT_FLOAT_EQ(swap.GetSwapRate(), 59.94006f);
  EXPECT_FLOAT_EQ(swap.GetFrameRate(), 59.94006f);
  swap.SetFrameRate(30.0f);
  EXPECT_FLOAT_EQ(swap.GetFrameRate(), 30.0f);
  StopWithTicks(swap, ticks);
  EXPECT_FALSE(swap.IsRunning());
}

// On a source that ticks on demand the pacing thread asks for its next tick
// at the next swap-period boundary (rounded up to a whole millisecond), not
// every millisecond.
TEST_F(SwapManagerTest, PacingAsksForItsNextTickAtTheNextPeriodBoundary) {
  SwapManager swap;
  OnDemandTickSource ticks;
  ASSERT_TRUE(StartAndWaitForBegin(swap, ticks));
  const auto stepWith = [&](std::int64_t counts) {
    clock_.SetCounter(clock_.Counter() + counts);
    const int before = ticks.requests.load();
    ticks.Fire();
    for (int i = 0; i < 5000 && ticks.requests.load() == before; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ticks.lastRequest.load();
  };
  struct Case {
    const char* name;
    std::int64_t counts;
    std::uint32_t expectedMs;
  };
  // The first step lands on the grid: a whole period (16.68 ms) to go.
  const Case cases[] = {{"on a boundary", 0, 17},
                        {"a quarter period in", kPeriod / 4, 13},
                        {"a count before the boundary", kPeriod - kPeriod / 4 - 1, 1},
                        {"just past it", 2, 17},
                        {"three and a half periods late", 3 * kPeriod + kPeriod / 2, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stepWith(c.counts), c.expectedMs);
  }
  StopWithTicks(swap, ticks);
  EXPECT_FALSE(swap.IsRunning());
}

// A held picture holds the pacing: the step that comes during the hold asks
// for no further tick (the multimedia timer then leaves the thread asleep),
// and the end of the hold asks for the next one at once. Holding twice or
// ending a hold whose step has not come yet asks for nothing more.
TEST_F(SwapManagerTest, AHeldPictureLeavesThePacingAsleepUntilTheHoldEnds) {
  SwapManager swap;
  OnDemandTickSource ticks;
  ASSERT_TRUE(StartAndWaitForBegin(swap, ticks));
  const auto fireAndWait = [&](int expectedRequests) {
    ticks.Fire();
    for (int i = 0; i < 2000 && ticks.requests.load() < expectedRequests; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  fireAndWait(1);
  ASSERT_EQ(ticks.requests.load(), 1);

  // Held before its step came: the step is the last one.
  swap.SetPacingHeld(true);
  EXPECT_TRUE(swap.IsPacingHeld());
  swap.SetPacingHeld(true);
  fireAndWait(2);
  // No request may come; give the thread time to make one if it would.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ticks.requests.load(), 1);

  // The end of the hold wakes the pacing within a millisecond.
  swap.SetPacingHeld(false);
  EXPECT_FALSE(swap.IsPacingHeld());
  EXPECT_EQ(ticks.requests.load(), 2);
  EXPECT_EQ(ticks.lastRequest.load(), SwapManager::kPacingPeriodMs);

  // A hold that ends before the pacing stepped leaves its request standing.
  swap.SetPacingHeld(true);
  swap.SetPacingHeld(false);
  EXPECT_EQ(ticks.requests.load(), 2);
  fireAndWait(3);
  EXPECT_EQ(ticks.requests.load(), 3);
  StopWithTicks(swap, ticks);
}

TEST_F(SwapManagerTest, InstanceIsClearedWithTheManager) {
  { SwapManager swap; }
  EXPECT_EQ(SwapManager::Instance(), nullptr);
}

TEST_F(SwapManagerTest, SignalsFallOnEverySecondPeriodOnlyAfterAFinishedFrame) {
  SwapManager swap;
  StartPacing(swap);
  swap.SetFrameRate(29.97003f);
  // The first step consumed every period since the origin and signalled once.
  ASSERT_TRUE(swap.IsSwapSignalled());
  const std::uint64_t first = swap.GetSwapTime(0);
  EXPECT_EQ(first, 1'000'998u);  // counter 10009980 at 10 MHz, in microseconds
  EXPECT_FALSE(swap.IsFrameFinished());

  // Less than a period: nothing happens.
  StepBy(swap, kPeriod - 1);
  EXPECT_EQ(swap.GetSwapTime(0), first);
  // The scene thread has not swapped: periods pass without a signal.
  StepBy(swap, 1);
  StepBy(swap, kPeriod);
  StepBy(swap, kPeriod);
  EXPECT_EQ(swap.GetSwapTime(0), first);

  // After the swap the signal comes at the next period boundary.
  swap.Swap();
  EXPECT_TRUE(swap.IsFrameFinished());
  StepBy(swap, kPeriod / 2);
  EXPECT_EQ(swap.GetSwapTime(0), first);
  StepBy(swap, kPeriod - kPeriod / 2);
  const std::uint64_t second = swap.GetSwapTime(0);
  EXPECT_GT(second, first);
  EXPECT_EQ(swap.GetSwapTime(1), first);

  // A frame finished at once: the countdown of 2 periods still holds.
  swap.Swap();
  StepBy(swap, kPeriod);
  EXPECT_EQ(swap.GetSwapTime(0), second);
  StepBy(swap, kPeriod);
  EXPECT_GT(swap.GetSwapTime(0), second);
}

TEST_F(SwapManagerTest, SwapTimesRingKeepsTheLastFour) {
  SwapManager swap;
  StartPacing(swap);
  for (int i = 0; i < 5; ++i) {
    swap.Swap();
    StepBy(swap, 2 * kPeriod);
  }
  // Six stamps in all; the last four, newest first, one frame (two periods) apart.
  const std::uint64_t newest = swap.GetSwapTime(0);
  for (int n = 1; n < 4; ++n) {
    EXPECT_LT(swap.GetSwapTime(n), swap.GetSwapTime(n - 1));
    EXPECT_NEAR(static_cast<double>(swap.GetSwapTime(n - 1) - swap.GetSwapTime(n)), 2.0 * kPeriod / 10.0,
                1.0);
  }
  EXPECT_EQ(swap.GetSwapTime(4), newest);  // taken modulo 4
  EXPECT_EQ(swap.GetSwapTime(0, false), newest);
}

TEST_F(SwapManagerTest, PacingWithoutACounterFrequencyDoesNotSpin) {
  clock_.SetFrequency(0);  // a machine without a counter
  SwapManager swap;
  StartPacing(swap);
  StepBy(swap, 1'000'000);
  SUCCEED();
}

TEST_F(SwapManagerTest, CounterGoingBackStartsTheCountAgain) {
  SwapManager swap;
  StartPacing(swap);
  swap.Swap();
  clock_.SetCounter(clock_.Counter() - 5 * kPeriod);
  SwapManager::PacingStep(&swap);
  const std::uint64_t before = swap.GetSwapTime(0);
  StepBy(swap, kPeriod);  // one period after the new origin
  EXPECT_GT(swap.GetSwapTime(0), 0u);
  EXPECT_NE(swap.GetSwapTime(0), before);
}

TEST_F(SwapManagerTest, WaitForSwapCallsTheHookAndClearsTheSignal) {
  SwapManager swap;
  static int hookCalls = 0;
  hookCalls = 0;
  swap.SetBeforeWaitCallback([] { ++hookCalls; });
  swap.Signal();
  EXPECT_TRUE(swap.IsSwapSignalled());
  swap.WaitForSwap();  // the event is set: no wait
  EXPECT_EQ(hookCalls, 1);
  EXPECT_FALSE(swap.IsSwapSignalled());
}

class EndOfFrameCounter : public YORB::Ulka::Engine::Dw::RenderInterface::EndOfFrameObject {
 public:
  EndOfFrameCounter() { YORB::Ulka::Engine::Dw::RenderInterface::GRC::RegisterEndOfFrameObject(this); }
  void OnEndOfFrame() override { ++count; }
  int count = 0;
};

TEST_F(SwapManagerTest, SwapEndsTheFrameOfTheRenderInterface) {
  SwapManager swap;
  EndOfFrameCounter objects;
  swap.Swap();
  swap.Swap();
  EXPECT_EQ(objects.count, 2);
  EXPECT_TRUE(swap.IsFrameFinished());
}

}  // namespace
