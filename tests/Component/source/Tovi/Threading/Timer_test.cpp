#include "Component/source/Tovi/Threading/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Component/source/Tovi/Threading/TimerLists.h"
#include "TimerTestSupport.h"

namespace Tovi::Threading::Test {
namespace {

TEST_F(TimerTest, FiringsFollowTheDelayAndThePeriodFromThePassesClock) {
  using Case = TimingCase;
  const Case cases[] = {
      {"a delay of 0 fires in the pass that arms it", 0, kNoTime, {100, 101, 200}, {100}},
      {"a delay fires once at the first pass at or past it", 33, kNoTime, {100, 120, 133, 140, 500}, {133}},
      {"the arming pass sets the due time: a late pass after it fires at once",
       33,
       kNoTime,
       {100, 500},
       {500}},
      {"delay then period measured from each firing",
       10,
       20,
       {0, 5, 10, 20, 30, 45, 50, 70},
       {10, 30, 50, 70}},
      {"delay 0 and period 1: every pass a unit after the last firing", 0, 1, {5, 5, 6, 6, 8}, {5, 6, 8}},
      {"period 0 fires at every pass", 0, 0, {1, 1, 2}, {1, 1, 2}},
      {"a stall of ten frames fires once, then waits a whole period",
       33,
       33,
       {0, 33, 66, 396, 400, 429},
       {33, 66, 396, 429}},
      {"all ones for both never fires", kNoTime, kNoTime, {0, 1000, kNoTime - 1}, {}},
      {"a period without a delay never fires", kNoTime, 10, {0, 10, 20, 1000}, {}},
      {"a huge delay is late, not wrapped round to now", kNoTime - 2, kNoTime, {100, 1000}, {}},
      {"a huge period is late, not wrapped round to now", 0, kNoTime - 2, {100, 200, 300}, {100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FiringLog log;
    LogCallback callback(&log, &FiringLog::OnTimer);
    Timer timer(&callback, 7, c.delay, c.period);
    for (const ClockTime now : c.passes) {
      Timer::ProcessTimers(now);
    }
    EXPECT_EQ(log.Times(), c.fired);
    for (const int data : log.UserData()) {
      EXPECT_EQ(data, 7);
    }
  }
}

TEST_F(TimerTest, StartArmsAfreshAtTheNextPass) {
  using Case = TimingCase;
  // The timer ran as (0, 10) through a pass at 100 before each Start.
  const Case cases[] = {
      {"a running timer restarts its countdown", 50, 10, {105, 150, 155, 160, 165}, {155, 165}},
      {"delay 0 fires at the next pass", 0, kNoTime, {101, 200}, {101}},
      {"all ones for both turns it off", kNoTime, kNoTime, {110, 200, 300}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FiringLog log;
    LogCallback callback(&log, &FiringLog::OnTimer);
    Timer timer(&callback, 0, 0, 10);
    Timer::ProcessTimers(100);
    ASSERT_EQ(log.Times(), (Times{100}));
    log.firings.clear();
    EXPECT_TRUE(timer.Start(c.delay, c.period));
    for (const ClockTime now : c.passes) {
      Timer::ProcessTimers(now);
    }
    EXPECT_EQ(log.Times(), c.fired);
    DestroyThreadContext();
  }
}

TEST_F(TimerTest, ElapsedCountsFromTheFirstDueTime) {
  FiringLog log;
  LogCallback callback(&log, &FiringLog::OnTimer);
  Timer once(&callback, 0, 10, kNoTime);
  Timer immediate(nullptr, 0, 0, kNoTime);
  Timer idle(nullptr, 0, kNoTime, kNoTime);
  struct Step {
    const char* name;
    ClockTime now;
    ClockTime once;
    ClockTime immediate;
  };
  const Step steps[] = {
      {"armed, before the first due time", 100, 0, 0},
      {"at the first due time", 110, 0, 10},
      {"after a single firing it keeps growing", 150, 40, 50},
      {"much later", 1000, 890, 900},
  };
  EXPECT_EQ(once.GetElapsed(), 0u) << "not armed before the first pass";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Timer::ProcessTimers(step.now);
    EXPECT_EQ(once.GetElapsed(), step.once);
    EXPECT_EQ(immediate.GetElapsed(), step.immediate);
    EXPECT_EQ(idle.GetElapsed(), 0u) << "an idle timer has no elapsed time";
  }
  EXPECT_EQ(log.Times(), (Times{110}));
  once.Start(5, kNoTime);
  EXPECT_EQ(once.GetElapsed(), 0u) << "between Start and the next pass";
  Timer::ProcessTimers(1010);
  EXPECT_EQ(once.GetElapsed(), 0u) << "armed again, due at 1015";
  Timer::ProcessTimers(1020);
  EXPECT_EQ(once.GetElapsed(), 5u);
}

// Records, at every firing, what its timer answers for both elapsed times.
class ElapsedProbe final : public TimerCallbackBase {
 public:
  void OnTimer(int /*userData*/) override {
    seen.push_back({GetTimer()->GetElapsed(), GetTimer()->GetElapsedAtLastFiring()});
  }
  std::vector<std::pair<ClockTime, ClockTime>> seen;
};

TEST_F(TimerTest, InsideItsCallbackTheElapsedTimeAtTheLastFiringIsTheElapsedTime) {
  ElapsedProbe probe;
  // A delay, a period and a late pass: the firing times are 110, 130, 500.
  Timer timer(&probe, 0, 10, 20);
  EXPECT_EQ(timer.GetElapsedAtLastFiring(), 0u) << "not armed";
  Timer::ProcessTimers(100);
  EXPECT_EQ(timer.GetElapsedAtLastFiring(), 0u) << "armed, not fired";
  for (const ClockTime now : {110, 120, 130, 500}) {
    Timer::ProcessTimers(now);
  }
  using Seen = std::vector<std::pair<ClockTime, ClockTime>>;
  EXPECT_EQ(probe.seen, (Seen{{0, 0}, {20, 20}, {390, 390}}));
  Timer::ProcessTimers(505);
  EXPECT_EQ(timer.GetElapsed(), 395u) << "the clock moved on";
  EXPECT_EQ(timer.GetElapsedAtLastFiring(), 390u) << "the firing did not";
  timer.Start(kNoTime, kNoTime);
  EXPECT_EQ(timer.GetElapsedAtLastFiring(), 0u) << "off";
}

TEST_F(TimerTest, AnUnlistedTimerIsListedByItsFirstStartOnly) {
  FiringLog log;
  LogCallback callback(&log, &FiringLog::OnTimer);
  Timer timer(&callback, 3, Timer::Unlisted{});
  TimerLists& lists = TimerLists::ForThread();
  EXPECT_EQ(lists.CountListed(timer), 0u) << "not listed when made";
  Timer::ProcessTimers(100);
  EXPECT_EQ(timer.GetElapsed(), 0u) << "off";
  timer.Start(10, kNoTime);
  timer.Start(10, kNoTime);
  EXPECT_EQ(lists.CountListed(timer), 1u) << "listed once by Start";
  for (const ClockTime now : {200, 205, 210, 300}) {
    Timer::ProcessTimers(now);
  }
  EXPECT_EQ(log.Times(), (Times{210}));
  EXPECT_EQ(log.UserData(), (std::vector<int>{3}));
  timer.Stop();
  EXPECT_EQ(lists.CountListed(timer), 0u);
}

TEST_F(TimerTest, ATimerIsListedOnceHoweverOftenItIsStarted) {
  Timer timer(nullptr, 0, kNoTime, kNoTime);
  TimerLists& lists = TimerLists::ForThread();
  EXPECT_EQ(lists.CountListed(timer), 1u) << "listed from construction";
  timer.Start(0, kNoTime);
  timer.Start(5, kNoTime);
  EXPECT_EQ(lists.GetPending().size(), 1u);
  Timer::ProcessTimers(1);
  timer.Start(0, 1);
  timer.Start(0, 2);
  EXPECT_EQ(lists.GetActive().size(), 1u);
  EXPECT_TRUE(lists.GetPending().empty()) << "an active timer is not listed again";
  timer.Restart();
  EXPECT_EQ(lists.CountListed(timer), 1u) << "Restart unlists before it lists";
}

TEST_F(TimerTest, StopSilencesUntilTheNextStart) {
  FiringLog log;
  LogCallback callback(&log, &FiringLog::OnTimer);
  Timer timer(&callback, 0, 0, 1);
  Timer::ProcessTimers(1);
  timer.Stop();
  Timer::ProcessTimers(2);
  Timer::ProcessTimers(3);
  EXPECT_EQ(log.Times(), (Times{1}));
  EXPECT_EQ(TimerLists::ForThread().CountListed(timer), 0u);
  EXPECT_TRUE(TimerLists::ForThread().GetActive().empty()) << "the pass dropped the stopped entry";
  timer.Start(0, kNoTime);
  Timer::ProcessTimers(4);
  EXPECT_EQ(log.Times(), (Times{1, 4}));
}

TEST_F(TimerTest, StopThenStartBeforeTheEntryIsDroppedKeepsTheTimerListed) {
  // Stop only marks the active entry; a Start before the pass drops it must
  // not leave the timer in neither list.
  FiringLog log;
  LogCallback callback(&log, &FiringLog::OnTimer);
  Timer timer(&callback, 0, 0, kNoTime);
  Timer::ProcessTimers(1);
  timer.Stop();
  EXPECT_TRUE(timer.Start(10, kNoTime));
  TimerLists& lists = TimerLists::ForThread();
  EXPECT_EQ(lists.CountListed(timer), 1u);
  EXPECT_EQ(lists.GetActive().size() + lists.GetPending().size(), 1u) << "one entry, not two";
  Timer::ProcessTimers(2);
  Timer::ProcessTimers(12);
  Timer::ProcessTimers(30);
  EXPECT_EQ(log.Times(), (Times{1, 12}));
}

struct StopOrderCase {
  const char* name;
  // Indices of the timers stopped, in order; -1 runs a pass (which drops
  // the stopped entries, so the entries the later stops find have moved).
  std::vector<int> stops;
};

class TimerStopOrderTest : public TimerTest, public ::testing::WithParamInterface<StopOrderCase> {};

TEST_P(TimerStopOrderTest, EachStoppedTimerIsUnlistedAndTheRestStillFire) {
  constexpr int kTimers = 6;
  FiringLog log;
  std::vector<std::unique_ptr<LogCallback>> callbacks;
  std::vector<std::unique_ptr<Timer>> timers;
  for (int i = 0; i < kTimers; ++i) {
    callbacks.push_back(std::make_unique<LogCallback>(&log, &FiringLog::OnTimer));
    timers.push_back(std::make_unique<Timer>(callbacks.back().get(), i, 0, 1));
  }
  ClockTime now = 1;
  Timer::ProcessTimers(now);
  std::vector<bool> stopped(kTimers, false);
  for (const int index : GetParam().stops) {
    if (index < 0) {
      Timer::ProcessTimers(++now);
    } else {
      timers[static_cast<std::size_t>(index)]->Stop();
      stopped[static_cast<std::size_t>(index)] = true;
    }
  }
  TimerLists& lists = TimerLists::ForThread();
  std::vector<int> expected;
  for (int i = 0; i < kTimers; ++i) {
    EXPECT_EQ(lists.CountListed(*timers[static_cast<std::size_t>(i)]),
              stopped[static_cast<std::size_t>(i)] ? 0u : 1u)
        << "timer " << i;
    if (!stopped[static_cast<std::size_t>(i)]) {
      expected.push_back(i);
    }
  }
  log.firings.clear();
  Timer::ProcessTimers(now + 10);
  EXPECT_EQ(log.UserData(), expected);
  // Destroying them all, stopped or not, leaves nothing listed.
  timers.clear();
  Timer::ProcessTimers(now + 20);
  EXPECT_TRUE(lists.GetActive().empty());
  EXPECT_TRUE(lists.GetPending().empty());
}

const StopOrderCase kStopOrderCases[] = {
    {"InListOrder", {0, 1, 2, 3, 4, 5}},
    {"InReverse", {5, 4, 3, 2, 1, 0}},
    {"WithAPassBetween", {1, 3, -1, 0, 5}},
    {"TwiceEach", {2, 2, -1, 2, 4, 4}},
    {"OneOnly", {3}},
};

INSTANTIATE_TEST_SUITE_P(Orders, TimerStopOrderTest, ::testing::ValuesIn(kStopOrderCases),
                         [](const ::testing::TestParamInfo<StopOrderCase>& info) { return info.param.name; });

TEST_F(TimerTest, ATimerListedTwiceInOneListIsUnlistedByOneStop) {
  // Not what the timers themselves do, but Stop must not leave an entry of a
  // timer about to be destroyed.
  Timer timer(nullptr, 0, 0, 1);
  TimerLists& lists = TimerLists::ForThread();
  lists.Append(timer);
  Timer::ProcessTimers(1);
  lists.Append(timer);
  ASSERT_EQ(lists.CountListed(timer), 3u);
  timer.Stop();
  EXPECT_EQ(lists.CountListed(timer), 0u);
}

TEST_F(TimerTest, RestartKeepsTheArmingAndListsTheTimerAgain) {
  FiringLog log;
  LogCallback callback(&log, &FiringLog::OnTimer);
  Timer timer(&callback, 0, 10, 10);
  Timer::ProcessTimers(0);
  timer.Stop();
  Timer::ProcessTimers(10);
  timer.Restart();
  Timer::ProcessTimers(15);
  Timer::ProcessTimers(25);
  EXPECT_EQ(log.Times(), (Times{15, 25})) << "still due from the first arming, then periodic";
}

TEST_F(TimerTest, TimersFireInTheOrderTheyWereListed) {
  FiringLog log;
  LogCallback callback1(&log, &FiringLog::OnTimer);
  LogCallback callback2(&log, &FiringLog::OnTimer);
  LogCallback callback3(&log, &FiringLog::OnTimer);
  Timer first(&callback1, 1, 0, 0);
  Timer second(&callback2, 2, 5, 0);
  Timer third(&callback3, 3, 0, 0);
  Timer::ProcessTimers(0);
  Timer::ProcessTimers(5);
  EXPECT_EQ(log.UserData(), (std::vector<int>{1, 3, 1, 2, 3}));
}

TEST_F(TimerTest, CallbacksAndTimersLetGoOfEachOther) {
  FiringLog log;
  {
    auto callback = std::make_unique<LogCallback>(&log, &FiringLog::OnTimer);
    Timer timer(callback.get(), 0, 0, 0);
    EXPECT_EQ(callback->GetTimer(), &timer);
    EXPECT_FALSE(callback->IsOwnedByTimer());
    callback.reset();
    EXPECT_EQ(timer.GetCallback(), nullptr) << "a destroyed callback unlinks itself";
    Timer::ProcessTimers(1);
    EXPECT_TRUE(log.firings.empty());
  }
  LogCallback callback(&log, &FiringLog::OnTimer);
  { Timer timer(&callback, 0, 0, 0); }
  EXPECT_EQ(callback.GetTimer(), nullptr) << "a destroyed timer unlinks a borrowed callback";
  {
    Timer first(&callback, 1, 0, 0);
    Timer second(&callback, 2, 0, 0);
    EXPECT_EQ(first.GetCallback(), nullptr) << "a callback serves the timer that adopted it last";
    Timer::ProcessTimers(2);
    EXPECT_EQ(log.UserData(), (std::vector<int>{2}));
  }
}

// Counts its own destruction, to show an owning timer deletes it.
class CountedCallback final : public TimerCallbackBase {
 public:
  explicit CountedCallback(int& destroyed) : destroyed_(destroyed) {}
  ~CountedCallback() override { ++destroyed_; }
  void OnTimer(int) override { ++fired; }
  int fired = 0;

 private:
  int& destroyed_;
};

TEST_F(TimerTest, AnOwningTimerDeletesItsCallback) {
  int destroyed = 0;
  {
    auto owned = std::make_unique<CountedCallback>(destroyed);
    CountedCallback* callback = owned.get();
    Timer timer(std::move(owned), 0, 0, kNoTime);
    EXPECT_TRUE(callback->IsOwnedByTimer());
    Timer::ProcessTimers(0);
    EXPECT_EQ(callback->fired, 1);
  }
  EXPECT_EQ(destroyed, 1);
  Timer none(std::unique_ptr<TimerCallbackBase>(), 0, 0, 0);
  Timer::ProcessTimers(1);
  EXPECT_EQ(none.GetCallback(), nullptr) << "an owning timer accepts no callback and never fires";
}

}  // namespace
}  // namespace Tovi::Threading::Test
