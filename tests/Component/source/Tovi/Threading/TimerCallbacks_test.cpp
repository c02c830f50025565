#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Tovi/Threading/TimerLists.h"
#include "TimerTestSupport.h"

namespace Tovi::Threading::Test {
namespace {

// A callback that runs a test's action each time its timer fires.
class ActionCallback final : public TimerCallbackBase {
 public:
  explicit ActionCallback(std::function<void()> action) : action_(std::move(action)) {}
  void OnTimer(int) override {
    ++fired;
    firedAt.push_back(Timer::GetCurrentTime());
    action_();
  }
  int fired = 0;
  Times firedAt;

 private:
  std::function<void()> action_;
};

TEST_F(TimerTest, ATimerMadeOrStartedByACallbackCanFireInTheSamePass) {
  using Case = TimingCase;
  const Case cases[] = {
      {"delay 0: the same pass, the same clock", 0, kNoTime, {10, 20}, {10}},
      {"a delay: armed in the same pass, fires later", 5, kNoTime, {10, 14, 15}, {15}},
      {"a period: periodic from the same pass", 0, 3, {10, 12, 13, 16}, {10, 13, 16}},
  };
  for (const Case& made : cases) {
    SCOPED_TRACE(made.name);
    FiringLog log;
    std::unique_ptr<Timer> child;
    ActionCallback parent([&] {
      if (!child) {
        child = std::make_unique<Timer>(std::make_unique<LogCallback>(&log, &FiringLog::OnTimer), 1,
                                        made.delay, made.period);
      }
    });
    Timer parentTimer(&parent, 0, 0, kNoTime);
    for (const ClockTime now : made.passes) {
      Timer::ProcessTimers(now);
    }
    EXPECT_EQ(log.Times(), made.fired);
    EXPECT_EQ(Timer::GetLastPassTime(), made.passes.back());
  }
}

TEST_F(TimerTest, ATimerStartedByACallbackIsArmedWhenThePassReachesIt) {
  struct Case {
    const char* name;
    bool idleListedFirst;
    Times fired;
  };
  // A timer the pass has already looked at waits for the next pass; one
  // further down the list is armed, and fires, in the same pass.
  const Case cases[] = {
      {"listed after the starter: the same pass", false, {10}},
      {"listed before the starter: the next pass", true, {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FiringLog log;
    LogCallback idleCallback(&log, &FiringLog::OnTimer);
    std::unique_ptr<Timer> idle;
    if (c.idleListedFirst) {
      idle = std::make_unique<Timer>(&idleCallback, 1, kNoTime, kNoTime);
    }
    bool done = false;
    ActionCallback starter([&] {
      if (!std::exchange(done, true)) {
        idle->Start(0, kNoTime);
      }
    });
    Timer starterTimer(&starter, 0, 0, 0);
    if (!c.idleListedFirst) {
      idle = std::make_unique<Timer>(&idleCallback, 1, kNoTime, kNoTime);
    }
    Timer::ProcessTimers(10);
    Timer::ProcessTimers(20);
    EXPECT_EQ(log.Times(), c.fired);
    idle.reset();
    DestroyThreadContext();
  }
}

TEST_F(TimerTest, ATimerStoppedOrDestroyedByACallbackIsNotTouchedAgain) {
  struct Case {
    const char* name;
    bool destroy;
  };
  const Case cases[] = {{"stopped", false}, {"destroyed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FiringLog log;
    LogCallback victimCallback(&log, &FiringLog::OnTimer);
    auto victim = std::make_unique<Timer>(&victimCallback, 1, 0, 0);
    Timer::ProcessTimers(0);
    ASSERT_EQ(log.Times(), (Times{0}));
    // The killer comes after the victim in the active list at the first
    // pass, and before it once the victim is listed again behind it.
    ActionCallback killer([&] {
      if (c.destroy) {
        victim.reset();
      } else {
        victim->Stop();
      }
    });
    Timer killerTimer(&killer, 0, 0, kNoTime);
    victim->Restart();
    Timer::ProcessTimers(1);
    Timer::ProcessTimers(2);
    EXPECT_EQ(log.Times(), (Times{0})) << "skipped in the pass that stopped it and after";
    EXPECT_EQ(killer.fired, 1);
    EXPECT_EQ(TimerLists::ForThread().GetActive().size(), 1u) << "only the killer stays listed";
    DestroyThreadContext();
  }
}

TEST_F(TimerTest, ATimerMayStopOrDestroyItselfFromItsCallback) {
  std::unique_ptr<Timer> self;
  ActionCallback destroyer([&] { self.reset(); });
  self = std::make_unique<Timer>(&destroyer, 0, 0, 0);
  ActionCallback stopper([] {});
  Timer stopped(&stopper, 0, 0, 0);
  ActionCallback stopSelf([&] { stopped.Stop(); });
  Timer stopping(&stopSelf, 0, 0, 0);
  Timer::ProcessTimers(0);
  Timer::ProcessTimers(1);
  EXPECT_EQ(destroyer.fired, 1);
  EXPECT_EQ(self, nullptr);
  EXPECT_EQ(stopper.fired, 1) << "stopped by the next timer after firing once";
  EXPECT_EQ(stopSelf.fired, 2);
}

TEST_F(TimerTest, ATimerRestartingItselfFromItsCallbackIsArmedAtTheNextPass) {
  struct Case {
    const char* name;
    bool stopFirst;
  };
  // Start on its own active entry, and Stop then Start (the entry is
  // marked removed and taken back before the pass drops it).
  const Case cases[] = {{"Start", false}, {"Stop then Start", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Timer* self = nullptr;
    ActionCallback again([&] {
      if (c.stopFirst) {
        self->Stop();
      }
      self->Start(0, kNoTime);
    });
    Timer timer(&again, 0, 0, kNoTime);
    self = &timer;
    Timer::ProcessTimers(5);
    EXPECT_EQ(again.firedAt, (Times{5})) << "at most once per pass";
    Timer::ProcessTimers(6);
    Timer::ProcessTimers(6);
    EXPECT_EQ(again.firedAt, (Times{5, 6, 6}));
    EXPECT_EQ(TimerLists::ForThread().CountListed(timer), 1u);
    DestroyThreadContext();
  }
}

TEST_F(TimerTest, ATimerFiresAtMostOncePerPassWhenRestartedAfterFiring) {
  // Restart keeps the arming and re-lists the timer behind the walk: with a
  // period of 0 it would be due again at once. Bounded, so a fault fails
  // instead of hanging.
  constexpr int kBound = 100;
  struct Case {
    const char* name;
    bool bySelf;
  };
  const Case cases[] = {{"restarted by its own callback", true}, {"restarted by a later timer", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Timer* target = nullptr;
    ActionCallback restarted([&] {
      if (c.bySelf && restarted.fired < kBound) {
        target->Restart();
      }
    });
    Timer timer(&restarted, 0, 0, 0);
    target = &timer;
    ActionCallback other([&] {
      if (!c.bySelf) {
        target->Restart();
      }
    });
    Timer otherTimer(&other, 0, 0, 0);
    Timer::ProcessTimers(1);
    Timer::ProcessTimers(1);
    EXPECT_EQ(restarted.firedAt, (Times{1, 1})) << "once in each of the two passes";
    DestroyThreadContext();
  }
}

TEST_F(TimerTest, AMergedWorkersTimersJoinThisThreadsPendingList) {
  FiringLog log;
  LogCallback callback(&log, &FiringLog::OnTimer);
  LogCallback stoppedCallback(&log, &FiringLog::OnTimer);
  Timer timer(&callback, 1, 0, kNoTime);
  Timer stopped(&stoppedCallback, 2, 0, kNoTime);
  TimerLists& own = TimerLists::ForThread();
  // Hand both to a worker's lists, as if the worker had made them.
  TimerLists worker;
  own.Remove(timer);
  own.Remove(stopped);
  worker.Append(timer);
  worker.Append(stopped);
  worker.Process(3);
  worker.Remove(stopped);
  log.firings.clear();
  ASSERT_EQ(own.CountListed(timer), 0u);
  ThreadContext workerContext;
  workerContext.SetSlot(ThreadContextSlotId::kTimers, std::make_unique<TimerLists>());
  static_cast<TimerLists*>(workerContext.GetSlot(ThreadContextSlotId::kTimers))->MergeFrom(worker);
  MergeThreadContext(workerContext);
  EXPECT_EQ(own.CountListed(timer), 1u);
  EXPECT_EQ(own.CountListed(stopped), 0u) << "a stopped entry does not travel";
  EXPECT_TRUE(worker.GetActive().empty());
  timer.Start(0, kNoTime);
  Timer::ProcessTimers(10);
  EXPECT_EQ(log.Times(), (Times{10}));
  EXPECT_EQ(Timer::GetCurrentTime(), 10u) << "the clock is this thread's";
}

}  // namespace
}  // namespace Tovi::Threading::Test
