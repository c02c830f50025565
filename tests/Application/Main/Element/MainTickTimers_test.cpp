// The frame-clock timer list: a timer ticks on the steps the toolkit's rule
// picks on a clock of one main tick (1/30 s) a step, never on the host's
// timer pass, at most once a step; a tick may stop or destroy its own timer,
// and a list that goes first leaves its timers stopped on the toolkit.

#include "Application/Main/Element/MainTickTimers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Main/Element/TimerEx.h"
#include "Component/source/Tovi/Threading/Timer.h"

namespace Application::Main::Element::main_tick_timers_test {
namespace {

using Tovi::Threading::ClockTime;
using Tovi::Threading::kNoTime;

constexpr int kSteps = 12;

// Records the steps it ticked on; may stop itself after a number of ticks.
class CountingTimer : public TimerEx {
 public:
  explicit CountingTimer(MainTickTimers& list) : list_(list) { UseMainTickTimers(&list); }
  void OnTimer() override {
    ticks.push_back(static_cast<int>(list_.GetSteps()));
    if (stopAfter != 0 && static_cast<int>(ticks.size()) == stopAfter) StopTimer();
  }
  std::vector<int> ticks;
  int stopAfter = 0;

 private:
  MainTickTimers& list_;
};

TEST(MainTickTimersTest, TimersTickOnTheStepsTheirDueTimeAndPeriodPickOnTheFrameClock) {
  struct Case {
    const char* name;
    ClockTime delay;
    ClockTime period;
    int stopAfter;
    std::vector<int> steps;
  };
  // The clock reads 33, 66, 100, 133, ... ms after steps 1, 2, 3, 4, ...
  const Case cases[] = {
      {"due 0, a 33-ms period: every step", 0, 33, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"due 0, a 100-ms period: every third step", 0, 100, 0, {1, 4, 7, 10}},
      {"due 100 ms after the arming step", 100, 33, 0, {4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"a one-shot", 0, kNoTime, 0, {1}},
      {"stopped by its third tick", 0, 33, 3, {1, 2, 3}},
      {"never due", kNoTime, kNoTime, 0, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    MainTickTimers list;
    CountingTimer timer(list);
    timer.stopAfter = test.stopAfter;
    timer.StartTimer(test.delay, test.period);
    ClockTime host = Tovi::Threading::Timer::GetLastPassTime() + 1000;
    for (int step = 0; step < kSteps; ++step) {
      list.Step();
      // The host's timer pass between the steps, its clock far ahead: it
      // must not tick a timer on the frame clock.
      host += 1000;
      Tovi::Threading::Timer::ProcessTimers(host);
    }
    EXPECT_EQ(test.steps, timer.ticks);
    EXPECT_EQ(static_cast<ClockTime>(400), list.GetNow()) << "twelve ticks of 1/30 s";
  }
}

// Destroys itself from its own tick.
class SelfDestroyingTimer : public TimerEx {
 public:
  SelfDestroyingTimer(MainTickTimers& list, std::unique_ptr<SelfDestroyingTimer>& owner) : owner_(owner) {
    UseMainTickTimers(&list);
  }
  void OnTimer() override { owner_.reset(); }

 private:
  std::unique_ptr<SelfDestroyingTimer>& owner_;
};

struct FiringCount : TimerEx {
  void OnTimer() override { ++fired; }
  int fired = 0;
};

TEST(MainTickTimersTest, ATickMayDestroyItsTimerAndAListGoingFirstLeavesItsTimersStopped) {
  MainTickTimers list;
  std::unique_ptr<SelfDestroyingTimer> doomed;
  doomed = std::make_unique<SelfDestroyingTimer>(list, doomed);
  CountingTimer after(list);
  doomed->StartTimer(0, 33);
  after.StartTimer(0, 33);
  list.Step();
  EXPECT_EQ(nullptr, doomed);
  EXPECT_EQ(std::vector<int>{1}, after.ticks) << "the walk goes on past the destroyed timer";
  EXPECT_EQ(1u, list.GetTimerCount());
  list.Step();
  EXPECT_EQ((std::vector<int>{1, 2}), after.ticks);

  auto shortLived = std::make_unique<MainTickTimers>();
  FiringCount orphan;
  orphan.UseMainTickTimers(shortLived.get());
  orphan.StartTimer(0, 33);
  shortLived.reset();
  EXPECT_EQ(nullptr, orphan.GetMainTickTimers());
  EXPECT_FALSE(orphan.IsTimerRunning());
  orphan.StartTimer(0, 33);
  Tovi::Threading::Timer::ProcessTimers(Tovi::Threading::Timer::GetLastPassTime() + 1000);
  EXPECT_EQ(1, orphan.fired) << "back on the toolkit's pass";
}

}  // namespace
}  // namespace Application::Main::Element::main_tick_timers_test
